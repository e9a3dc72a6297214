// What gpsimport tells on stderr: one sentence a line after the program's name, every text in it
// (a name of the export, a station typed, a path) shown as a terminal must get it.
#pragma once

#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "shown_text.hpp"

namespace gpsimport::app {

// The line that tells `sentence`, ready to be written; it may quote any bytes.
inline std::string MessageLine(std::string_view sentence) { return "gpsimport: " + TerminalText(sentence) + "\n"; }

inline void Tell(std::string_view sentence) { std::cerr << MessageLine(sentence); }

// "a, b or c" of `names`, as a sentence lists them.
template <class Names>
std::string Choices(const Names& names) {
  std::string text;
  std::size_t i = 0;
  for (const auto& name : names) {
    text += (i == 0 ? "" : i + 1 == std::size(names) ? " or " : ", ") + std::string(name);
    ++i;
  }
  return text;
}

}  // namespace gpsimport::app
