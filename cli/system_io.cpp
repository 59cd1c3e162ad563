/*
 * Gives the tool one set of file, console and descriptor operations, with a Windows and a POSIX
 * body chosen at compile time. Failures come back as null, false or -1, and callers may read
 * errno, so cleanup steps save and restore it and Windows errors are translated into it. The
 * opening functions that start from a descriptor share stream_of, which closes the descriptor when
 * no stream can be made. A file_key stands for what a path or descriptor leads to, so that two
 * ways of naming one file can be compared.
 */
#include "system_io.h"

#include <cerrno>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cwctype>
#include <string>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#endif

namespace parlanox_cli {
namespace {

#ifdef _WIN32
std::FILE *fd_stream(int fd) { return _fdopen(fd, "wb"); }
void close_fd(int fd) { _close(fd); }
#else
std::FILE *fd_stream(int fd) { return fdopen(fd, "wb"); }
void close_fd(int fd) { close(fd); }
#endif

// The stream of a descriptor just opened, or null with errno kept.
std::FILE *stream_of(int fd) {
  // errno is still that of the failed open.
  if (fd < 0) return nullptr;
  std::FILE *f = fd_stream(fd);
  if (f == nullptr) {
    // Closing may change errno, and the caller needs the reason fdopen failed.
    const int e = errno;
    close_fd(fd);
    errno = e;
  }
  return f;
}

}  // namespace

// char8_t makes the path constructor read the bytes as UTF-8; from plain char, Windows would read
// them in its own code page.
std::filesystem::path path_from_utf8(std::string_view name) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t *>(name.data()), name.size()));
}

std::string utf8_of(const std::filesystem::path &p) {
  const std::u8string s = p.u8string();
  return std::string(reinterpret_cast<const char *>(s.data()), s.size());
}

#ifdef _WIN32

std::FILE *open_for_reading(const std::filesystem::path &p) { return _wfopen(p.c_str(), L"rb"); }

// Converts each argument in two calls, the first only for the size. With length -1 that size
// includes the NUL: "é" gives 3, and 2 bytes remain after pop_back. An argument that cannot be
// converted becomes an empty string, so the others keep their positions.
std::vector<std::string> utf8_arguments(int argc, wchar_t **argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(n > 0 ? static_cast<std::size_t>(n) : 1u, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), n, nullptr, nullptr);
    arg.pop_back();  // the terminating NUL
    args.push_back(std::move(arg));
  }
  return args;
}

namespace {
// Global because an atexit function takes no arguments.
UINT console_output_page = 0;
void restore_console() { SetConsoleOutputCP(console_output_page); }
}  // namespace

void use_utf8_console() {
  console_output_page = GetConsoleOutputCP();
  // Page 0 means there is no console to change. The old page is put back at exit only if it really
  // was changed.
  if (console_output_page != 0 && console_output_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(restore_console);
  }
}

bool is_terminal(std::FILE *stream) { return _isatty(_fileno(stream)) != 0; }
// In text mode the runtime would write each "\n" byte as "\r\n", which spoils audio.
void set_binary_stdout() { _setmode(_fileno(stdout), _O_BINARY); }
void remove_file_from_handler(const wchar_t *path) { _wunlink(path); }

// Only the last part of the path counts, in any case: "out\nul" and "com7" are devices, "COM0",
// "COM10" and "nul.txt" are not. Any name starting with the device prefix is one.
bool names_unlisted_device(const std::filesystem::path &p) {
  if (p.native().rfind(L"\\\\.\\", 0) == 0) return true;
  std::wstring name = p.filename().native();
  for (wchar_t &c : name) c = static_cast<wchar_t>(std::towupper(c));
  if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL") return true;
  return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
         name[3] >= L'1' && name[3] <= L'9';
}

// Neither creates nor truncates: a missing target is an error, and old content stays until it is
// overwritten.
std::FILE *open_existing_for_writing(const std::filesystem::path &p) {
  return stream_of(_wopen(p.c_str(), _O_WRONLY | _O_BINARY));
}

std::FILE *create_new_file(const std::filesystem::path &p) {
  const int fd = _wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  std::FILE *f = stream_of(fd);
  // The file was made but has no stream, so it is removed again rather than left empty.
  if (fd >= 0 && f == nullptr) {
    const int e = errno;
    _wunlink(p.c_str());
    errno = e;
  }
  return f;
}

