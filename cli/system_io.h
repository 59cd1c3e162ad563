// The system's files, descriptors and terminals, as the tool uses them: the
// little it needs beyond the C++ library. This is the one layer that speaks
// the system's own error convention: functions that can fail return false,
// null or -1 and leave the cause in errno; the layers above turn that into
// the one message the user sees.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace parlanox_cli {

// The tool's arguments and messages are UTF-8 everywhere (on Windows its
// wide command line is turned into UTF-8); these turn them into file names
// and back, whatever the system's code page.
std::filesystem::path path_from_utf8(std::string_view name);
std::string utf8_of(const std::filesystem::path &p);
// Opens an existing file for reading, by a name of any script.
std::FILE *open_for_reading(const std::filesystem::path &p);

#ifdef _WIN32
// The arguments of wmain in UTF-8.
std::vector<std::string> utf8_arguments(int argc, wchar_t **argv);
// Lets the console show the tool's UTF-8 messages, until the tool ends.
void use_utf8_console();
#endif

bool is_terminal(std::FILE *stream);
// Audio on standard output must not have its line ends translated.
void set_binary_stdout();
// Removes a file; safe to call from a signal handler.
void remove_file_from_handler(const std::filesystem::path::value_type *path);

// Whether p names a device the file system does not list (Windows' NUL,
// CON, COM1, \\.\ names), which is to be written as it is.
bool names_unlisted_device(const std::filesystem::path &p);
// Opens something that already exists (a device, FIFO or terminal) for
// writing as it is: nothing is created or truncated. A FIFO waits here for
// its reader.
std::FILE *open_existing_for_writing(const std::filesystem::path &p);
// Creates p for writing only if nothing is there yet (errno EEXIST if there
// is), readable and writable by its owner alone.
std::FILE *create_new_file(const std::filesystem::path &p);
// Whether this process may write to the existing file p, as opening it
// would decide (so the superuser may write to a read-only file).
bool may_write(const std::filesystem::path &p);
// Gives the file open as `file`, about to replace `model`, the permission
// bits of model and, where the process may, its owner and group; with no
// model (nothing to replace), the bits a newly created file gets.
bool match_permissions(std::FILE *file, const std::filesystem::path *model);
// Renames from to to, replacing whatever file is at to in one step.
bool replace_file(const std::filesystem::path &from, const std::filesystem::path &to);
// Swaps the files at a and b in one step, so that the swap can be undone
// the same way. False with errno EINVAL or ENOSYS where the file system or
// the system cannot; with ENOENT when either is missing.
bool exchange_files(const std::filesystem::path &a, const std::filesystem::path &b);

// The descriptor a name stands for: /dev/stdin, /dev/stdout, /dev/stderr,
// /dev/fd/N and /proc/self/fd/N (also by this process's number) name the
// tool's own descriptors, whatever they are open to (a pipe has no path to
// follow); -1 for every other name.
int named_descriptor(const std::filesystem::path &p);
// A stream writing to a copy of descriptor fd, which stays open itself.
std::FILE *open_descriptor_for_writing(int fd);
// Whether a stream is a file standing at its start, which can be gone back
// over (a pipe, a device or a file opened for appending cannot).
bool at_start_of_file(std::FILE *stream);

// What a name ends at, to tell whether two names reach the same file: an
// existing file by its device and inode (so links and different spellings
// meet), a file still to be made by its folder's and its own name.
struct file_key {
  bool known = false;  // false: nothing can be said (no such folder)
  unsigned long long device = 0, inode = 0;
  std::string leaf;               // of a file still to be made
  bool character_device = false;  // /dev/null and the like: shared harmlessly
  bool operator==(const file_key &o) const {
    return known && o.known && device == o.device && inode == o.inode && leaf == o.leaf;
  }
};
// The key of an existing file (links followed) or, when nothing is there,
// of the entry its folder would get.
file_key key_of_path(const std::filesystem::path &p);
file_key key_of_descriptor(int fd);

// Holds an exclusive lock on a folder while it lives, so that runs which
// rename files into it one after another take turns (nothing where the
// system has no such locks). It never fails: without the lock, renames
// are still each atomic.
class folder_lock {
 public:
  explicit folder_lock(const std::filesystem::path &folder);
  ~folder_lock();
  folder_lock(const folder_lock &) = delete;
  folder_lock &operator=(const folder_lock &) = delete;

 private:
  int fd_ = -1;
};

// Reads what the stream has, up to capacity bytes, waiting only while it has
// nothing; bypasses the stream's buffer, so use no other read on it.
// Returns the bytes read, 0 at its end, -1 on an error (errno set).
long long read_available(std::FILE *stream, char *buffer, std::size_t capacity);
// True when the stream has input that can be read without waiting (or is
// a plain file).
bool input_waiting(std::FILE *stream);

}  // namespace parlanox_cli
