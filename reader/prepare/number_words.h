// Numbers written out as English words, in the engine's own style and with
// its words: short scale, no "and", no hyphens ("one thousand two hundred
// five").
#pragma once

#include <string>
#include <string_view>

#include "api/stages.h"

namespace parlanox::reader::preparation {

// Longest digit string read as one number; longer ones are read digit by
// digit, as the engine's number reader also stops there.
constexpr size_t MAX_NUMBER_DIGITS = static_cast<size_t>(parlanox::NUMBER_MAX_DIGITS);

// A string of decimal digits as a cardinal ("0042" -> "forty two").
std::string number_words(std::string_view digits);
// As an ordinal ("22" -> "twenty second").
std::string ordinal_words(std::string_view digits);
// Digit by digit ("105" -> "one zero five").
std::string digit_words(std::string_view digits);
// A four-digit year from 1100 to 2099 as it is said ("1905" -> "nineteen oh
// five", "2026" -> "twenty twenty six"); "" for anything else.
std::string year_words(std::string_view digits);
// A decade or century ("1990" -> "nineteen nineties", "80" -> "eighties");
// "" when the digits do not end in 0 or are no year.
std::string decade_words(std::string_view digits);
// A fraction ("3", "4" -> "three quarters"); "" for a zero denominator.
std::string fraction_words(std::string_view numerator, std::string_view denominator);
// The last word of a number made plural ("twenty" -> "twenties").
std::string plural_number(std::string words);

// The value of a digit string, saturating above MAX_NUMBER_DIGITS digits.
unsigned long long digits_value(std::string_view digits);

}  // namespace parlanox::reader::preparation