bool may_write(const std::filesystem::path &p) { return _waccess(p.c_str(), 2) == 0; }

// The one permission the C runtime knows is "read-only", and a read-only
// target is refused before a replacement is made.
bool match_permissions(std::FILE *, const std::filesystem::path *) { return true; }

// MoveFileExW does not set errno, so the common errors are mapped by hand and the rest become EIO.
// Copying is not allowed for, so a move to another volume fails with EXDEV.
bool replace_file(const std::filesystem::path &from, const std::filesystem::path &to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    case ERROR_DISK_FULL:
      errno = ENOSPC;
      break;
    default:
      errno = EIO;
      break;
  }
  return false;
}

bool exchange_files(const std::filesystem::path &, const std::filesystem::path &) {
  errno = ENOSYS;
  return false;
}

int named_descriptor(const std::filesystem::path &) { return -1; }
// Works on a duplicate, so closing the stream leaves the caller's descriptor open.
std::FILE *open_descriptor_for_writing(int fd) { return stream_of(_dup(fd)); }
bool at_start_of_file(std::FILE *stream) {
  return std::ftell(stream) == 0 && std::fseek(stream, 0, SEEK_CUR) == 0;
}

// The C runtime has no inode numbers: names meet by their full spelling.
file_key key_of_path(const std::filesystem::path &p) {
  std::error_code ec;
  // Also resolves a path whose last part does not exist yet, as with an output still to be made.
  // The upper case below lets "Out.wav" and "OUT.WAV" give the same key.
  const std::filesystem::path full = std::filesystem::weakly_canonical(p, ec);
  file_key key;
  if (ec) return key;
  key.known = true;
  std::wstring name = full.native();
  for (wchar_t &c : name) c = static_cast<wchar_t>(std::towupper(c));
  key.leaf = utf8_of(std::filesystem::path(name));
  key.character_device = names_unlisted_device(p);
  return key;
}
file_key key_of_descriptor(int fd) {
  file_key key;
  key.known = true;
  // Windows allows no angle brackets in file names, so this cannot equal a path's key.
  key.leaf = "<descriptor " + std::to_string(fd) + ">";
  return key;
}

folder_lock::folder_lock(const std::filesystem::path &) {}
folder_lock::~folder_lock() {}

long long read_available(std::FILE *stream, char *buffer, std::size_t capacity) {
  // _read takes an unsigned int and returns an int, so a request is capped at 2^30 bytes.
  const unsigned int n = capacity > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(capacity);
  const int got = _read(_fileno(stream), buffer, n);
  return got < 0 ? -1 : got;
}
bool input_waiting(std::FILE *stream) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // A disk file never keeps a reader waiting, and a pipe can be peeked at. Anything else, such as
  // a console, counts as having nothing ready.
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

