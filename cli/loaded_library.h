// A shared library loaded at run time, with its functions found by name and
// typed from the library's own header, so a prototype that does not match
// fails to compile.
#pragma once

#include <string>

namespace parlanox_cli {

class loaded_library {
 public:
  // Loads the library by its SONAME (the name a package installs).
  explicit loaded_library(const char *soname);
  ~loaded_library();
  loaded_library(const loaded_library &) = delete;
  loaded_library &operator=(const loaded_library &) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // Sets fn to the function called name; false (fn null) when it is missing.
  template <typename Fn>
  bool find(const char *name, Fn *&fn) const {
    fn = reinterpret_cast<Fn *>(symbol(name));
    return fn != nullptr;
  }

 private:
  void *symbol(const char *name) const;
  void *handle_ = nullptr;
};

}  // namespace parlanox_cli
