// Character classes of the letter-to-sound rules, by character code 0 to 95.
//
// A character whose class is 0 is dropped from a word before the rules see
// it. The PUNCT and DIGIT bits are never tested on their own: they only make
// a kept character's class non-zero, so "]" stays in a word although no rule
// starts with it, while "(" and ")" vanish.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr uint8_t CLASS_LETTER = 0x01;
inline constexpr uint8_t CLASS_VOWEL = 0x02;
inline constexpr uint8_t CLASS_CONSONANT = 0x04;
inline constexpr uint8_t CLASS_SIBILANT = 0x08;
inline constexpr uint8_t CLASS_VOICED = 0x10;
inline constexpr uint8_t CLASS_CORONAL = 0x20;
inline constexpr uint8_t CLASS_PUNCT = 0x40;
inline constexpr uint8_t CLASS_DIGIT = 0x80;

inline constexpr int32_t LETTER_CLASS_SIZE = 96;

namespace letter_groups {
// The values of the table, letter groups named after their members.
inline constexpr uint8_t AEIOUY = CLASS_LETTER | CLASS_VOWEL;
inline constexpr uint8_t FHKPQ = CLASS_LETTER | CLASS_CONSONANT;
inline constexpr uint8_t CX = FHKPQ | CLASS_SIBILANT;
inline constexpr uint8_t BMVW = FHKPQ | CLASS_VOICED;
inline constexpr uint8_t G = FHKPQ | CLASS_SIBILANT | CLASS_VOICED;
inline constexpr uint8_t LT = FHKPQ | CLASS_CORONAL;
inline constexpr uint8_t S = FHKPQ | CLASS_SIBILANT | CLASS_CORONAL;
inline constexpr uint8_t DNR = FHKPQ | CLASS_VOICED | CLASS_CORONAL;
inline constexpr uint8_t JZ = FHKPQ | CLASS_SIBILANT | CLASS_VOICED | CLASS_CORONAL;
inline constexpr uint8_t PUN = CLASS_PUNCT;
inline constexpr uint8_t DIG = CLASS_DIGIT;
inline constexpr uint8_t NONE = 0;
// clang-format off
// Each row: eight codes, labelled by their characters in the comment above it.
inline constexpr uint8_t letter_class[LETTER_CLASS_SIZE] = {
    //         ^@    ^A    ^B    ^C    ^D    ^E    ^F    ^G
    /* 0x00 */ NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
    //         ^H    ^I    ^J    ^K    ^L    ^M    ^N    ^O
    /* 0x08 */ NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
    //         ^P    ^Q    ^R    ^S    ^T    ^U    ^V    ^W
    /* 0x10 */ NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
    //         ^X    ^Y    ^Z    ^[    ^\    ^]    ^^    ^_
    /* 0x18 */ NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE,
    //         blank  !    "    #    $    %    &    '
    /* 0x20 */ PUN,   PUN, PUN, PUN, PUN, PUN, PUN, PUN,
    //         (     )     *    +    ,    -    .    /
    /* 0x28 */ NONE, NONE, PUN, PUN, PUN, PUN, PUN, PUN,
    //         0    1    2    3    4    5    6    7
    /* 0x30 */ DIG, DIG, DIG, DIG, DIG, DIG, DIG, DIG,
    //         8    9    :    ;    <    =    >    ?
    /* 0x38 */ DIG, DIG, PUN, PUN, PUN, PUN, PUN, PUN,
    //         @    A       B     C   D    E       F      G
    /* 0x40 */ PUN, AEIOUY, BMVW, CX, DNR, AEIOUY, FHKPQ, G,
    //         H      I       J   K      L   M     N    O
    /* 0x48 */ FHKPQ, AEIOUY, JZ, FHKPQ, LT, BMVW, DNR, AEIOUY,
    //         P      Q      R    S  T   U       V     W
    /* 0x50 */ FHKPQ, FHKPQ, DNR, S, LT, AEIOUY, BMVW, BMVW,
    //         X   Y       Z   [     bslash  ]    ^     _
    /* 0x58 */ CX, AEIOUY, JZ, NONE, NONE,   PUN, NONE, NONE,
};
// clang-format on
}  // namespace letter_groups

using letter_groups::letter_class;

// Telling values, looked up by character (a plain char subscript would draw
// compiler warnings about its signedness).
constexpr uint8_t class_of(char c) { return letter_class[static_cast<unsigned char>(c)]; }
static_assert(class_of(' ') == 0x40 && class_of('(') == 0 && class_of('*') == 0x40);
static_assert(class_of('0') == 0x80 && class_of('9') == 0x80 && class_of('@') == 0x40);
static_assert(class_of('A') == 0x03 && class_of('Y') == 0x03 && class_of('H') == 0x05);
static_assert(class_of('C') == 0x0D && class_of('W') == 0x15 && class_of('G') == 0x1D);
static_assert(class_of('L') == 0x25 && class_of('S') == 0x2D && class_of('R') == 0x35);
static_assert(class_of('Z') == 0x3D && class_of('[') == 0 && class_of(']') == 0x40);
static_assert(class_of('^') == 0 && class_of('_') == 0);

}  // namespace parlanox
