// Modal runs on POSIX systems: a dialog is answered by the application's responder, or else by
// the person at the terminal; with neither the run fails.
#include "modal_run.hpp"

#include <map>
#include <string>
#include <utility>

#include "dialog.hpp"
#include "template_items.hpp"
#include "terminal_dialog.hpp"

namespace {

using FaceKey = std::pair<std::string, int>;  // a window class and a control id

// Keys in order of class name, compared as window class names are, then of id.
struct FaceKeyLess {
  bool operator()(const FaceKey& a, const FaceKey& b) const {
    const int byClass = CompareClassNames(a.first.c_str(), b.first.c_str());
    return byClass != 0 ? byClass < 0 : a.second < b.second;
  }
};

std::map<FaceKey, std::string, FaceKeyLess>& Faces() {
  static std::map<FaceKey, std::string, FaceKeyLess> faces;
  return faces;
}

}  // namespace

void RegisterButtonFace(const char* className, int id, const char* face) {
  Faces()[{className, id}] = face;
}

const char* GetButtonFace(const char* className, int id) {
  const auto found = Faces().find({className, id});
  return found == Faces().end() ? nullptr : found->second.c_str();
}

void RunModal(TDialog& dialog) {
  // There is no window to create: the control objects hold their controls' state.
  dialog.SetupWindow();
  if (const TModalResponder& responder = ModalResponder()) {
    responder(dialog);
    return;
  }
  if (CheckDialogTerminal() == DialogTerminal::Usable) RunOnTerminal(dialog);
}

// The responder's caller and the terminal's loop see the end through IsRunning.
void EndModal(TDialog&, int) {}
