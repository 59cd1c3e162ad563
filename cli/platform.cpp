#include "platform.h"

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
void remove_file_from_handler(const char* path) { _unlink(path); }
#else
bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
void set_binary_stdout() {}
void remove_file_from_handler(const char* path) { unlink(path); }
#endif

}  // namespace parlanox_cli
