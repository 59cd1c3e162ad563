// The little the tool needs from the platform beyond the C++ library.
// Functions that can fail return false or null and leave the cause in errno.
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

// Reads what the stream has, up to capacity bytes, waiting only while it has
// nothing; bypasses the stream's buffer, so use no other read on it.
// Returns the bytes read, 0 at its end, -1 on an error (errno set).
long long read_available(std::FILE *stream, char *buffer, std::size_t capacity);
// True when the stream has input that can be read without waiting (or is
// a plain file).
bool input_waiting(std::FILE *stream);

}  // namespace parlanox_cli
