// English number words for the number reader, lower case. Numbers are read
// as cardinals in the short scale, group of three digits by group.
#pragma once

#include <cstdint>

namespace parlanox {

inline constexpr int32_t ONES_WORD_COUNT = 20;
inline constexpr int32_t TENS_WORD_COUNT = 10;
inline constexpr int32_t SCALE_WORD_COUNT = 5;

// Index = value; 0 says nothing.
inline constexpr const char *ones_words[ONES_WORD_COUNT] = {
    /*  0 */ "",          /*  1 */ "one",       /*  2 */ "two",       /*  3 */ "three",
    /*  4 */ "four",      /*  5 */ "five",      /*  6 */ "six",       /*  7 */ "seven",
    /*  8 */ "eight",     /*  9 */ "nine",      /* 10 */ "ten",       /* 11 */ "eleven",
    /* 12 */ "twelve",    /* 13 */ "thirteen",  /* 14 */ "fourteen",  /* 15 */ "fifteen",
    /* 16 */ "sixteen",   /* 17 */ "seventeen", /* 18 */ "eighteen",  /* 19 */ "nineteen",
};

// Index = tens digit; 0 and 1 are spoken through ones_words.
inline constexpr const char *tens_words[TENS_WORD_COUNT] = {
    /* 0 */ "",      /* 1 */ "",      /* 2 */ "twenty",  /* 3 */ "thirty",  /* 4 */ "forty",
    /* 5 */ "fifty", /* 6 */ "sixty", /* 7 */ "seventy", /* 8 */ "eighty",  /* 9 */ "ninety",
};

// Index = group of three digits, units first; the units group has no word.
inline constexpr const char *scale_words[SCALE_WORD_COUNT] = {
    /* 0 */ "", /* 1 */ "thousand", /* 2 */ "million", /* 3 */ "billion", /* 4 */ "trillion",
};

inline constexpr const char *ZERO_WORD = "zero";
inline constexpr const char *HUNDRED_WORD = " hundred";
inline constexpr const char *WORD_SEPARATOR = " ";
inline constexpr const char *MINUS_PREFIX = "minus ";

static_assert(ones_words[19][0] == 'n' && tens_words[9][0] == 'n' && scale_words[4][0] == 't');

}  // namespace parlanox
