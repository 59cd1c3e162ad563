#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>
#include <tuple>
#include <vector>

#include "signals.h"
#include "system_io.h"

namespace {

// Positions past 2 GiB, on both platforms.
int seek_stream(std::FILE *f, long long offset, int whence) {
#ifdef _WIN32
  return _fseeki64(f, offset, whence);
#else
  return fseeko(f, static_cast<off_t>(offset), whence);
#endif
}
long long tell_stream(std::FILE *f) {
#ifdef _WIN32
  return _ftelli64(f);
#else
  return static_cast<long long>(ftello(f));
#endif
}

}  // namespace

namespace parlanox_cli {
namespace {

namespace fs = std::filesystem;

// Links followed before giving up, as the kernel does.
constexpr int MAX_LINKS = 40;

// Where the chain of symbolic links from p ends (p itself when it is no
// link); the end need not exist. A name on the way that stands for one of
// the tool's descriptors ends the chain there, in *descriptor: what such a
// link holds ("pipe:[N]") is no path.
bool follow_links(fs::path p, fs::path &end, int &descriptor, std::error_code &ec) {
  for (int links = 0; links <= MAX_LINKS; ++links) {
    descriptor = named_descriptor(p);
    if (descriptor >= 0 || !fs::is_symlink(fs::symlink_status(p, ec))) {
      end = p;
      return true;
    }
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return false;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  return false;
}

std::string quoted(const std::filesystem::path &p) {
  std::string q = "'";
  q += utf8_of(p);
  q += '\'';
  return q;
}

}  // namespace

file_key key_of_name(const std::filesystem::path &name, int dash, int *descriptor) {
  fs::path end;
  std::error_code ec;
  *descriptor = name == "-" ? dash : -1;
  if (*descriptor < 0 && !follow_links(name, end, *descriptor, ec)) return {};
  return *descriptor >= 0 ? key_of_descriptor(*descriptor) : key_of_path(end);
}

output_file::~output_file() { abandon(); }

bool fail(std::string &error, const std::string &what) {
  error = what;
  return false;
}

bool output_file::failed(std::string &error, int code) const {
  return fail(error, "cannot write " + name_ + ": " + std::strerror(code));
}

bool output_file::open(const std::filesystem::path &target, std::string &error) {
  if (target == "-") {
    open_stdout();
    return true;
  }
  name_ = quoted(target);
  std::error_code ec;
  int descriptor = -1;
  if (!follow_links(target, destination_, descriptor, ec))
    return fail(error, "cannot write " + name_ + ": " + ec.message());
  if (descriptor >= 0) return open_descriptor(descriptor, error);
  if (names_unlisted_device(destination_)) return open_in_place(destination_, error);
  const fs::file_status status = fs::status(destination_, ec);
  if (ec && status.type() != fs::file_type::not_found) {
    return fail(error, "cannot write " + name_ + ": " + ec.message());
  }
  switch (status.type()) {
    case fs::file_type::not_found:
      return open_replacement(destination_, false, error);
    case fs::file_type::directory:
      return fail(error, "cannot write " + name_ + ": it is a directory");
    case fs::file_type::regular:
      // The folder's permissions would allow the rename; the file's decide.
      if (!may_write(destination_)) return failed(error, errno);
      return open_replacement(destination_, true, error);
    default:
      return open_in_place(destination_, error);
  }
}

bool output_file::open_replacement(const std::filesystem::path &destination, bool replaces,
                                   std::string &error) {
  // A short random name beside the file: any name that fits its folder
  // leaves room for it, the rename at the end is atomic, and a run that
  // fails or is interrupted never leaves a half-written file under the name.
  static constexpr char LETTERS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof LETTERS - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".parlanox-";
    for (int i = 0; i < 6; ++i) name += LETTERS[pick(rd)];
    // The name is kept before the file is made: from then on nothing that
    // can fail comes before the file is known to be removed with abandon().
    temp_ = destination.parent_path() / name;
    int code = 0;
    {
      const signals_deferred deferred;
      file_ = create_new_file(temp_);
      if (file_ != nullptr) temp_slot_ = hold_pending_temp(temp_);
      code = errno;
    }
    if (file_ == nullptr) {
      temp_.clear();
      if (code == EEXIST) continue;
      if (!replaces) return failed(error, code);
      return fail(error, "cannot write " + name_ +
                             ": no new file can be made beside it: " + std::strerror(code));
    }
    own_file_ = true;
    seekable_ = true;
    if (!match_permissions(file_, replaces ? &destination : nullptr)) {
      const int code = errno;
      abandon();
      return failed(error, code);
    }
    return true;
  }
  return fail(error, "cannot write " + name_ + ": no free temporary name beside it");
}

bool output_file::open_in_place(const std::filesystem::path &destination, std::string &error) {
  file_ = open_existing_for_writing(destination);
  if (file_ == nullptr) return failed(error, errno);
  own_file_ = true;
  seekable_ = false;  // a device or pipe: the header says "to the end"
  return true;
}

bool output_file::open_descriptor(int fd, std::string &error) {
  file_ = open_descriptor_for_writing(fd);
  if (file_ == nullptr) return failed(error, errno);
  own_file_ = true;
  seekable_ = at_start_of_file(file_);
  return true;
}

void output_file::open_stdout() {
  name_ = "standard output";
  set_binary_stdout();
  file_ = stdout;
  own_file_ = false;
  seekable_ = at_start_of_file(stdout);
}

bool output_file::write(const void *data, std::size_t size, std::string &error) {
  if (file_ == nullptr) return fail(error, "no output is open");
  if (std::fwrite(data, 1, size, file_) != size) return failed(error, errno);
  return true;
}

bool output_file::rewrite_start(const void *data, std::size_t size, std::string &error) {
  if (file_ == nullptr || !seekable_) return fail(error, "the output cannot be rewritten");
  if (std::fseek(file_, 0, SEEK_SET) != 0) return failed(error, errno);
  if (!write(data, size, error)) return false;
  if (std::fseek(file_, 0, SEEK_END) != 0) return failed(error, errno);
  return true;
}

long long output_file::seek(long long offset, int whence, std::string &error) {
  if (file_ == nullptr || !seekable_) {
    fail(error, "the output cannot be rewritten");
    return -1;
  }
  if (seek_stream(file_, offset, whence) != 0) {
    failed(error, errno);
    return -1;
  }
  return position();
}

long long output_file::position() const { return file_ != nullptr ? tell_stream(file_) : -1; }

bool output_file::flush(std::string &error) {
  if (file_ == nullptr) return fail(error, "no output is open");
  if (std::fflush(file_) != 0) return failed(error, errno);
  return true;
}

bool output_file::complete(std::string &error) {
  if (file_ == nullptr) return fail(error, "no output is open");
  if (std::fflush(file_) != 0 || std::ferror(file_)) return failed(error, errno);
  if (!own_file_) {
    file_ = nullptr;
    return true;
  }
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) return failed(error, errno);
  return true;
}