// Goes past the stream's buffer and returns as soon as some bytes are there, where fread would
// wait to fill the block. A read interrupted by a signal is tried again; 0 is the end of the
// input.
long long read_available(std::FILE *stream, char *buffer, std::size_t capacity) {
  while (true) {
    const ssize_t got = ::read(fileno(stream), buffer, capacity);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}
bool input_waiting(std::FILE *stream) {
  pollfd p{fileno(stream), POLLIN, 0};
  // A timeout of 0 only looks. A closed pipe counts as waiting too, since a read on it returns at
  // once.
  return ::poll(&p, 1, 0) > 0;
}

std::FILE *open_for_reading(const std::filesystem::path &p) { return std::fopen(p.c_str(), "rb"); }

bool is_terminal(std::FILE *stream) { return isatty(fileno(stream)) != 0; }
void set_binary_stdout() {}
// unlink is among the calls POSIX allows in a signal handler.
void remove_file_from_handler(const char *path) { unlink(path); }

bool names_unlisted_device(const std::filesystem::path &) { return false; }

std::FILE *open_existing_for_writing(const std::filesystem::path &p) {
  // O_NOCTTY keeps a terminal opened as output from becoming the controlling one. Without O_CREAT
  // and O_TRUNC the target must exist and keeps its content.
  return stream_of(open(p.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
}

std::FILE *create_new_file(const std::filesystem::path &p) {
  // O_EXCL fails on a name already there, even a dangling link. Mode 0600 keeps others out until
  // match_permissions sets the final mode.
  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  std::FILE *f = stream_of(fd);
  // Made but without a stream (no memory for one), the file goes again.
  if (fd >= 0 && f == nullptr) {
    const int e = errno;
    unlink(p.c_str());
    errno = e;
  }
  return f;
}

bool may_write(const std::filesystem::path &p) {
  // AT_EACCESS checks with the effective ids, which are those open uses; plain access would take
  // the real ones.
  return faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0;
}

bool match_permissions(std::FILE *file, const std::filesystem::path *model) {
  const int fd = fileno(file);
  if (model == nullptr) {
    // What creating the file with mode 0666 would have given.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put straight back. A mask of 022 gives
    // mode 0644.
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
  }
  struct stat st;
  if (stat(model->c_str(), &st) != 0) return false;
  // Only the superuser may give a file away; anyone may keep a group they
  // belong to. What cannot be kept stays the process's own, as for a new
  // file. The owner goes first: changing it clears the set-id bits.
  if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd, st.st_uid, st.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Neither could be kept: the file stays the process's own.
  }
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
  return fchmod(fd, st.st_mode & 07777) == 0;
}

bool replace_file(const std::filesystem::path &from, const std::filesystem::path &to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool exchange_files(const std::filesystem::path &a, const std::filesystem::path &b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  // Swaps the two names in one step, so neither is missing at any moment; both must exist.
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  (void)a;
  (void)b;
  errno = ENOSYS;
  return false;
#endif
}

namespace {

// The number that text holds in full, or -1.
int descriptor_number(std::string_view text) {
  // Nine digits always fit in a 32-bit int, while ten might overflow.
  if (text.empty() || text.size() > 9) return -1;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Compares the text alone and follows no links: "/dev/fd/7" gives 7, "/dev/fd/7/x" gives -1.
int named_descriptor(const std::filesystem::path &p) {
  const std::string_view name = p.native();
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  // A named string, because the view in the list below points into it.
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
        std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
    if (name.starts_with(folder)) return descriptor_number(name.substr(folder.size()));
  }
  return -1;
}

// The copy gets number 3 or higher, so it never takes the place of a standard stream that was
// closed.
std::FILE *open_descriptor_for_writing(int fd) { return stream_of(fcntl(fd, F_DUPFD_CLOEXEC, 3)); }

// True only for a regular file that can be rewritten from its start; with O_APPEND each write
// would go to the end despite any seek.
bool at_start_of_file(std::FILE *stream) {
  struct stat st;
  return fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode) &&
         (fcntl(fileno(stream), F_GETFL) & O_APPEND) == 0 && std::ftell(stream) == 0 &&
         std::fseek(stream, 0, SEEK_CUR) == 0;
}

namespace {

// Device and inode are the same for every name and link of a file; leaf stays empty for one that
// exists.
file_key key_of(const struct stat &st) {
  file_key key;
  key.known = true;
  key.device = static_cast<unsigned long long>(st.st_dev);
  key.inode = static_cast<unsigned long long>(st.st_ino);
  key.character_device = S_ISCHR(st.st_mode);
  return key;
}

}  // namespace

file_key key_of_path(const std::filesystem::path &p) {
  struct stat st;
  if (stat(p.c_str(), &st) == 0) return key_of(st);
  // A file not there yet is known by its folder and its name, so "out.wav" and "./out.wav" get the
  // same key before either is made.
  const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
  if (errno != ENOENT || stat(folder.c_str(), &st) != 0) return {};
  file_key key = key_of(st);
  key.leaf = p.filename().native();
  return key;
}

file_key key_of_descriptor(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? key_of(st) : file_key{};
}

// The parent path of a bare file name is empty and stands for the current folder. If the folder
// cannot be opened, no lock is taken.
folder_lock::folder_lock(const std::filesystem::path &folder)
    : fd_(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  // Waits until another holder lets go, and starts again when a signal interrupts the wait.
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

folder_lock::~folder_lock() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}

#endif

}  // namespace parlanox_cli
