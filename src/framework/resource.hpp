// Resources of a module: resource ids, and dialog templates as a resource script defines them.
// On Windows they live in the module's resource section; elsewhere the build compiles the
// script into a ResourceDirectory that the module exports under kResourceDirectorySymbol.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework_api.hpp"

// A resource id: a number, as resource scripts give them.
class TResId {
public:
  constexpr TResId(int id) : id_(id) {}  // NOLINT: ids convert as in the original API
  constexpr int Id() const { return id_; }

private:
  int id_;
};

// One control of a dialog template. Positions and sizes in dialog units; id -1 for none.
struct DialogItemTemplate {
  const char* className;  // "Static", "ComboBox", "Button" or a class the application registers
  int id;
  const char* text;
  std::uint32_t style;
  std::int16_t x, y, cx, cy;
};

// A dialog template: the window, its font and its controls in tab order.
struct DialogTemplate {
  int id;
  std::uint32_t style;
  std::uint32_t exStyle;
  const char* className;  // empty for the system's dialog class
  const char* caption;
  int fontPointSize;
  const char* fontName;
  std::int16_t x, y, cx, cy;
  const DialogItemTemplate* items;
  std::size_t itemCount;
};

// Every resource a module carries, as the build compiled them from its resource script.
struct ResourceDirectory {
  const DialogTemplate* dialogs;
  std::size_t dialogCount;
};

inline constexpr const char* kResourceDirectorySymbol = "ModuleResources";

// Window style bits that the framework itself interprets in a template.
inline constexpr std::uint32_t kStyleGroup = 0x00020000;   // WS_GROUP: first control of a group
inline constexpr std::uint32_t kStyleTabStop = 0x00010000; // WS_TABSTOP
