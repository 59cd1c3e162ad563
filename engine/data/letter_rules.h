// The letter-to-sound rule set, in the order the rule engine tries it: the
// first rule whose body and contexts match wins.
//
// Notation: left context, [body], right context, as read left to right, then
// the output. In a context a capital letter is a literal letter and a digit a
// class code:
//   1 a non-letter (the blank that leads every word, a digit, a kept mark, or
//     a position outside the word)    2 a vowel    3 a consonant
//   4 a voiced consonant    5 a sibilant, or the pair CH or SH
//   6 a coronal, or the pair CH, SH or TH    7 E, I or Y
//   8 zero or more consonants    9 (right only) a suffix ING, ER, ES, ED,
//     ELY or EFUL
// So 28[ALLY] "ULIY" reads: ALLY after a vowel and any consonants becomes
// ULIY. Outputs are exact; they may be empty or begin with a blank.
//
// The rules are encoded into letter_rules when the library is compiled
// (letter_rules_encoding.h); nothing is assembled at run time.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <span>

#include "data/letter_rules_encoding.h"

namespace parlanox {
namespace letter_rule_listing {

// clang-format off

// Section 0, non-letters (43 rules)
inline constexpr rule_source rules_0[] = {
    {" [ ]",    " "},
    {" [!]",    "."},
    {" [\"]1",  "-AH1NKWOWT-"},
    {" [\"]",   "KWOW2T-"},
    {" [#]",    " NUH2MBER"},
    {" [$]",    " DOH2LER"},
    {" [%]",    " PUHSEH2NT"},
    {" [&]",    " AEND"},
    {" ['S]1",  "Z"},
    {" ['M]",   "M"},
    {" ['D]",   "D"},
    {" [']",    ""},
    {" [*]",    " AE2STERIHSK"},
    {" [+]",    " PLUH2S"},
    {" [,]",    ","},
    {"1[-]1",   "-"},
    {" [-]",    ""},
    {"1[.]1",   " POYNT"},
    {" [.]",    "."},
    {" [/]",    " SLAE2SH"},
    {" [0]",    " ZIH2ROW"},
    {"1[1ST]",  "FER2ST"},
    {"1[10TH]", "TEH2NTH"},
    {" [1]",    " WAH2N"},
    {"1[2ND]",  "SEH2KUND"},
    {" [2]",    " TUW2"},
    {"1[3RD]",  "THER2D"},
    {" [3]",    " THRIY2"},
    {" [4]",    " FOH2R"},
    {"1[5TH]",  "FIH2FTH"},
    {" [5]",    " FAY2V"},
    {" [6]",    " SIH2KS"},
    {" [7]",    " SEH2VUN"},
    {"1[8TH]",  "EY2TH"},
    {" [8]",    " EY2T"},
    {" [9]",    " NAY2N"},
    {" [:]",    "."},
    {" [;]",    "."},
    {" [<]",    " LEH2S DHAEN"},
    {" [=]",    " IY2KWULZ"},
    {" [>]",    " GREY2TER DHAEN"},
    {" [?]",    "?"},
    {" [@]",    " AE1T"},
};
// Ordinals stand before their bare digit, and the quote with a non-letter after it before the
// plain quote. For 21ST the 2 gives TUW2 with a leading blank, then 1[1ST] gives FER2ST, because
// the digit 2 counts as the non-letter on its left. The count check catches a lost or added rule
// but not two swapped ones, and a swap leaves the byte lengths further down unchanged too, so
// order has to be kept by hand.
static_assert(std::size(rules_0) == 43);

// Section 1, letter A (51 rules)
inline constexpr rule_source rules_a[] = {
    {"    1[A.]",     "EY1 "},
    {"    1[A]1",     "AE1"},
    {"     [A]1",     "UH1"},
    {"    1[ANSWER]", "ARNSER"},
    {"    1[ARCHIV]", "AR1KAYV"},
    {"   28[ALLY]",   "ULIY"},
    {"    1[AL]2",    "UL"},
    {"    1[ARE]1",   "ARR"},
    {"    1[AR]O",    "AXR"},
    {"     [AR]2",    "EH2R"},
    {"    V[AS]2",    "ARZ"},
    {"   13[AS]2",    "EY2S"},
    {"     [A]WA",    "AE"},
    {"     [AW]",     "AO1"},
    {"   18[ANY]",    "EH2NIY"},
    {"    1[APRI]",   "EYPRIH"},
    {"     [A]CE",    "EY1"},
    {"     [A]372",   "EY1"},
    {"     [AGAIN]",  "AXGEH2N"},
    {"   28[AG]E",    "IHJ"},
    {"     [A]39",    "EY"},
    {"     [A]3782",  "AE"},
    {"   18[A]371",   "EY2"},
    {"    1[ARR]",    "AXR"},
    {"     [ARR]",    "AE2R"},
    {"   13[AR]1",    "AA1R"},
    {"     [AR]",     "AA1R"},
    {"     [AIR]",    "EH2R"},
    {"     [AI]",     "EY2"},
    {"     [AY]",     "EY1"},
    {"     [AU]",     "AO2"},
    {"   28[AL]1",    "UL"},
    {"   28[ALS]1",   "ULZ"},
    {"     [ALK]",    "AO2K"},
    {"     [AL]6",    "AOL"},
    {"     [AL]5",    "AEL"},
    {"     [AL]4",    "AOL"},
    {"     [AL]3",    "AEL"},
    {"   18[ABLE]",   "EY2BUL"},
    {"     [ABLE]",   "AXBUL"},
    {"    1[A]VIA",   "EY1"},
    {"    1[A]V",     "AE2"},
    {"     [A]VO",    "EY2"},
    {"     [ANG]7",   "EY2NJ"},
    {"     [A]TOM",   "AE"},
    {"     [A]TT2",   "AE"},
    {"    1[AT]1",    "AET"},
    {"    1[A]T",     "UH"},
    {"     [ATE]1",   "EY1T"},
    {"     [A]PAB",   "EY1"},
    {"     [A]",      "AE"},
};
// The lone word A takes AE1 from 1[A]1; if [A]1 came first, it would get the UH1 of a final A. In
// CAKE only a consonant stands before the A, and K, E and the word's end follow, so 18[A]371 gives
// EY2. BAKER is caught sooner by [A]39, since ER is a suffix. Each letter section ends with its
// bare letter, which matches anywhere, so a rule added below that line would never be reached.
static_assert(std::size(rules_a) == 51);

// Section 2, letter B (10 rules)
inline constexpr rule_source rules_b[] = {
    {"    1[B]1",    "BIY2"},
    {"    1[BE]32",  "BIH"},
    {"     [BEING]", "BIY2IHNX"},
    {"    1[BOTH]1", "BOW2TH"},
    {"    1[BUS]2",  "BIH2Z"},
    {"     [BREAK]", "BREY1K"},
    {"     [BUIL]",  "BIH2L"},
    {"   2M[B]1",    ""},
    {"    B[B]",     ""},
    {"     [B]",     "B"},
};
// B[B] silences the second letter of a pair: in RUBBER the first B has U on its left and sounds,
// the second has B there and gives nothing. 1[BE]32 needs a consonant and a vowel after it, so it
// takes BEGIN but leaves BED to the plain rules.
static_assert(std::size(rules_b) == 10);

// Section 3, letter C (25 rules)
inline constexpr rule_source rules_c[] = {
    {"    1[C]1",     "SIY2"},
    {"     [CLIMB]",  "KLAYM"},
    {"    C[C]",      ""},
    {"     [COVE]1",  "KOWV"},
    {"   23[CH]I",    "K"},
    {"    1[CH]3",    "K"},
    {"   3E[CH]",     "K"},
    {"     [CHA]R2",  "KEH1"},
    {"     [CH]",     "CH"},
    {"   1S[CI]2",    "SAY2"},
    {"     [CI]A",    "SH"},
    {"     [CI]O",    "SH"},
    {"     [CI]EN",   "SH"},
    {"     [CITY]",   "SIHTIY"},
    {"     [CE]D2",   "SIY"},
    {"     [C]7",     "S"},
    {"     [CK]",     "K"},
    {"     [COMB]1",  "KOWM"},
    {"     [COME]",   "KUHM"},
    {"    1[COU]R2",  "KUH"},
    {"     [CUIT]",   "KIHT"},
    {"     [CREATE]", "KRIYEYT"},
    {"     [CC]7",    "KS"},
    {"     [CQU]",    "KW"},
    {"     [C]",      "K"},
};
// The soft [C]7 looks only at the next letter, so a double C needs [CC]7. In ACCEPT that rule
// takes both letters and gives KS; in ACCOUNT the first C falls through to K and C[C] drops the
// second. The CH rules that give K precede the general [CH], which would otherwise win.
static_assert(std::size(rules_c) == 25);

// Section 4, letter D (14 rules)
inline constexpr rule_source rules_d[] = {
    {"    1[D]1",    "DIY2"},
    {"    1[DR.]1",  "DOHKTER"},
    {"   28[DED]1",  "DIHD"},
    {"    1[DE]T2",  "DIY"},
    {"     [DJ]",    "J"},
    {"   4E[D]1",    "D"},
    {"    D[D]",     ""},
    {"    1[DE]L2",  "DIH"},
    {"    1[DO]1",   "DUW"},
    {"    1[DOES]",  "DAHZ"},
    {"     [DONE]1", "DAH1N"},
    {"     [DOING]", "DUW2IHNX"},
    {"    1[DOW]",   "DAW"},
    {"     [D]",     "D"},
};
// 28[DED]1 takes the whole ending in one step. Without it the last letters of NEEDED would be read
// singly: D, then an E silenced by 28[E]D1, then another D, which loses the syllable that DIHD
// supplies.
static_assert(std::size(rules_d) == 14);

// Section 5, letter E (44 rules)
inline constexpr rule_source rules_e[] = {
    {"    1[E]1",      "IY2"},
    {"     [ERROR]",   "EHROH1R"},
    {"     [ENGLAND]", "IH2NXGLAEND"},
    {"    R[E]5",      "EH"},
    {"   28[E]1",      ""},
    {"   18[E]1",      "IY"},
    {"    2[ED]1",     "D"},
    {"   28[E]D1",     ""},
    {"     [EV]ER",    "EH2V"},
    {"    R[EW]1",     "UW"},
    {"    R[EW]9",     "UW"},
    {"    L[EW]1",     "UW"},
    {"    L[EW]9",     "UW"},
    {"     [EW]1",     "YUW"},
    {"     [EW]9",     "YUW"},
    {"     [E]39",     "IY2"},
    {"     [ERI]2",    "IY2RIY"},
    {"     [ERI]",     "EH2RIH"},
    {"     [ERASE]",   "IHREY1S"},
    {"   28[ER]2",     "ER"},
    {"     [ER]2",     "EHR"},
    {"     [ER]",      "ER"},
    {"    1[EVEN]",    "IYVUHN"},
    {"     [EW]",      "YUW"},
    {"     [E]O",      "IY"},
    {"  285[ES]1",     "IHZ"},
    {"   28[E]S1",     ""},
    {"   28[ELY]1",    "LIY"},
    {"   28[EMENT]",   "MEHNT"},
    {"     [EFUL]",    "FUHL"},
    {"     [EE]",      "IY2"},
    {"     [EARN]",    "ER1N"},
    {"    1[EAR]3",    "ER1"},
    {"     [EAD]",     "EHD"},
    {"   28[EA]1",     "IYAX"},
    {"     [EA]SU",    "EH1"},
    {"     [EA]",      "IY1"},
    {"     [EIGH]",    "EY2"},
    {"     [EI]",      "IY2"},
    {"    1[EYE]",     "AY2"},
    {"     [EY]",      "IY"},
    {"     [EU]",      "YUW1"},
    {"     [EQUAL]",   "IY2KWUL"},
    {"     [E]",       "EH"},
};
// The final E is silent when a vowel comes earlier, as in CAKE, so 28[E]1 is tried first; HE has
// no earlier vowel and falls to 18[E]1, which gives IY. Likewise 285[ES]1 precedes 28[E]S1: BOXES
// gets IHZ after the sibilant X, while MAKES loses only its E and leaves the S to section S.
static_assert(std::size(rules_e) == 44);

// Section 6, letter F (5 rules)
inline constexpr rule_source rules_f[] = {
    {"    1[F]1",     "EH2F"},
    {"     [FRIEND]", "FREH1ND"},
    {"     [FATHER]", "FAA2DHER"},
    {"    F[F]",      ""},
    {"     [F]",      "F"},
};
// As with B, the second F of a pair is the silent one: STUFF sounds its first F only.
static_assert(std::size(rules_f) == 5);

// Section 7, letter G (14 rules)
inline constexpr rule_source rules_g[] = {
    {"    1[G]1",     "JIY2"},
    {"     [GIV]",    "GIH1V"},
    {"     [GURED]1", "GERD"},
    {"    1[G]I3",    "G"},
    {"     [GE]T",    "GEH1"},
    {"   SU[GGES]",   "JIH2S"},
    {"     [GG]",     "G"},
    {"  1B2[G]",      "G"},
    {"     [G]7",     "J"},
    {"     [GREAT]",  "GREY2T"},
    {"     [GON]E",   "GOH1N"},
    {"    2[GH]",     ""},
    {"    1[GN]",     "N"},
    {"     [G]",      "G"},
};
static_assert(std::size(rules_g) == 14);

// Section 8, letter H (7 rules)
inline constexpr rule_source rules_h[] = {
    {"    1[H]1",   "/HEY2CH"},
    {"    1[HAV]",  "/HAE1V"},
    {"    1[HERE]", "/HIYR"},
    {"    1[HOUR]", "AW1ER"},
    {"     [HOW]",  "/HAW"},
    {"     [H]2",   "/H"},
    {"     [H]",    ""},
};
// H sounds only before a vowel unless an earlier rule names the word: the H of JOHN has N after it
// and reaches the empty last rule.
static_assert(std::size(rules_h) == 7);

// Section 9, letter I (39 rules)
inline constexpr rule_source rules_i[] = {
    {"    1[I]1",    "AY2"},
    {"  SEM[I]",     "IY"},
    {" 1ANT[I]",     "IY"},
    {"     [I]NDOW", "IH"},
    {"    3[I]DEN",  "IH"},
    {"    1[IN]",    "IN"},
    {"     [I]1",    "AY"},
    {"     [IFY]",   "IHFAY"},
    {"     [IN]D",   "AY1N"},
    {"     [IER]",   "IYER"},
    {"  28R[IED]1",  "IYD"},
    {"     [IED]1",  "AY1D"},
    {"     [IEN]",   "IYEHN"},
    {"     [IE]T",   "AY2EH"},
    {"   18[I]39",   "AY1"},
    {"   18[IE]1",   "AY2"},
    {"     [I]9",    "IY"},
    {"     [IE]",    "IY2"},
    {"    1[IDEA]",  "AYDIY1AH"},
    {"    1[ID]E",   "AYD"},
    {"     [I]3782", "IH"},
    {"     [IR]2",   "AYR"},
    {"     [IZ]9",   "AYZ"},
    {"     [IS]9",   "AYZ"},
    {"   I3[I]32",   "IH"},
    {"     [ILE]",   "AYL"},
    {"  283[I]37",   "IH"},
    {"   78[I]37",   "AY"},
    {"     [I]37",   "AY"},
    {"     [IR]",    "ER"},
    {"     [IGH]",   "AY2"},
    {"     [ILD]",   "AY1LD"},
    {"    1[IGN]",   "IHGN"},
    {"     [IGN]1",  "AY2N"},
    {"     [IGN]3",  "AY2N"},
    {"     [IGN]9",  "AY2N"},
    {"     [ICRO]",  "AY2KROH"},
    {"     [IQUE]",  "IY2K"},
    {"     [I]",     "IH"},
};
static_assert(std::size(rules_i) == 39);

// Section 10, letter J (3 rules)
inline constexpr rule_source rules_j[] = {
    {"    1[J]1",   "JEY2"},
    {"    1[JULY]", "JUWLAY"},
    {"     [J]",    "J"},
};
// JULY is taken whole, so its vowels never reach sections U and Y.
static_assert(std::size(rules_j) == 3);

// Section 11, letter K (3 rules)
inline constexpr rule_source rules_k[] = {
    {"    1[K]1", "KEY2"},
    {"    1[K]N", ""},
    {"     [K]",  "K"},
};
// Contexts look at the written letters, even silent ones. In KNOW the K gives nothing, yet it
// still stands to the left of N, so 1[NOW]1 fails and the word ends in OW; NOW alone gives NAW2.
static_assert(std::size(rules_k) == 3);

// Section 12, letter L (11 rules)
inline constexpr rule_source rules_l[] = {
    {"    1[L]1",    "EH2L"},
    {"     [LO]C2",  "LOW"},
    {"    1[LI]BRA", "LAY1"},
    {"    1[LI]AI",  "LIY1"},
    {"    1[LI]2",   "LAY1"},
    {"    L[L]",     ""},
    {"  283[L]9",    "UL"},
    {"     [LE]1",   "UL"},
    {"     [LEAD]",  "LIYD"},
    {"    1[LAUGH]", "LAE2F"},
    {"     [L]",     "L"},
};
// 1[LI]AI stands before 1[LI]2 because A is a vowel and would satisfy both: LIAISON gets LIY1,
// LIAR gets LAY1. [LE]1 also uses up the final E, so LITTLE ends in UL and section E is not asked.
static_assert(std::size(rules_l) == 11);

// Section 13, letter M (9 rules)
inline constexpr rule_source rules_m[] = {
    {"    1[M]1",     "EH2M"},
    {"    1[ME]1",    "MIY2"},
    {"    1[MR.]1",   "MIH2STER"},
    {"    1[MS.]",    "MIH1Z"},
    {"    1[MRS.]1",  "MIH2SIXZ"},
    {"     [MOV]",    "MUW2V"},
    {"     [MACHIN]", "MAHSHIY1N"},
    {"    M[M]",      ""},
    {"     [M]",      "M"},
};
// The titles hold their full stop inside the body, so it is consumed with the word and section 0
// does not output a second mark for it.
static_assert(std::size(rules_m) == 9);

// Section 14, letter N (13 rules)
inline constexpr rule_source rules_n[] = {
    {"    1[N]1",   "EH2N"},
    {"    E[NG]7",  "NJ"},
    {"     [NG]R",  "NXG"},
    {"     [NG]2",  "NXG"},
    {"     [NGL]9", "NXGUL"},
    {"     [NGUE]", "NX"},
    {"     [NG]",   "NX"},
    {"     [NK]",   "NXK"},
    {"    1[NOV]",  "NAOV"},
    {"    1[NOW]1", "NAW2"},
    {"    N[N]",    ""},
    {"     [NONE]", "NAH2N"},
    {"     [N]",    "N"},
};
static_assert(std::size(rules_n) == 13);

// Section 15, letter O (78 rules)
inline constexpr rule_source rules_o[] = {
    {"    1[O]1",     "OW2"},
    {"     [OF]1",    "OHV"},
    {"     [OFF]",    "OH1F"},
    {"    1[OK]1",    "OWKEY1"},
    {"    1[OH]1",    "OW1"},
    {"     [OROUGH]", "UHRUH1"},
    {"   28[OR]1",    "ER"},
    {"   28[ORS]1",   "ERZ"},
    {"     [OR]",     "AOR"},
    {"    1[ONE]",    "WAHN"},
    {"   PR[O]VE",    "UW2"},
    {"    2[ONE]1",   "WAHN"},
    {"   1L[OVE]1",   "UHV"},
    {"     [O]3E1",   "OW1"},
    {"     [OW]",     "OW"},
    {"    1[OVER]",   "OW1VER"},
    {"     [O]39",    "OW1"},
    {"     [OV]",     "AH2V"},
    {"     [O]3EN",   "OW"},
    {"     [O]3IE",   "AA1"},
    {"     [O]3I2",   "OW1"},
    {"     [OL]D",    "OW2L"},
    {"     [OUGHT]",  "OH1RT"},
    {"     [OUGH]",   "OH1F"},
    {"   1R[OUGH]",   "UH1F"},
    {"   1T[OUGH]",   "UH1F"},
    {"     [OUGH]",   "OH1F"},
    {"    1[OU]",     "AW"},
    {"    H[OU]S2",   "AW2"},
    {"     [OUSE]",   "AWS"},
    {"     [OUS]",    "AXS"},
    {"   FL[OUR]",    "AWER"},
    {"    F[OUR]",    "OH1R"},
    {"     [OUR]C",   "OH1R"},
    {"    T[OUR]",    "UW1R"},
    {"    P[OUR]",    "OH1R"},
    {"    Y[OUR]",    "OH1R"},
    {"     [OUR]",    "ER1"},
    {"    M[OULD]",   "AO1LD"},
    {"     [OULD]ER", "AO1LD"},
    {"     [OULD]",   "UX1D"},
    {"     [OU]3L",   "AH1"},
    {"     [OUP]",    "UW1P"},
    {"     [OU]",     "AW"},
    {"     [OY]",     "OY"},
    {"    G[OING]",   "OW2IHNX"},
    {"     [OING]",   "OYNX"},
    {"     [OOR]",    "OH1R"},
    {"     [OOK]",    "UX1K"},
    {"    F[OOD]",    "UW1D"},
    {"    L[OOD]",    "UH1D"},
    {"    M[OOD]",    "UW1D"},
    {"     [OOD]",    "UX1D"},
    {"    F[OOT]",    "UX1T"},
    {"     [OO]",     "UW1"},
    {"     [O']",     "OH"},
    {"     [OEU]",    "UX1"},
    {"     [O]E",     "OW"},
    {"     [O]1",     "OW"},
    {"     [OES]1",   "OWZ"},
    {"     [OA]",     "OW2"},
    {"    1[ONLY]",   "OW2NLIY"},
    {"    1[ONCE]",   "WAH2NS"},
    {"     [ON'T]",   "OW2NT"},
    {"    C[O]N",     "AA"},
    {"     [O]NG",    "OH"},
    {"  183[O]N",     "OH"},
    {"    I[ON]",     "UN"},
    {"   28[ON]1",    "UN"},
    {"   23[ON]",     "UN"},
    {"     [O]ST1",   "OW"},
    {"     [OF]3",    "AO2F"},
    {"     [OTHER]",  "AH1DHER"},
    {"    R[O]B",     "AA"},
    {"   3R[O]82",    "OW1"},
    {"     [OSS]1",   "AO1S"},
    {"  283[OM]",     "AHM"},
    {"     [O]",      "AA"},
};
// Named neighbours come before the general patterns they would fall into. LOVE matches 1L[OVE]1
// and gives UHV, where STOVE goes on to [O]3E1 and OW1. SHOULDER needs [OULD]ER ahead of [OULD],
// which gives SHOULD its UX1D. For OOD the letter before decides: FOOD has UW1D, FLOOD UH1D, and
// GOOD takes the unconditioned UX1D.
static_assert(std::size(rules_o) == 78);

// Section 16, letter P (10 rules)
inline constexpr rule_source rules_p[] = {
    {"    1[P]1",    "PIY2"},
    {"     [PH]",    "F"},
    {"     [PEOPL]", "PIY1PUL"},
    {"     [POW]",   "PAW2"},
    {"     [PUT]1",  "PUHT"},
    {"     [P]P",    ""},
    {"    1[P]S",    ""},
    {"    1[P]N",    ""},
    {"    1[PROF.]", "PROHFEH2SER"},
    {"     [P]",     "P"},
};
// Here the first letter of a pair is dropped, by [P]P, unlike B and F: in HAPPY the second P is
// the one that sounds. 1[P]S and 1[P]N consume only the P, and the next letter is read by its own
// section.
static_assert(std::size(rules_p) == 10);

// Section 17, letter Q (5 rules)
inline constexpr rule_source rules_q[] = {
    {"    1[Q]1",    "KYUW2"},
    {"     [QUAR]",  "KWOH1R"},
    {"     [QUI]RE", "KWAY1"},
    {"     [QU]",    "KW"},
    {"     [Q]",     "K"},
};
// [QU] consumes the U, so section U does not add a vowel of its own. [QUI]RE has to come first, or
// REQUIRE would get KW and a separately read I.
static_assert(std::size(rules_q) == 5);

// Section 18, letter R (7 rules)
inline constexpr rule_source rules_r[] = {
    {"    1[R]1",      "AA1R"},
    {"     [RHYME]",   "RAY1M"},
    {"    1[RUL]",     "RUX1L"},
    {"    1[RE]T2",    "RIY"},
    {"     [ROUTINE]", "RUWTIY1N"},
    {"     [R]R",      ""},
    {"     [R]",       "R"},
};
// 1[RE]T2 fits RETURN, where T and a vowel follow, but not RED. A double R loses its first letter,
// as P does.
static_assert(std::size(rules_r) == 7);

// Section 19, letter S (25 rules)
inline constexpr rule_source rules_s[] = {
    {"    1[S]1",   "EH2S"},
    {"     [SH]",   "SH"},
    {"    2[SION]", "ZHUN"},
    {"     [SOME]", "SAHM"},
    {"    2[SUR]2", "ZHER"},
    {"     [SUR]2", "SHER"},
    {"    2[SU]2",  "ZHUW"},
    {"    2[SSU]2", "SHUW"},
    {"    2[SED]1", "ZD"},
    {"    2[S]2",   "Z"},
    {"     [SAID]", "SEHD"},
    {"    3[SION]", "SHUN"},
    {"     [S]S",   ""},
    {"    4[S]1",   "Z"},
    {" 284E[S]1",   "Z"},
    {" 2832[S]1",   "S"},
    {"    U[S]1",   "S"},
    {"  182[S]1",   "Z"},
    {"   22[S]1",   "Z"},
    {"    1[SCH]",  "SK"},
    {"     [S]C7",  ""},
    {"    2[SM]",   "ZUM"},
    {"    2[SN'T]", "ZUNT"},
    {"     [STLE]", "SUL"},
    {"     [S]",    "S"},
};
// The final S is decided by what precedes it. NAMES has the voiced M before its E and gives Z;
// MAKES has K, fails that rule and gets S from 2832[S]1. Both end in a vowel plus S, so 284E[S]1
// must be tried first. U[S]1 stands before 182[S]1 for the same reason: BUS keeps S, HAS gets Z.
static_assert(std::size(rules_s) == 25);

// Section 20, letter T (39 rules)
inline constexpr rule_source rules_t[] = {
    {"    1[T]1",       "TIY2"},
    {"    1[THE]12",    "DHIY"},
    {"    1[THE]1",     "DHAX"},
    {"    1[TO]1",      "TUX"},
    {"  12N[TO]1",      "TUX"},
    {"    1[TO]GE",     "TUX"},
    {"     [TOMB]",     "TUX1M"},
    {"     [TO]NIGHT",  "TUX"},
    {"     [TO]1",      "TOW"},
    {"    1[THAT]",     "DHAET"},
    {"    1[THIS]1",    "DHIHS"},
    {"    1[THEY]",     "DHEY"},
    {"    1[THERE]",    "DHEHR"},
    {"     [THER]",     "DHER"},
    {"     [THEIR]",    "DHEHR"},
    {"    1[THAN]1",    "DHAEN"},
    {"    1[THEM]1",    "DHEHM"},
    {"     [THESE]1",   "DHIYZ"},
    {"    1[THEN]",     "DHEHN"},
    {"     [THROUGH]",  "THRUW2"},
    {"     [THOSE]",    "DHOHZ"},
    {"     [THOUGH]1",  "DHOW"},
    {"     [TODAY]",    "TUXDEY"},
    {"     [TOMO]RROW", "TUMAA1"},
    {"     [TO]TAL",    "TOW1"},
    {"    1[THUS]",     "DHAH2S"},
    {"     [TH]",       "TH"},
    {"   28[TED]1",     "TIXD"},
    {"    S[TI]2N",     "CH"},
    {"     [TI]O",      "SH"},
    {"     [TI]A",      "SH"},
    {"     [TIEN]",     "SHUN"},
    {"     [TUR]2",     "CHER"},
    {"     [TU]A",      "CHUW"},
    {"    1[TWO]",      "TUW"},
    {"    T[T]",        ""},
    {"     [T]CH",      ""},
    {"    5[T]EN1",     ""},
    {"     [T]",        "T"},
};
// 1[THE]12 asks for a vowel beyond the non-letter, so it must precede 1[THE]1, which also matches
// there. 12N[TO]1 gives INTO its TUX before [TO]1 gives PHOTO its TOW. S[TI]2N catches QUESTION as
// CH; NATION has no S before the pair and gets SH. In CATCH the T is silent and CH is left to
// section C.
static_assert(std::size(rules_t) == 39);

// Section 21, letter U (22 rules)
inline constexpr rule_source rules_u[] = {
    {"    1[U]1",   "YUW2"},
    {"    B[ULL]",  "UXL"},
    {"    4[ULL]",  "UHL"},
    {"     [ULL]",  "UXL"},
    {"    3[UN]E1", "YUWN"},
    {"    1[UN]IN", "UH"},
    {"    1[UN]I",  "YUWN"},
    {"    1[UN]",   "AHN"},
    {"    1[UPON]", "AXPAON"},
    {"    6[UR]2",  "UH2R"},
    {"     [UR]2",  "YUH2R"},
    {"     [UR]",   "ER"},
    {"     [UY]",   "AY1"},
    {"     [U]31",  "UH"},
    {"     [ULE]1", "YUWL"},
    {"     [U]33",  "AH1"},
    {"   1G[U]2",   ""},
    {"    G[U]9",   ""},
    {"    G[U]2",   "W"},
    {"   2N[U]",    "YUW"},
    {"    6[U]",    "UW"},
    {"     [U]",    "YUW"},
};
// After G the U is silent at the start of a word, as in GUIDE, but W further in, as in LANGUAGE,
// so 1G[U]2 comes first. N is itself a coronal, so 2N[U] must precede 6[U]: MENU gives YUW, RUDE
// gives UW.
static_assert(std::size(rules_u) == 22);

// Section 22, letter V (4 rules)
inline constexpr rule_source rules_v[] = {
    {"    1[V]1",   "VIY2"},
    {"     [VIEW]", "VYUW1"},
    {"     [VALU]", "VAE1LYUW"},
    {"     [V]",    "V"},
};
// [VALU] leaves the E of VALUE to section E, where 28[E]1 silences it.
static_assert(std::size(rules_v) == 4);

// Section 23, letter W (20 rules)
inline constexpr rule_source rules_w[] = {
    {"    1[W]1",    "DAH2BULYUW"},
    {"    1[WERE]",  "WER"},
    {"     [WA]SH",  "WAA"},
    {"     [WA]ST",  "WEY"},
    {"     [WA]S",   "WAH"},
    {"     [WA]T",   "WAA"},
    {"     [WHERE]", "WEHR"},
    {"     [WHAT]",  "WAHT"},
    {"     [WHOL]",  "/HOWL"},
    {"     [WHO]",   "/HUW"},
    {"     [WH]",    "W"},
    {"     [WAR]2",  "WEHR"},
    {"     [WAR]",   "WAOR"},
    {"     [WOR]3",  "WER"},
    {"     [WR]",    "R"},
    {"     [WOM]A",  "WUHM"},
    {"     [WOM]E",  "WUM"},
    {"     [WEA]R",  "WEH"},
    {"     [WANT]",  "WAA1NT"},
    {"     [W]",     "W"},
};
// Longer bodies and contexts lead. [WA]S would also match WASH and WASTE, so their rules stand
// above it; [WHOL] comes before [WHO], and both before [WH], which reads WHEN with a plain W.
static_assert(std::size(rules_w) == 20);

// Section 24, letter X (3 rules)
inline constexpr rule_source rules_x[] = {
    {"    1[X]1", "EH2KS"},
    {"    1[X]",  "Z"},
    {"     [X]",  "KS"},
};
// The lone letter is spelled out as EH2KS; 1[X], which also matches it, must therefore come
// second.
static_assert(std::size(rules_x) == 3);

// Section 25, letter Y (15 rules)
inline constexpr rule_source rules_y[] = {
    {"    1[Y]1",    "WAY2"},
    {"     [YOUNG]", "YAHNX"},
    {"    1[YOUR]",  "YOHR"},
    {"    1[YOU]",   "YUW"},
    {"    1[YES]",   "YEHS"},
    {"    1[Y]",     "Y"},
    {"   PS[YCH]",   "AYK"},
    {"  283[Y]1",    "IY"},
    {"  283[Y]I",    "IY"},
    {"   18[Y]1",    "AY"},
    {"   18[Y]2",    "AY"},
    {"   18[Y]3782", "IH"},
    {"   18[Y]32",   "AY"},
    {"    F[Y]",     "AY"},
    {"     [Y]",     "IH"},
};
// 283[Y]1 wants an earlier vowel and a consonant, so HAPPY ends in IY; MY has no vowel before the
// Y and gets AY from 18[Y]1. GYM fits none of the contexts and ends at the plain IH. 1[YOUR] must
// stay above 1[YOU], which matches its first three letters.
static_assert(std::size(rules_y) == 15);

// Section 26, letter Z (2 rules)
inline constexpr rule_source rules_z[] = {
    {"    1[Z]1", "ZEH1D"},
    {"     [Z]",  "Z"},
};
// The section takes 14 bytes. 1[Z]1 needs one for the body, one for each context, five for ZEH1D
// and a closing zero, 9 in all; the plain Z needs 5, since an empty context still takes a byte.
static_assert(std::size(rules_z) == 2);

// clang-format on

}  // namespace letter_rule_listing

// One section for non-letters plus 26 letters; it sizes both the listing and the offset table.
inline constexpr int32_t RULE_SECTION_COUNT = 27;

// ORDER SECTION: section 0 (non-letters), then A to Z.
inline constexpr std::array<std::span<const rule_source>, RULE_SECTION_COUNT> rule_listing = {
    letter_rule_listing::rules_0,
    letter_rule_listing::rules_a, letter_rule_listing::rules_b, letter_rule_listing::rules_c,
    letter_rule_listing::rules_d, letter_rule_listing::rules_e, letter_rule_listing::rules_f,
    letter_rule_listing::rules_g, letter_rule_listing::rules_h, letter_rule_listing::rules_i,
    letter_rule_listing::rules_j, letter_rule_listing::rules_k, letter_rule_listing::rules_l,
    letter_rule_listing::rules_m, letter_rule_listing::rules_n, letter_rule_listing::rules_o,
    letter_rule_listing::rules_p, letter_rule_listing::rules_q, letter_rule_listing::rules_r,
    letter_rule_listing::rules_s, letter_rule_listing::rules_t, letter_rule_listing::rules_u,
    letter_rule_listing::rules_v, letter_rule_listing::rules_w, letter_rule_listing::rules_x,
    letter_rule_listing::rules_y, letter_rule_listing::rules_z,
};

constexpr bool listing_is_consistent() {
  for (int32_t k = 0; k < RULE_SECTION_COUNT; ++k) {
    // The index k is passed along because a table does not say which letter it belongs to; its
    // place in rule_listing does.
    if (!rule_encoding::section_is_consistent(rule_listing[k], k)) return false;
  }
  return true;
}
// Evaluated by the compiler, so a bad rule stops the build and needs no check at run time.
static_assert(listing_is_consistent(), "a rule is malformed or stands in the wrong section");

// Kept by hand, together with the offsets below. Because those count from the end, adding a rule
// to section k moves section k's own offset and those before it, but none after it. A 9-byte rule
// added to Y would make this 4794 and Y -149, with A to X and section 0 also 9 further back, while
// Z stays at -14.
inline constexpr int32_t LETTER_RULES_LENGTH = 4785;
// Equals the distance between the first two offsets, 4785 - 4359; it changes only when a
// non-letter rule does.
inline constexpr int32_t RULE_SECTION_0_LENGTH = 426;
// This length is also the size of the assembled array, so it has to be exact.
static_assert(rule_encoding::listing_length(rule_listing) == LETTER_RULES_LENGTH);
static_assert(rule_encoding::section_length(rule_listing[0]) == RULE_SECTION_0_LENGTH);

// All rules back to back, sections 0 to 26.
inline constexpr std::array<uint8_t, LETTER_RULES_LENGTH> letter_rules =
    rule_encoding::assemble<LETTER_RULES_LENGTH>(rule_listing);

// Where each section's first rule starts, counted back from the end of
// letter_rules; the engine adds the length back.
// clang-format off
inline constexpr int16_t rule_sections[RULE_SECTION_COUNT] = {
    /*  0 */ -4785,
    /*  A */ -4359, /*  B */ -3886, /*  C */ -3789, /*  D */ -3571, /*  E */ -3444,
    /*  F */ -3041, /*  G */ -2991, /*  H */ -2873, /*  I */ -2806, /*  J */ -2453,
    /*  K */ -2427, /*  L */ -2410, /*  M */ -2315, /*  N */ -2220, /*  O */ -2113,
    /*  P */ -1371, /*  Q */ -1286, /*  R */ -1240, /*  S */ -1172, /*  T */ -971,
    /*  U */ -567,  /*  V */ -390,  /*  W */ -350,  /*  X */ -160,  /*  Y */ -140,
    /*  Z */ -14,
};
// clang-format on

constexpr bool sections_match_listing() {
  // Works the offsets out afresh from the rules, so the handwritten table is only ever compared
  // with them.
  const auto offsets = rule_encoding::section_offsets(rule_listing);
  for (int32_t k = 0; k < RULE_SECTION_COUNT; ++k) {
    if (offsets[k] != rule_sections[k]) return false;
  }
  return true;
}
// Without this a stale offset would start a letter's search in the middle of some rule.
static_assert(sections_match_listing(), "rule_sections disagrees with the listing");

// Two rules as stored: 28[ALLY] "ULIY" and 1ANT[I] "IY".
constexpr bool stored_as(const rule_source &r, std::span<const uint8_t> bytes) {
  // Room for the two samples below, 12 and 9 bytes long; a longer sample needs a larger buffer.
  std::array<uint8_t, 32> out{};
  // Writing starts at index 0, so the result can be compared directly with a byte count.
  const int32_t n = rule_encoding::encode_rule(r, out, 0);
  // Comparing lengths first keeps the loop inside bytes and refuses a sample that is merely the
  // beginning of the rule.
  if (n != static_cast<int32_t>(bytes.size())) return false;
  for (int32_t i = 0; i < n; ++i) {
    if (out[i] != bytes[i]) return false;
  }
  return true;
}
// The last byte of the body and of each context has its top bit set: Y, 0x59, becomes 0xD9. Class
// digits are stored as their values, so 28 becomes 08 82, and the empty right context is a lone
// 0x80. The output follows in plain characters and ends with a zero. The rule is picked by
// position, so inserting one above ALLY means changing the index 5.
static_assert(stored_as(letter_rule_listing::rules_a[5],
                        std::array<uint8_t, 12>{0x41, 0x4C, 0x4C, 0xD9, 0x08, 0x82, 0x80, 0x55,
                                                0x4C, 0x49, 0x59, 0x00}));
// Shows that the left context is stored from the body outwards: 1ANT becomes T, N, A, then 1 with
// its top bit set, 0x81. The blank that pads the listing's column takes no byte.
static_assert(stored_as(letter_rule_listing::rules_i[2],
                        std::array<uint8_t, 9>{0xC9, 0x54, 0x4E, 0x41, 0x81, 0x80, 0x49, 0x59,
                                               0x00}));

}  // namespace parlanox
