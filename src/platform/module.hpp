// TModule: a loaded library module, through which the framework finds the module's resources.
// Loading holds a reference to the library; the module object's destruction gives it back.
#pragma once

#include <stdexcept>
#include <string>

#include "framework_api.hpp"
#include "resource.hpp"

// Raised when a module that must load cannot be loaded.
class FRAMEWORK_API TXInvalidModule : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class FRAMEWORK_API TModule {
public:
  // The module of the library file `name`. With `shouldLoad` the library is loaded (or its
  // reference count raised when it already is); with `mustLoad` a failure throws
  // TXInvalidModule instead of leaving a module without a library.
  TModule(const char* name, bool shouldLoad = true, bool mustLoad = true);
  ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  const std::string& GetName() const { return name_; }
  bool IsLoaded() const { return handle_ != nullptr; }

  // The dialog template with id `id`, or none when the module carries no such dialog.
  const DialogTemplate* FindDialog(TResId id) const;

private:
  std::string name_;
  void* handle_ = nullptr;
};
