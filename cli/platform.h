// The little the tool needs from the platform beyond the C++ library.
#pragma once

#include <cstdio>

namespace parlanox_cli {

bool is_terminal(std::FILE* stream);
// Audio on standard output must not have its line ends translated.
void set_binary_stdout();
// Removes a file; safe to call from a signal handler.
void remove_file_from_handler(const char* path);

}  // namespace parlanox_cli
