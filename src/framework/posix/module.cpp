// TModule on POSIX systems: a library loaded with dlopen, whose resources the build compiled
// into a ResourceDirectory that the library exports by name.
#include "module.hpp"

#include <dlfcn.h>

TModule::TModule(const char* name, bool shouldLoad, bool mustLoad) : name_(name ? name : "") {
  if (!shouldLoad) return;
  handle_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr && mustLoad) {
    const char* why = dlerror();
    throw TXInvalidModule("cannot load module " + name_ + (why ? std::string(": ") + why : ""));
  }
}

TModule::~TModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

const DialogTemplate* TModule::FindDialog(TResId id) const {
  if (handle_ == nullptr) return nullptr;
  const auto* directory = static_cast<const ResourceDirectory*>(dlsym(handle_, kResourceDirectorySymbol));
  if (directory == nullptr) return nullptr;
  for (std::size_t i = 0; i < directory->dialogCount; ++i) {
    if (directory->dialogs[i].id == id.Id()) return &directory->dialogs[i];
  }
  return nullptr;
}
