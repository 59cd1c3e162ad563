/*
 * Two sets of the same platform helpers, one on the Windows C runtime and Win32 and one on POSIX
 * calls, of which a build takes one. Reads and readiness checks go to the descriptor beneath the
 * FILE, so bytes already held in the stream's own buffer are not seen.
 */
#include "platform.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace parlanox_cli {

#ifdef _WIN32
bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }
void set_binary_stdout() { _setmode(_fileno(stdout), _O_BINARY); }
void remove_file_from_handler(const char* path) { _unlink(path); }
long long read_available(std::FILE* stream, char* buffer, std::size_t capacity) {
  // One call asks for at most 1 GiB, so the count fits _read's int result; a larger capacity just
  // gets a short read.
  const unsigned int n = capacity > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(capacity);
  const int got = _read(_fileno(stream), buffer, n);
  return got < 0 ? -1 : got;
}
bool input_waiting(std::FILE* stream) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
      return true;
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      return PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr) && available > 0;
    }
    default:
      return false;
  }
}
#else
long long read_available(std::FILE* stream, char* buffer, std::size_t capacity) {
  while (true) {
    const ssize_t got = ::read(fileno(stream), buffer, capacity);
    if (got >= 0) return got;
    // A signal that interrupts the wait is no failure, so the read starts again.
    if (errno != EINTR) return -1;
  }
}
bool input_waiting(std::FILE* stream) {
  pollfd p{fileno(stream), POLLIN, 0};
  // The zero timeout returns at once. A hang-up counts as well as data.
  return ::poll(&p, 1, 0) > 0;
}
bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
void set_binary_stdout() {}
void remove_file_from_handler(const char* path) { unlink(path); }
#endif

}  // namespace parlanox_cli
