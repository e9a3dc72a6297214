// The host's window classes that the plug-in's dialog template names: "bordlg_gray", the dialog
// on a grey face, and "BorBtn", its buttons, which carry no text and show the host's faces.
#pragma once

namespace gpsimport::dialog {

inline constexpr char kDialogClass[] = "bordlg_gray";
inline constexpr char kButtonClass[] = "BorBtn";
// The faces of the buttons with control ids 1 (IDOK) and 2 (IDCANCEL).
inline constexpr char kOkFace[] = "OK";
inline constexpr char kCancelFace[] = "Annulla";

#if defined(_WIN32)
// Registers both classes for every module of the process, the plug-in's included, on the first
// call; later calls do nothing. Throws std::runtime_error when the system refuses them.
void RegisterWindowClasses();
#endif

}  // namespace gpsimport::dialog
