/*
 * Tells whether a stream is a terminal and puts standard output in binary mode, which does nothing
 * outside Windows.
 */
#include "terminal.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace parlanox_cli {

#ifdef _WIN32
bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }
void set_binary_stdout() { _setmode(_fileno(stdout), _O_BINARY); }
#else
bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
void set_binary_stdout() {}
#endif

}  // namespace parlanox_cli
