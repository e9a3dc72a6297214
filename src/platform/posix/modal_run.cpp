// Modal runs on POSIX systems: a dialog is answered by the application's responder, or else by
// the person at the terminal; with neither the run fails.
#include "modal_run.hpp"

#include <unistd.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "dialog.hpp"
#include "terminal_dialog.hpp"

namespace {

// Window class names are compared without regard to letter case.
std::string ClassKey(const char* className) {
  std::string key(className);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

std::map<std::pair<std::string, int>, std::string>& Faces() {
  static std::map<std::pair<std::string, int>, std::string> faces;
  return faces;
}

}  // namespace

void RegisterButtonFace(const char* className, int id, const char* face) {
  Faces()[{ClassKey(className), id}] = face;
}

const char* GetButtonFace(const char* className, int id) {
  const auto found = Faces().find({ClassKey(className), id});
  return found == Faces().end() ? nullptr : found->second.c_str();
}

void RunModal(TDialog& dialog) {
  // There is no window to create: the control objects hold their controls' state.
  dialog.SetupWindow();
  if (const TModalResponder& responder = ModalResponder()) {
    responder(dialog);
    return;
  }
  // A person answers at the terminal the program was started from.
  if (isatty(STDIN_FILENO)) RunOnTerminal(dialog);
}

// The responder's caller and the terminal's loop see the end through IsRunning.
void EndModal(TDialog&, int) {}
