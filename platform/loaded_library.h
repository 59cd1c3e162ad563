// A shared library loaded at run time, with its functions found by name and
// typed from the library's own header, so a prototype that does not match
// fails to compile. What only some runs need (a resampler, an encoder, a
// sound server) is loaded by those runs alone: the others neither map it
// nor fail where it is not installed. Used by the reader and the tool.
//
// A static executable (linked with -static or -static-pie) loads nothing:
// it has no dynamic loader, and a library dlopen maps there brings its own
// copy of the C library, never set up, that crashes the first call into it.
// There every library counts as not installed, so each user falls back as
// it does without one.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <new>

namespace parlanox::reader {

// True in a process without the dynamic loader. The main program is the
// first object dl_iterate_phdr visits, and it names the loader that the
// kernel started for it in a PT_INTERP header exactly when there is one:
// a program the loader runs by hand (ld.so ./program) still has its own.
inline bool static_executable() {
  static const bool found = [] {
    bool interpreter = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
          for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
            if (info->dlpi_phdr[i].p_type == PT_INTERP) *static_cast<bool *>(data) = true;
          }
          return 1;  // the main program alone
        },
        &interpreter);
    return !interpreter;
  }();
  return found;
}

class loaded_library {
 public:
  // Loads the library by its SONAME (the name a package installs).
  // RTLD_LOCAL keeps its names out of the program's own namespace.
  explicit loaded_library(const char *soname)
      : handle_(static_executable() ? nullptr : dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    // Not found, or a static executable, is for good; anything else
    // (memory, a mapping refused) may pass.
    const char *error = handle_ == nullptr && !static_executable() ? dlerror() : nullptr;
    missing_ =
        static_executable() || (error != nullptr && std::strstr(error, "No such file") != nullptr);
  }
  ~loaded_library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  loaded_library(const loaded_library &) = delete;
  loaded_library &operator=(const loaded_library &) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Not loaded because no such library is installed, or none can be in a
  // static executable.
  bool missing() const { return missing_; }
  // Sets fn to the function called name; false (fn null) when it is missing.
  template <typename Fn>
  bool find(const char *name, Fn *&fn) const {
    fn = reinterpret_cast<Fn *>(handle_ != nullptr ? dlsym(handle_, name) : nullptr);
    return fn != nullptr;
  }

 private:
  void *handle_;
  bool missing_ = false;
};

// The functions of a library that a process, once it needs them, keeps to
// its end: Api holds a loaded_library and the functions found in it, and
// is made on the first call, by one thread if several ask at once. It is
// never destroyed, so the library is never closed under a thread that is
// still in it while the process exits.
template <typename Api>
const Api &loaded_for_good() {
  alignas(Api) static unsigned char storage[sizeof(Api)];
  static const Api *const api = new (storage) Api;
  return *api;
}

}  // namespace parlanox::reader
