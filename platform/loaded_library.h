// A shared library loaded at run time, with its functions found by name and
// typed from the library's own header, so a prototype that does not match
// fails to compile. What only some runs need (a resampler, an encoder, a
// sound server) is loaded by those runs alone: the others neither map it
// nor fail where it is not installed. Used by the reader and the tool.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <new>

namespace parlanox::reader {

class loaded_library {
 public:
  // Loads the library by its SONAME (the name a package installs).
  // RTLD_LOCAL keeps its names out of the program's own namespace.
  explicit loaded_library(const char *soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    // Not found is for good; anything else (memory, a mapping refused) may
    // pass.
    const char *error = handle_ == nullptr ? dlerror() : nullptr;
    missing_ = error != nullptr && std::strstr(error, "No such file") != nullptr;
  }
  ~loaded_library() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  loaded_library(const loaded_library &) = delete;
  loaded_library &operator=(const loaded_library &) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Not loaded because no such library is installed.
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
