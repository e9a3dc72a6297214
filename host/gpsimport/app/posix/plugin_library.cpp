// Loading the plug-in on POSIX systems: dlopen of its shared object, and the look-up of its two
// exports; it is found beside the program through /proc.
#include "app/plugin_library.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace gpsimport::app {

namespace {
constexpr char kPluginFileName[] = "leica_rx1250xc.so";
}

PluginLibrary::PluginLibrary(const std::string& path) : path_(std::filesystem::absolute(path).string()) {
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error("cannot load the plug-in " + path_ + (why ? std::string(": ") + why : ""));
  }
  insert_ = reinterpret_cast<InsertRecsFromGpsFn>(dlsym(handle_, kInsertRecsFromGpsExport));
  help_ = reinterpret_cast<GetHelpFileNameFn>(dlsym(handle_, kGetHelpFileNameExport));
  if (insert_ == nullptr || help_ == nullptr) {
    dlclose(handle_);
    throw std::runtime_error(path_ + " is not a GPS import plug-in: it lacks " + kInsertRecsFromGpsExport + " or " +
                             kGetHelpFileNameExport);
  }
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

std::string PluginLibrary::DefaultPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(kPluginFileName) : self.parent_path() / kPluginFileName).string();
}

}  // namespace gpsimport::app
