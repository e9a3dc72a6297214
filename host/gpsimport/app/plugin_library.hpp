// The import plug-in as the host loads it: the library file, opened by the system's loader (dlopen,
// LoadLibraryW), and its two exported entry points, found under their plain names.
#pragma once

#include <string>

#include "plugin_entry_points.hpp"

namespace gpsimport::app {

class PluginLibrary {
public:
  // Loads the plug-in at `path`, a path as given on the command line; throws
  // std::runtime_error, in one sentence, when the file cannot be loaded, lacks either entry
  // point, or cannot be named to the plug-in.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The file name the plug-in was loaded from, as the plug-in's module name, by which its
  // framework opens the file again: on Windows in the system's ANSI code page (LoadLibraryA).
  const std::string& Path() const { return path_; }
  InsertRecsFromGpsFn InsertRecsFromGps() const { return insert_; }
  GetHelpFileNameFn GetHelpFileName() const { return help_; }

  // The plug-in installed beside the running program, as a path given on the command line.
  static std::string DefaultPath();

private:
  std::string path_;
  void* handle_ = nullptr;
  InsertRecsFromGpsFn insert_ = nullptr;
  GetHelpFileNameFn help_ = nullptr;
};

}  // namespace gpsimport::app
