// The import plug-in as the host loads it: the library file, opened by the system's loader (dlopen,
// LoadLibraryA), and its two exported entry points, found under their plain names.
#pragma once

#include <string>

#include "plugin_entry_points.hpp"

class PluginLibrary {
public:
  // Loads the plug-in at `path`; throws std::runtime_error, in one sentence, when the file
  // cannot be loaded or lacks either entry point.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The file name the plug-in was loaded from, as the plug-in's module name.
  const std::string& Path() const { return path_; }
  InsertRecsFromGpsFn InsertRecsFromGps() const { return insert_; }
  GetHelpFileNameFn GetHelpFileName() const { return help_; }

  // The plug-in installed beside the running program.
  static std::string DefaultPath();

private:
  std::string path_;
  void* handle_ = nullptr;
  InsertRecsFromGpsFn insert_ = nullptr;
  GetHelpFileNameFn help_ = nullptr;
};
