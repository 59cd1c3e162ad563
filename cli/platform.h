// The little the tool needs from the platform beyond the C++ library.
#pragma once

#include <cstddef>
#include <cstdio>

namespace parlanox_cli {

bool is_terminal(std::FILE* stream);
// Audio on standard output must not have its line ends translated.
void set_binary_stdout();
// Removes a file; safe to call from a signal handler.
void remove_file_from_handler(const char* path);

// Reads what the stream has, up to capacity bytes, waiting only while it has
// nothing; bypasses the stream's buffer, so use no other read on it.
// Returns the bytes read, 0 at its end, -1 on an error (errno set).
long long read_available(std::FILE* stream, char* buffer, std::size_t capacity);
// True when the stream has input that can be read without waiting (or is
// a plain file).
bool input_waiting(std::FILE* stream);

}  // namespace parlanox_cli