bool output_file::finish(std::string &error) {
  output_file *const self[] = {this};
  return complete(error) && place_together(self, error);
}

void output_file::placed() {
  temp_.clear();
  release_pending_temp(temp_slot_);
  temp_slot_ = -1;
}

bool place_together(std::span<output_file *const> outputs, std::string &error) {
  std::vector<output_file *> pending;
  // Each folder once, however it is spelled (a second lock on it would wait
  // for the first), in the order of its device and inode.
  struct folder {
    file_key key;
    fs::path path;
  };
  std::vector<folder> folders;
  for (output_file *o : outputs) {
    if (o == nullptr || o->temp_.empty()) continue;
    pending.push_back(o);
    const fs::path path = o->destination_.parent_path();
    folders.push_back({key_of_path(path.empty() ? "." : path), path});
  }
  if (pending.empty()) return true;
  // Runs that replace the same files take turns, each placing all of its
  // own, so that the files left always come from one run; folders are
  // locked in one order, so two runs never wait for each other's.
  const auto order = [](const folder &a, const folder &b) {
    return std::tie(a.key.device, a.key.inode) < std::tie(b.key.device, b.key.inode);
  };
  std::sort(folders.begin(), folders.end(), order);
  folders.erase(std::unique(folders.begin(), folders.end(),
                            [](const folder &a, const folder &b) { return a.key == b.key; }),
                folders.end());
  std::vector<std::unique_ptr<folder_lock>> locks;
  for (const folder &f : folders) locks.push_back(std::make_unique<folder_lock>(f.path));
  // No signal comes between the files. Each but the last is swapped with
  // what it replaces, so that a failure of a later one can swap it back.
  const signals_deferred deferred;
  enum class placing { swapped, created, replaced };
  std::vector<placing> how(pending.size(), placing::replaced);
  std::size_t done = 0;
  int code = 0;
  for (; done < pending.size(); ++done) {
    output_file &o = *pending[done];
    if (done + 1 < pending.size()) {
      if (exchange_files(o.temp_, o.destination_)) {
        how[done] = placing::swapped;
        continue;
      }
      // Nothing there to swap with; else a file system without swaps.
      if (errno == ENOENT) how[done] = placing::created;
    }
    if (!replace_file(o.temp_, o.destination_)) {
      code = errno;
      break;
    }
  }
  if (done == pending.size()) {
    for (std::size_t i = 0; i < pending.size(); ++i) {
      std::error_code ec;
      if (how[i] == placing::swapped) fs::remove(pending[i]->temp_, ec);  // what was replaced
      pending[i]->placed();
    }
    return true;
  }
  // The files placed so far go back as they were, where they can.
  for (std::size_t i = 0; i < done; ++i) {
    output_file &o = *pending[i];
    std::error_code ec;
    if (how[i] == placing::swapped) {
      exchange_files(o.temp_, o.destination_);
    } else if (how[i] == placing::created) {
      fs::remove(o.destination_, ec);
    }
  }
  return pending[done]->failed(error, code);
}

void output_file::abandon() {
  if (own_file_ && file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
    release_pending_temp(temp_slot_);  // only now: a signal before this still removes it
    temp_slot_ = -1;
  }
}

}  // namespace parlanox_cli
