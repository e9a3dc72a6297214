// Modal runs on POSIX systems: a dialog is answered by the application's responder; without
// one there is no screen to show it on, and the run fails.
#include "modal_run.hpp"

#include <utility>

#include "dialog.hpp"

namespace {
TModalResponder& Responder() {
  static TModalResponder responder;
  return responder;
}
}  // namespace

void SetModalResponder(TModalResponder responder) { Responder() = std::move(responder); }

bool RunModal(TDialog& dialog) {
  if (!Responder()) return false;
  Responder()(dialog);
  return true;
}
