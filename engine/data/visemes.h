// The mouth shape of every row of the phoneme inventory, for lip sync: the
// 22 visemes of the Windows speech interface (SAPI's SP_VISEME_0..21), a set
// that animation tools read. The ids are those of PARLANOX_VISEME_ in
// parlanox_reader.h. Rows whose sound is a vowel of the same class share a
// shape; the later rows of a stop keep the shape of its closure.
#pragma once

#include <cstdint>

#include "data/phoneme_table.h"

namespace parlanox {

// Viseme ids, in SAPI's order.
enum viseme : uint8_t {
  VISEME_SILENCE = 0,
  VISEME_AE_AX_AH = 1,
  VISEME_AA = 2,
  VISEME_AO = 3,
  VISEME_EY_EH_UH = 4,
  VISEME_ER = 5,
  VISEME_Y_IY_IH_IX = 6,
  VISEME_W_UW = 7,
  VISEME_OW = 8,
  VISEME_AW = 9,
  VISEME_OY = 10,
  VISEME_AY = 11,
  VISEME_H = 12,
  VISEME_R = 13,
  VISEME_L = 14,
  VISEME_S_Z = 15,
  VISEME_SH_CH_J_ZH = 16,
  VISEME_TH_DH = 17,
  VISEME_F_V = 18,
  VISEME_D_T_N = 19,
  VISEME_K_G_NG = 20,
  VISEME_P_B_M = 21,
};
constexpr int32_t VISEME_COUNT = 22;

struct viseme_row {
  char name[3];
  viseme shape;
};

// ORDER PHONEME: one row per inventory row, in index order; the names are
// checked against phoneme_table below.
inline constexpr viseme_row viseme_rows[PHONEME_COUNT] = {
    /*  0 */ {"EY", VISEME_EY_EH_UH},   // bait
    /*  1 */ {"AY", VISEME_AY},         // bite
    /*  2 */ {"OY", VISEME_OY},         // boy
    /*  3 */ {"AW", VISEME_AW},         // bout
    /*  4 */ {"OW", VISEME_OW},         // boat
    /*  5 */ {"UW", VISEME_W_UW},       // boot
    /*  6 */ {"AR", VISEME_AA},         // bar
    /*  7 */ {"WX", VISEME_W_UW},       // glide closing AW, OW, UW
    /*  8 */ {"YX", VISEME_Y_IY_IH_IX}, // glide closing EY, AY, OY
    /*  9 */ {"AE", VISEME_AE_AX_AH},   // bat
    /* 10 */ {"IY", VISEME_Y_IY_IH_IX}, // beet
    /* 11 */ {"ER", VISEME_ER},         // bird
    /* 12 */ {"AO", VISEME_AO},         // bought
    /* 13 */ {"UX", VISEME_W_UW},       // loot
    /* 14 */ {"UH", VISEME_EY_EH_UH},   // book
    /* 15 */ {"AH", VISEME_AE_AX_AH},   // but
    /* 16 */ {"AA", VISEME_AA},         // father
    /* 17 */ {"OH", VISEME_OW},         // cone
    /* 18 */ {"AX", VISEME_AE_AX_AH},   // about
    /* 19 */ {"IX", VISEME_Y_IY_IH_IX}, // roses
    /* 20 */ {"IH", VISEME_Y_IY_IH_IX}, // bit
    /* 21 */ {"EH", VISEME_EY_EH_UH},   // bet
    /* 22 */ {"DH", VISEME_TH_DH},
    /* 23 */ {"ZH", VISEME_SH_CH_J_ZH},
    /* 24 */ {"CH", VISEME_SH_CH_J_ZH},
    /* 25 */ {"CH", VISEME_SH_CH_J_ZH},
    /* 26 */ {"LX", VISEME_L},
    /* 27 */ {"RX", VISEME_R},
    /* 28 */ {"SH", VISEME_SH_CH_J_ZH},
    /* 29 */ {"NX", VISEME_K_G_NG},     // sing
    /* 30 */ {"TH", VISEME_TH_DH},
    /* 31 */ {"/H", VISEME_H},
    /* 32 */ {"V", VISEME_F_V},
    /* 33 */ {"Z", VISEME_S_Z},
    /* 34 */ {"J", VISEME_SH_CH_J_ZH},
    /* 35 */ {"J", VISEME_SH_CH_J_ZH},
    /* 36 */ {"L", VISEME_L},
    /* 37 */ {"R", VISEME_R},
    /* 38 */ {"W", VISEME_W_UW},
    /* 39 */ {"Y", VISEME_Y_IY_IH_IX},
    /* 40 */ {"Q", VISEME_SILENCE},     // glottal stop: the mouth at rest
    /* 41 */ {"P", VISEME_P_B_M},
    /* 42 */ {"P", VISEME_P_B_M},
    /* 43 */ {"P", VISEME_P_B_M},
    /* 44 */ {"T", VISEME_D_T_N},
    /* 45 */ {"T", VISEME_D_T_N},
    /* 46 */ {"T", VISEME_D_T_N},
    /* 47 */ {"K", VISEME_K_G_NG},
    /* 48 */ {"K", VISEME_K_G_NG},
    /* 49 */ {"K", VISEME_K_G_NG},
    /* 50 */ {"B", VISEME_P_B_M},
    /* 51 */ {"B", VISEME_P_B_M},
    /* 52 */ {"B", VISEME_P_B_M},
    /* 53 */ {"D", VISEME_D_T_N},
    /* 54 */ {"D", VISEME_D_T_N},
    /* 55 */ {"D", VISEME_D_T_N},
    /* 56 */ {"G", VISEME_K_G_NG},
    /* 57 */ {"G", VISEME_K_G_NG},
    /* 58 */ {"G", VISEME_K_G_NG},
    /* 59 */ {"M", VISEME_P_B_M},
    /* 60 */ {"N", VISEME_D_T_N},
    /* 61 */ {"F", VISEME_F_V},
    /* 62 */ {"S", VISEME_S_Z},
    /* 63 */ {"-", VISEME_SILENCE},
    /* 64 */ {".", VISEME_SILENCE},
    /* 65 */ {",", VISEME_SILENCE},
    /* 66 */ {"?", VISEME_SILENCE},
    /* 67 */ {" ", VISEME_SILENCE},
    // The syllabic pairs never reach the frames; their vowel's shape.
    /* 68 */ {"UL", VISEME_AE_AX_AH},
    /* 69 */ {"UM", VISEME_AE_AX_AH},
    /* 70 */ {"UN", VISEME_AE_AX_AH},
    /* 71 */ {"IL", VISEME_Y_IY_IH_IX},
    /* 72 */ {"IM", VISEME_Y_IY_IH_IX},
    /* 73 */ {"IN", VISEME_Y_IY_IH_IX},
    /* 74 */ {"\xFF\xFF", VISEME_SILENCE},  // the end row
};

namespace viseme_detail {
constexpr bool names_follow_the_inventory() {
  for (int32_t i = 0; i < PHONEME_COUNT; ++i) {
    const char second = viseme_rows[i].name[1] == '\0' ? ' ' : viseme_rows[i].name[1];
    if (viseme_rows[i].name[0] != phoneme_table[i].name[0] ||
        second != phoneme_table[i].name[1]) {
      return false;
    }
  }
  return true;
}
}  // namespace viseme_detail
static_assert(viseme_detail::names_follow_the_inventory(),
              "viseme_rows must follow the order of the phoneme inventory");
static_assert(viseme_rows[ROW_Q].shape == VISEME_SILENCE && viseme_rows[ROW_M].shape == VISEME_P_B_M);

constexpr viseme viseme_of(int32_t index) {
  return index >= 0 && index < PHONEME_COUNT ? viseme_rows[index].shape : VISEME_SILENCE;
}

}  // namespace parlanox
