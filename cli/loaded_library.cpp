#include "loaded_library.h"

#include <dlfcn.h>

namespace parlanox_cli {

// RTLD_LOCAL keeps the library's names out of the tool's own namespace.
loaded_library::loaded_library(const char *soname)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

loaded_library::~loaded_library() {
  if (handle_ != nullptr) dlclose(handle_);
}

void *loaded_library::symbol(const char *name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

}  // namespace parlanox_cli
