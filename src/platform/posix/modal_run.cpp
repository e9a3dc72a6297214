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

TModalResponder& Responder() {
  static TModalResponder responder;
  return responder;
}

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

void SetModalResponder(TModalResponder responder) { Responder() = std::move(responder); }

void RegisterButtonFace(const char* className, int id, const char* face) {
  Faces()[{ClassKey(className), id}] = face;
}

const char* GetButtonFace(const char* className, int id) {
  const auto found = Faces().find({ClassKey(className), id});
  return found == Faces().end() ? nullptr : found->second.c_str();
}

bool RunModal(TDialog& dialog) {
  if (Responder()) {
    Responder()(dialog);
    return true;
  }
  // A person answers at the terminal the program was started from.
  return isatty(STDIN_FILENO) && RunOnTerminal(dialog);
}
