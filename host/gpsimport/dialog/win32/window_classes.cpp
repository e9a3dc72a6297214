// The host's window classes: a dialog class that keeps the system's dialog behaviour on a grey
// face, and a push button class that draws its own face and reports clicks as buttons do.
#include "dialog/window_classes.hpp"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace gpsimport::dialog {

namespace {

// The classic grey of three-dimensional faces, whatever colours the system is set to.
constexpr COLORREF kFaceColour = RGB(192, 192, 192);
// Where a button's text moves while it is held down, as if pressed into the screen.
constexpr int kPressedShift = 1;
// The focus rectangle's distance from a button's edge.
constexpr int kFocusInset = 4;

HBRUSH FaceBrush() {
  static const HBRUSH brush = CreateSolidBrush(kFaceColour);
  return brush;
}

// The dialog: everything as the system's dialog class does it, on the grey face. Static texts,
// the group box and the radio buttons are drawn on the same face.
LRESULT CALLBACK GreyDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(FaceBrush());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), kFaceColour);
      return reinterpret_cast<LRESULT>(FaceBrush());
    default:
      return DefDlgProcA(window, message, wParam, lParam);
  }
}

// A button's state, in its window's extra bytes.
constexpr int kFontSlot = 0;                     // the font the dialog gave it
constexpr int kPressedSlot = sizeof(LONG_PTR);   // non-zero while held down under the mouse
constexpr int kButtonExtraBytes = 2 * sizeof(LONG_PTR);

const char* Face(int id) {
  switch (id) {
    case IDOK: return kOkFace;
    case IDCANCEL: return kCancelFace;
    default: return nullptr;
  }
}

bool Pressed(HWND button) { return GetWindowLongPtrA(button, kPressedSlot) != 0; }

bool IsDefault(HWND button) { return (GetWindowLongPtrA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

void SetPressed(HWND button, bool pressed) {
  if (Pressed(button) == pressed) return;
  SetWindowLongPtrA(button, kPressedSlot, pressed);
  InvalidateRect(button, nullptr, TRUE);
}

// What a click does: the parent hears of it as of any push button's.
void NotifyClicked(HWND button) {
  SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

bool Inside(HWND button, LPARAM position) {
  RECT client;
  GetClientRect(button, &client);
  const POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return PtInRect(&client, point) != 0;
}

void Paint(HWND button) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(button, &paint);
  RECT face;
  GetClientRect(button, &face);
  FillRect(dc, &face, FaceBrush());
  if (IsDefault(button)) {  // the button Enter presses, framed as the system frames it
    FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&face, -1, -1);
  }
  const bool pressed = Pressed(button);
  DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

  char text[64] = "";
  const char* label = Face(GetDlgCtrlID(button));
  if (label == nullptr) {
    GetWindowTextA(button, text, sizeof text);
    label = text;
  }
  RECT area = face;
  if (pressed) OffsetRect(&area, kPressedShift, kPressedShift);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtrA(button, kFontSlot)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawTextA(dc, label, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, previous);
  if (GetFocus() == button) {
    InflateRect(&face, -kFocusInset, -kFocusInset);
    DrawFocusRect(dc, &face);
  }
  EndPaint(button, &paint);
}

// A push button: pressed by the mouse (released over it), by the space bar while it has the
// focus, or by BM_CLICK.
LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // A push button to the dialog manager: the one with the focus becomes the default, which
      // Enter presses, so that Enter on Annulla cancels.
      return DLGC_BUTTON | (IsDefault(button) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE:  // the dialog manager moving the default to or from this button
      SetWindowLongPtrA(button, GWL_STYLE,
                        (GetWindowLongPtrA(button, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK));
      if (lParam) InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      SetWindowLongPtrA(button, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(button, kFontSlot);
    case WM_LBUTTONDOWN:
      SetFocus(button);
      SetCapture(button);
      SetPressed(button, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == button) SetPressed(button, Inside(button, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != button) return 0;
      ReleaseCapture();  // WM_CAPTURECHANGED lifts the button
      if (Inside(button, lParam)) NotifyClicked(button);
      return 0;
    case WM_CAPTURECHANGED:
      SetPressed(button, false);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE) NotifyClicked(button);
      return 0;
    case BM_CLICK:
      NotifyClicked(button);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(button, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole button
    case WM_PAINT:
      Paint(button);
      return 0;
    default:
      return DefWindowProcA(button, message, wParam, lParam);
  }
}

void Register(const WNDCLASSA& windowClass) {
  if (RegisterClassA(&windowClass) == 0) {
    throw std::runtime_error(std::string("cannot register the window class ") + windowClass.lpszClassName +
                             ": error " + std::to_string(GetLastError()));
  }
}

bool RegisterBoth() {
  // Global classes: the plug-in's dialogs are created with the plug-in's module, not ours.
  WNDCLASSA dialog{};
  dialog.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_SAVEBITS;
  dialog.lpfnWndProc = GreyDialogProcedure;
  dialog.cbWndExtra = DLGWINDOWEXTRA;
  dialog.hInstance = GetModuleHandleA(nullptr);
  dialog.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  dialog.hbrBackground = FaceBrush();
  dialog.lpszClassName = kDialogClass;
  Register(dialog);

  WNDCLASSA button{};
  button.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  button.lpfnWndProc = ButtonProcedure;
  button.cbWndExtra = kButtonExtraBytes;
  button.hInstance = GetModuleHandleA(nullptr);
  button.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  button.lpszClassName = kButtonClass;
  Register(button);
  return true;
}

}  // namespace

void RegisterWindowClasses() { [[maybe_unused]] static const bool registered = RegisterBoth(); }

}  // namespace gpsimport::dialog
