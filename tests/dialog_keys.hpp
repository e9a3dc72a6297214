// Keys a person types into the import dialog and what the dialog then gives: one table that the
// terminal dialog's test and the Windows dialog's test both run, so that the two keyboards agree.
#pragma once

namespace dialog_keys {

// The names the dialog lists, in this order (those of tests/fixtures/station_and_two_rovers.txt).
// It opens on the first with "punto a terra" checked and the focus in the list. Its controls in
// tab order: the list, OK, Annulla, then the reference's radio group: its group box, then
// "centro di fase" before "punto a terra" in the template although drawn right of it.
inline constexpr const char* kNames[] = {"STAZ", "R1", "R2"};

enum class Ending { Ok, Annulla };
enum class Reference { GroundPoint, PhaseCentre };

struct Case {
  // Keys separated by spaces: Tab, BTab (Shift-Tab), Left, Right, Up, Down, Space, Enter, Escape.
  const char* keys;
  Ending ending;
  // With OK: the name chosen, and the reference checked.
  const char* station;
  Reference reference;
};

inline constexpr Case kCases[] = {
    // A radio group is one tab stop, taken at its checked button.
    {"Tab Tab Tab Tab Tab Space", Ending::Ok, "STAZ", Reference::GroundPoint},  // the group once, the list, OK
    {"BTab BTab Space", Ending::Annulla, nullptr, {}},                          // the group once, then Annulla
    {"BTab Left Enter", Ending::Ok, "STAZ", Reference::PhaseCentre},  // Shift-Tab from the list lands on the checked button
    {"Tab Tab Tab Left Tab BTab Enter", Ending::Ok, "STAZ", Reference::PhaseCentre},  // back at the checked one
    // The arrows move inside the group, checking as they go. The group starts at its group box,
    // which an arrow past either end of the buttons reaches: it checks nothing.
    {"Tab Tab Tab Left Tab BTab Right Enter", Ending::Ok, "STAZ", Reference::GroundPoint},
    {"BTab Left Right Enter", Ending::Ok, "STAZ", Reference::GroundPoint},
    {"BTab Right Enter", Ending::Ok, "STAZ", Reference::GroundPoint},
    {"BTab Up Up Enter", Ending::Ok, "STAZ", Reference::PhaseCentre},
    // The list's arrows choose at once and stop at its ends.
    {"Down Enter", Ending::Ok, "R1", Reference::GroundPoint},
    {"Down Down Down Up Enter", Ending::Ok, "R1", Reference::GroundPoint},
    {"Down Tab Tab Tab Tab Down Enter", Ending::Ok, "R2", Reference::GroundPoint},
    // A push button with the focus is pressed by Space and by Enter; Escape cancels from anywhere.
    {"Tab Space", Ending::Ok, "STAZ", Reference::GroundPoint},
    {"Down Tab Tab Space", Ending::Annulla, nullptr, {}},
    {"Down Tab Tab Enter", Ending::Annulla, nullptr, {}},
    {"Down BTab Left Escape", Ending::Annulla, nullptr, {}},
};

}  // namespace dialog_keys
