// TDialog: a window made from a dialog template of a module and run modally. OK copies the
// controls into the transfer buffer and ends the run with IDOK; Cancel ends it with IDCANCEL.
#pragma once

#include <functional>

#include "event_handler.hpp"
#include "framework_api.hpp"
#include "resource.hpp"
#include "window.hpp"

class TModule;

class FRAMEWORK_API TDialog : public TWindow {
public:
  // The result of a modal run that could not take place: no template, a control object
  // without a control, or no one to answer the dialog. An enumerator, not a variable, so that
  // users of the shared library may bind it to a reference without importing an object.
  enum : int { kRunFailed = -1 };

  // A dialog under `parent`, made from template `resId` of `module` (or of the parent's).
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);

  // Creates the dialog and its controls, sets it up and runs it until it is ended; gives the
  // result it was ended with (IDOK, IDCANCEL), or kRunFailed.
  virtual int Execute();

  // Ends the modal run with `result`.
  void CloseWindow(int result);
  bool IsRunning() const { return running_; }
  TResId GetResId() const { return resId_; }
  // The template of the running dialog; none outside a run.
  const DialogTemplate* GetTemplate() const { return template_; }

  // Copies the controls into the transfer buffer, then ends the run with IDOK.
  void CmOk();
  // Ends the run with IDCANCEL; nothing is copied.
  void CmCancel();

  DECLARE_RESPONSE_TABLE(TDialog);

private:
  TResId resId_;
  const DialogTemplate* template_ = nullptr;
  bool running_ = false;
  int result_ = kRunFailed;
};

// Answers modal dialogs in place of a person: called with each dialog once it is set up, it
// sets the controls as a user would (TComboBox::SetSelIndex, TCheckBox::Click) and ends the
// run through the dialog's commands (EvCommand with IDOK or IDCANCEL). A run that it leaves
// going fails. An empty responder hands dialogs back to the person at the screen.
// On Windows it is called while the dialog's window is being initialised, with the windows of
// its controls live, and may instead post messages to them as input would arrive: the run
// fails when it is still going once those messages were handled.
using TModalResponder = std::function<void(TDialog&)>;
FRAMEWORK_API void SetModalResponder(TModalResponder responder);

#if !defined(_WIN32)
// Gives the buttons of window class `className` with control id `id` the face `face`, as the
// application that registers such a class draws them. A button without text shows its face.
// (On Windows the application's window class draws its buttons itself.)
FRAMEWORK_API void RegisterButtonFace(const char* className, int id, const char* face);
// The face registered for a button of `className` with `id`; none when there is none.
FRAMEWORK_API const char* GetButtonFace(const char* className, int id);

// Whether a person can be shown dialogs on the terminal the program was started from, and if
// not, why: there is no such terminal, or its type (TERM) is not set, is unknown to the
// system's terminal database, or cannot move the cursor, which a full-screen dialog needs.
enum class DialogTerminal { Usable, Missing, TypeNotSet, TypeUnknown, TypeCannotDraw };
FRAMEWORK_API DialogTerminal CheckDialogTerminal();
#endif
