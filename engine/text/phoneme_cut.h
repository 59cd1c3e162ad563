// Cutting a phoneme string to fit a buffer without cutting a phoneme name.
//
// The parser refuses a whole stretch for one character that begins no name,
// so a string cut between the two letters of a name ("A" of "AE", "/" of
// "/H") silences every word of its stretch. These cuts fall after the last
// name that fits whole; the stress digits and length marks written after
// that name are kept as far as they fit, like any other byte. So a cut lies
// at the limit, or one byte before it when the limit splits a name.
#pragma once

#include <cstdint>

namespace parlanox {

// Length of the longest prefix of phonemes, at most limit bytes, that does
// not end between the two letters of a phoneme name. Names are read from the
// start as the parser reads them, so the byte after the limit decides
// whether a name ends there. A character that begins no name counts as one
// byte of its own: the parser refuses it wherever a cut leaves it.
int32_t whole_names_length(const char *phonemes, int32_t limit);

// Appends source at out[position] onward, below index out_size - 1 so that
// one byte is left for the caller's NUL; when it does not fit whole, only
// its longest prefix that fits and ends on a name boundary is appended.
// Returns the bytes copied: source[result] is not NUL exactly when the
// source was cut. Writes no NUL.
int32_t append_whole_names(char *out, int32_t position, int32_t out_size, const char *source);

}  // namespace parlanox
