// The items of a dialog template as the POSIX backend reads them, with no window system to ask:
// how window class names compare, what kind of control an item is, and its radio group.
#pragma once

#include <cstddef>
#include <vector>

#include "resource.hpp"

// Negative, zero or positive as window class name `a` sorts before, equal to or after `b`.
// Class names are compared without regard to letter case.
int CompareClassNames(const char* a, const char* b);

// What a template item is, as far as drawing and keys are concerned.
enum class ItemKind { Static, ComboBox, GroupBox, RadioButton, CheckBox, PushButton, Other };

ItemKind KindOf(const DialogItemTemplate& item);

// The items, in template order, of the group that item `item` of `dlg` lies in: the run of
// items from the last one up to it that starts a group to the next one that does.
std::vector<std::size_t> Group(const DialogTemplate& dlg, std::size_t item);
// The radio buttons of that group.
std::vector<std::size_t> RadioGroup(const DialogTemplate& dlg, std::size_t item);
