// The items of a dialog template on POSIX systems: class names, kinds from class and button
// style, and radio groups from the group style.
#include "template_items.hpp"

#include <cctype>
#include <cstdint>

namespace {

// Button styles: the low four bits of a "Button" item's style give its type.
constexpr std::uint32_t kButtonTypeMask = 0x0F;
constexpr std::uint32_t kPushButton = 0x0;       // BS_PUSHBUTTON
constexpr std::uint32_t kDefPushButton = 0x1;    // BS_DEFPUSHBUTTON
constexpr std::uint32_t kCheckBox = 0x2;         // BS_CHECKBOX
constexpr std::uint32_t kAutoCheckBox = 0x3;     // BS_AUTOCHECKBOX
constexpr std::uint32_t kRadioButton = 0x4;      // BS_RADIOBUTTON
constexpr std::uint32_t k3State = 0x5;           // BS_3STATE
constexpr std::uint32_t kAuto3State = 0x6;       // BS_AUTO3STATE
constexpr std::uint32_t kGroupBox = 0x7;         // BS_GROUPBOX
constexpr std::uint32_t kAutoRadioButton = 0x9;  // BS_AUTORADIOBUTTON

bool SameClass(const char* a, const char* b) { return CompareClassNames(a, b) == 0; }

}  // namespace

int CompareClassNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int x = std::tolower(static_cast<unsigned char>(*a));
    const int y = std::tolower(static_cast<unsigned char>(*b));
    if (x != y || x == '\0') return x - y;
  }
}

ItemKind KindOf(const DialogItemTemplate& item) {
  if (SameClass(item.className, "Static")) return ItemKind::Static;
  if (SameClass(item.className, "ComboBox")) return ItemKind::ComboBox;
  if (!SameClass(item.className, "Button")) return ItemKind::PushButton;  // a class the application registers
  switch (item.style & kButtonTypeMask) {
    case kPushButton: case kDefPushButton: return ItemKind::PushButton;
    case kCheckBox: case kAutoCheckBox: case k3State: case kAuto3State: return ItemKind::CheckBox;
    case kRadioButton: case kAutoRadioButton: return ItemKind::RadioButton;
    case kGroupBox: return ItemKind::GroupBox;
    default: return ItemKind::Other;
  }
}

std::vector<std::size_t> Group(const DialogTemplate& dlg, std::size_t item) {
  std::size_t first = item;
  while (first > 0 && !(dlg.items[first].style & kStyleGroup)) --first;
  std::vector<std::size_t> group;
  for (std::size_t i = first; i < dlg.itemCount; ++i) {
    if (i > first && (dlg.items[i].style & kStyleGroup)) break;
    group.push_back(i);
  }
  return group;
}

std::vector<std::size_t> RadioGroup(const DialogTemplate& dlg, std::size_t item) {
  std::vector<std::size_t> radios;
  for (const std::size_t i : Group(dlg, item)) {
    if (KindOf(dlg.items[i]) == ItemKind::RadioButton) radios.push_back(i);
  }
  return radios;
}
