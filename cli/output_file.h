// A file the tool writes: written beside its target under a temporary name
// and renamed over it when complete, so a failed or interrupted run never
// leaves a half-written or clobbered file; symbolic links are followed and
// an existing file keeps its permissions; a device, FIFO or terminal is
// written as it is; "-" is standard output, and a name of one of the tool's
// descriptors (/dev/stdout, /dev/fd/N) is that descriptor. The audio and
// the timings both go through it, and are put in place together.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "system_io.h"

namespace parlanox_cli {

class output_file {
 public:
  output_file() = default;
  output_file(const output_file &) = delete;
  output_file &operator=(const output_file &) = delete;
  ~output_file();

  // Each call that can fail returns false (seek: -1) and puts the message
  // for the user into `error`.

  // Opens the output for target (see above).
  bool open(const std::filesystem::path &target, std::string &error);
  void open_stdout();

  bool write(const void *data, std::size_t size, std::string &error);
  // Writes over the output's first bytes: only where can_rewrite().
  bool rewrite_start(const void *data, std::size_t size, std::string &error);
  // True for a file being written (or standard output redirected to one),
  // which can be gone back over; false for a pipe, device or terminal.
  bool can_rewrite() const { return seekable_; }
  // Moves to a byte of the output (whence as for fseek) and returns where
  // it now stands, for encoders that go back over what they wrote: only
  // where can_rewrite().
  long long seek(long long offset, int whence, std::string &error);
  long long position() const;
  // Hands what was written on at once (a pipe's reader sees it now).
  bool flush(std::string &error);
  // Writes out and closes the output; a file waits under its temporary
  // name until place_together() puts it in place.
  bool complete(std::string &error);
  // complete(), then place_together() for this output alone.
  bool finish(std::string &error);
  // Leaves no partial file behind.
  void abandon();

  bool is_open() const { return file_ != nullptr; }
  // How messages name it: 'name' or standard output.
  const std::string &name() const { return name_; }

 private:
  friend bool place_together(std::span<output_file *const> outputs, std::string &error);
  bool failed(std::string &error, int code) const;
  bool open_descriptor(int fd, std::string &error);
  void placed();
  bool open_replacement(const std::filesystem::path &destination, bool replaces,
                        std::string &error);
  bool open_in_place(const std::filesystem::path &destination, std::string &error);

  std::FILE *file_ = nullptr;
  bool own_file_ = false;
  bool seekable_ = false;
  std::filesystem::path destination_;  // where the links from the target end
  std::filesystem::path temp_;
  int temp_slot_ = -1;  // where a signal finds temp_
  std::string name_;
};

// Sets error to what and returns false: how every step of the tool fails.
bool fail(std::string &error, const std::string &what);

// What a name on the command line reaches, links followed, to tell whether
// two names reach the same file; "-" stands for descriptor `dash` (0 for
// input, 1 for output). *descriptor is set to the tool's descriptor the
// name stands for, else -1.
file_key key_of_name(const std::filesystem::path &name, int dash, int *descriptor);

// Renames the completed files among outputs (null entries and outputs
// written in place are passed over) over their targets, all or none: when
// one cannot be placed, those placed before it are put back as they were
// and error says why. Runs placing the same files take turns, so that the
// files left come from one run.
bool place_together(std::span<output_file *const> outputs, std::string &error);

}  // namespace parlanox_cli
