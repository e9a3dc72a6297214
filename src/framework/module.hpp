// TModule: a loaded library module, through which the framework finds the module's resources.
// Loading holds a reference to the library; the module object's destruction gives it back.
#pragma once

#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>

#include <memory>
#include <vector>
#endif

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

#if defined(_WIN32)
  // The loaded library, in which the system finds the module's resources.
  HINSTANCE GetHandle() const { return static_cast<HINSTANCE>(handle_); }
#endif

private:
  std::string name_;
  void* handle_ = nullptr;
#if defined(_WIN32)
  // The dialog templates read from the library's binary resources so far, kept as long as
  // the module, which hands out pointers to them.
  struct ReadDialog;
  mutable std::vector<std::unique_ptr<ReadDialog>> dialogs_;
#endif
};
