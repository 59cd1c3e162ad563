// A file the tool writes: written beside its target under a temporary name
// and renamed over it when complete, so a failed or interrupted run never
// leaves a half-written or clobbered file; symbolic links are followed and
// an existing file keeps its permissions; a device, FIFO or terminal is
// written as it is; "-" is standard output. The audio and the timings both
// go through it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace parlanox_cli {

class output_file {
 public:
  output_file() = default;
  output_file(const output_file &) = delete;
  output_file &operator=(const output_file &) = delete;
  ~output_file();

  // Opens the output for target (see above). False with error() set.
  bool open(const std::filesystem::path &target);
  bool open_stdout();

  bool write(const void *data, std::size_t size);
  // Writes over the output's first bytes: only where can_rewrite().
  bool rewrite_start(const void *data, std::size_t size);
  // True for a file being written (or standard output redirected to one),
  // which can be gone back over; false for a pipe, device or terminal.
  bool can_rewrite() const { return seekable_; }
  // Moves to a byte of the output (whence as for fseek) and returns where
  // it now stands, for encoders that go back over what they wrote: only
  // where can_rewrite(). -1 with error() set on failure.
  long long seek(long long offset, int whence);
  long long position() const;
  // Hands what was written on at once (a pipe's reader sees it now).
  bool flush();
  // Completes the output: for a file, renames it over its target.
  bool finish();
  // Leaves no partial file behind.
  void abandon();

  bool is_open() const { return file_ != nullptr; }
  const std::string &error() const { return error_; }
  // How messages name it: 'name' or standard output.
  const std::string &name() const { return name_; }
  bool fail(const std::string &what);

 private:
  bool fail_with_errno(int error);
  bool open_replacement(const std::filesystem::path &destination, bool replaces);
  bool open_in_place(const std::filesystem::path &destination);

  std::FILE *file_ = nullptr;
  bool own_file_ = false;
  bool seekable_ = false;
  std::filesystem::path destination_;  // where the links from the target end
  std::filesystem::path temp_;
  int temp_slot_ = -1;  // where a signal finds temp_
  std::string name_;
  std::string error_;
};

}  // namespace parlanox_cli
