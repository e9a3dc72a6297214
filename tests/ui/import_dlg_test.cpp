// The import settings dialog: its template as the plug-in carries it, how it opens, and what
// OK and Annulla leave in the caller's transfer buffer; on Windows, the system's own dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "import_dlg.hpp"
#include "module.hpp"
#if defined(_WIN32)
#include <sstream>
#include <vector>

#include "dialog/window_classes.hpp"
#include "dialog_keys.hpp"
using namespace gpsimport::dialog;
#endif

namespace {

TEST(ImportDlgTemplate, IsLaidOutAsTheDialogIsDrawn) {
  TModule module(PLUGIN_MODULE, true, true);
  const DialogTemplate* dlg = module.FindDialog(IDD_IMPORT_SETTINGS);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->style, 0x90CB28C4u);
  EXPECT_EQ(dlg->exStyle, 0u);
  // Window class names are compared without regard to letter case; Windows' resource compiler
  // writes them in capitals.
  EXPECT_STRCASEEQ(dlg->className, "bordlg_gray");
  EXPECT_STREQ(dlg->caption, "-- Impostazioni import --");
  EXPECT_EQ(dlg->fontPointSize, 8);
  EXPECT_STREQ(dlg->fontName, "MS Sans Serif");
  EXPECT_EQ(std::make_tuple(dlg->x, dlg->y, dlg->cx, dlg->cy), std::make_tuple(162, 113, 291, 78));

  struct Item {
    const char* className;
    int id;
    const char* text;
    std::uint32_t style;
    int x, y, cx, cy;
  };
  const Item expected[] = {
      {"Static", -1, " Scegli il punto sul quale definire la stazione GPS: ", 0x50000002, 6, 12, 166, 12},
      {"ComboBox", 15001, "", 0x50210003, 181, 12, 95, 248},
      {"BorBtn", 1, "", 0x50010000, 177, 40, 43, 25},
      {"BorBtn", 2, "", 0x50010000, 234, 40, 43, 25},
      {"Button", -1, "Calcola i delta X-Y-Z delle baseline riferiti a: ", 0x50020007, 12, 28, 144, 40},
      {"Button", 15003, "centro di fase", 0x50010009, 89, 41, 59, 16},
      {"Button", 15002, "punto a terra", 0x50010009, 24, 41, 59, 16},
  };
  ASSERT_EQ(dlg->itemCount, std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DialogItemTemplate& got = dlg->items[i];
    const Item& want = expected[i];
    SCOPED_TRACE("control " + std::to_string(i + 1));
    EXPECT_STRCASEEQ(got.className, want.className);
    EXPECT_EQ(got.id, want.id);
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(std::make_tuple(got.x, got.y, got.cx, got.cy), std::make_tuple(want.x, want.y, want.cx, want.cy));
  }
}

class ImportDlgTest : public testing::Test {
protected:
  void SetUp() override {
#if defined(_WIN32)
    RegisterWindowClasses();  // as the host does: the template names its classes
#endif
    for (const char* name : {"BASE", "101", "102"}) data.names.AddString(name);
    data.names.Select(0);
  }
  void TearDown() override { SetModalResponder(nullptr); }

  // Runs the dialog as the import does, answered by `answer`.
  int Run(const std::function<void(TDialog&)>& answer) {
    ImportDlg dialog(&parent, &data, IDD_IMPORT_SETTINGS, &module);
    SetModalResponder(answer);
    const int result = dialog.Execute();
    SetModalResponder(nullptr);
    return result;
  }

  static TComboBox& List(TDialog& d) { return dynamic_cast<TComboBox&>(*d.ChildWithId(IDC_STATION_NAME)); }
  static TCheckBox& Radio(TDialog& d, int id) { return dynamic_cast<TCheckBox&>(*d.ChildWithId(id)); }

  TModule module{PLUGIN_MODULE, true, true};
  TWindow parent{nullptr, "grid"};
  ImportData data;
};

TEST_F(ImportDlgTest, OpensOnTheFirstNameWithTheGroundPointChecked) {
  const int result = Run([](TDialog& d) {
    EXPECT_EQ(List(d).GetCount(), 3);
    EXPECT_EQ(List(d).GetSelIndex(), 0);
    EXPECT_EQ(Radio(d, IDC_GROUND_POINT).GetCheck(), 1u);
    EXPECT_EQ(Radio(d, IDC_PHASE_CENTRE).GetCheck(), 0u);
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(data.names.GetSelIndex(), 0);
  EXPECT_EQ(data.groundPointWord, 1);
  EXPECT_EQ(data.phaseCentreWord, 0);
}

TEST_F(ImportDlgTest, OkCopiesTheNameAndThePhaseCentreChoice) {
  const int result = Run([](TDialog& d) {
    List(d).SetSelIndex(2);
    Radio(d, IDC_PHASE_CENTRE).Click();
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  char chosen[16];
  data.names.GetSelString(chosen, sizeof chosen);
  EXPECT_STREQ(chosen, "102");
  EXPECT_EQ(data.groundPointWord, 0);
  EXPECT_EQ(data.phaseCentreWord, 1);
}

TEST_F(ImportDlgTest, AnnullaLeavesTheCallersDataAsItWas) {
  const int result = Run([](TDialog& d) {
    List(d).SetSelIndex(1);
    Radio(d, IDC_PHASE_CENTRE).Click();
    d.EvCommand(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(data.names.GetSelIndex(), 0);
  EXPECT_EQ(data.groundPointWord, 1);
  EXPECT_EQ(data.phaseCentreWord, 0);
}

TEST_F(ImportDlgTest, AnEmptyListCanBeConfirmed) {
  ImportData empty;
  empty.names.Select(0);
  ImportDlg dialog(&parent, &empty, IDD_IMPORT_SETTINGS, &module);
  SetModalResponder([](TDialog& d) {
    EXPECT_EQ(List(d).GetCount(), 0);
    d.EvCommand(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  char chosen[16] = "x";
  EXPECT_EQ(empty.names.GetSelString(chosen, sizeof chosen), -1);
  EXPECT_STREQ(chosen, "");
}

#if defined(_WIN32)
std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

TEST_F(ImportDlgTest, IsTheSystemsDialogMadeFromResource15000WithTheHostsClasses) {
  HWND window = nullptr;
  Run([&window](TDialog& d) {
    window = d.GetHandle();
    ASSERT_TRUE(IsWindow(window));
    char caption[64] = "";
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "-- Impostazioni import --");
    EXPECT_EQ(ClassOf(window), kDialogClass);
    EXPECT_EQ(ClassOf(GetDlgItem(window, IDOK)), kButtonClass);
    EXPECT_EQ(ClassOf(GetDlgItem(window, IDCANCEL)), kButtonClass);
    const HWND list = GetDlgItem(window, IDC_STATION_NAME);
    EXPECT_EQ(ClassOf(list), "ComboBox");
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(GetDlgItem(window, IDC_GROUND_POINT), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(GetDlgItem(window, IDC_PHASE_CENTRE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    d.EvCommand(IDCANCEL);
  });
  EXPECT_FALSE(IsWindow(window));
}

// A person's input, posted to the running dialog as the system would deliver it.
void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  ASSERT_TRUE(PostMessageA(window, message, wParam, lParam));
}

TEST_F(ImportDlgTest, EndedByTheButtonsOrTheKeysOkCopiesBackAndTheRestCopiesNothing) {
  struct Ending {
    const char* how;
    void (*end)(HWND dialog);
    int result;
  };
  const Ending kEndings[] = {
      {"OK clicked", [](HWND d) { Post(GetDlgItem(d, IDOK), BM_CLICK); }, IDOK},
      {"Enter", [](HWND d) { Post(d, WM_KEYDOWN, VK_RETURN); }, IDOK},
      {"Annulla clicked", [](HWND d) { Post(GetDlgItem(d, IDCANCEL), BM_CLICK); }, IDCANCEL},
      {"Escape", [](HWND d) { Post(d, WM_KEYDOWN, VK_ESCAPE); }, IDCANCEL},
      {"the close box", [](HWND d) { Post(d, WM_SYSCOMMAND, SC_CLOSE); }, IDCANCEL},
  };
  for (const Ending& ending : kEndings) {
    SCOPED_TRACE(ending.how);
    data.names.Select(0);
    data.groundPointWord = 1;
    data.phaseCentreWord = 0;
    const int result = Run([&ending](TDialog& d) {
      // The last name picked from the list, and "centro di fase" clicked.
      const HWND list = GetDlgItem(d.GetHandle(), IDC_STATION_NAME);
      Post(list, CB_SETCURSEL, 2);
      Post(d.GetHandle(), WM_COMMAND, MAKEWPARAM(IDC_STATION_NAME, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      Post(GetDlgItem(d.GetHandle(), IDC_PHASE_CENTRE), BM_CLICK);
      ending.end(d.GetHandle());
    });
    EXPECT_EQ(result, ending.result);
    const bool copied = ending.result == IDOK;
    EXPECT_EQ(data.names.GetSelIndex(), copied ? 2 : 0);
    EXPECT_EQ(data.groundPointWord, copied ? 0 : 1);
    EXPECT_EQ(data.phaseCentreWord, copied ? 1 : 0);
  }
}

// Types keys into the running dialog one at a time, as a person's keystrokes arrive: each as
// WM_KEYDOWN and WM_KEYUP posted to the window that has the focus when it is typed, taken by the
// dialog's own modal loop, so that IsDialogMessage moves the focus on Tab and the arrows, and the
// loop's TranslateMessage makes the WM_CHAR of a key that the dialog manager leaves to the control.
// The next key goes once the thread's queue holds no keyboard message. Shift is held for
// Shift-Tab by the thread's keyboard state, which IsDialogMessage reads through GetKeyState.
// SendInput is not used: it types into whatever window X gives the keyboard to, which on a
// screen without a window manager need not be the dialog.
class Typist {
public:
  explicit Typist(const std::string& keys) {
    std::istringstream in(keys);
    for (std::string key; in >> key;) keys_.push_back(key);
    static const ATOM windowClass = [] {
      WNDCLASSA c{};
      c.lpfnWndProc = Procedure;
      c.hInstance = GetModuleHandleA(nullptr);
      c.lpszClassName = "import_dlg_test.Typist";
      return RegisterClassA(&c);
    }();
    window_ = CreateWindowExA(0, MAKEINTATOM(windowClass), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  // Stale messages of a finished run, posted to this window, go with it; Shift is let go.
  ~Typist() {
    DestroyWindow(window_);
    HoldShift(false);
  }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  // Called from the dialog's responder: the first key goes once the dialog has the focus.
  void Start(HWND dialog) {
    dialog_ = dialog;
    PostMessageA(window_, kTypeNext, 0, 0);
  }
  // The keys not typed: the dialog ended before them.
  std::size_t Untyped() const { return keys_.size() - typed_; }

private:
  static constexpr UINT kTypeNext = WM_APP;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* typist = reinterpret_cast<Typist*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != kTypeNext || typist == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    typist->TypeNext();
    return 0;
  }

  void TypeNext() {
    if (MSG waiting; PeekMessageA(&waiting, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
      PostMessageA(window_, kTypeNext, 0, 0);  // the last key is still being handled
      return;
    }
    if (typed_ == keys_.size()) return;
    // Wine takes the X server's word on which window is active, and an earlier dialog's going
    // can deactivate this one after it has opened; a person would click on it again, which
    // gives the focus back to the control that had it.
    if (GetActiveWindow() != dialog_ || GetFocus() == nullptr) {
      SetActiveWindow(dialog_);
      PostMessageA(window_, kTypeNext, 0, 0);
      return;
    }
    const std::string& name = keys_[typed_++];
    const bool shift = name == "BTab";
    HoldShift(shift);
    const UINT key = VirtualKey(shift ? "Tab" : name);
    const UINT scanCode = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    const HWND focus = GetFocus();
    const LPARAM down = 1 | static_cast<LPARAM>(scanCode) << 16;
    constexpr LPARAM kReleased = static_cast<LPARAM>(0xC0000000u);  // was down, is being released
    PostMessageA(focus, WM_KEYDOWN, key, down);
    PostMessageA(focus, WM_KEYUP, key, down | kReleased);
    PostMessageA(window_, kTypeNext, 0, 0);
  }

  static void HoldShift(bool held) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = state[VK_LSHIFT] = held ? 0x80 : 0;
    SetKeyboardState(state);
  }

  static UINT VirtualKey(const std::string& name) {
    const struct {
      const char* name;
      UINT key;
    } kKeys[] = {{"Tab", VK_TAB},    {"Left", VK_LEFT},   {"Right", VK_RIGHT},  {"Up", VK_UP},
                 {"Down", VK_DOWN},  {"Space", VK_SPACE}, {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}};
    for (const auto& k : kKeys) {
      if (name == k.name) return k.key;
    }
    ADD_FAILURE() << "no such key in the table's notation: " << name;
    return 0;
  }

  std::vector<std::string> keys_;
  std::size_t typed_ = 0;
  HWND window_;
  HWND dialog_ = nullptr;
};

// The keys of the terminal dialog's table, typed into the system's dialog, end it alike.
TEST_F(ImportDlgTest, KeysTypedGiveWhatTheyGiveOnTheTerminal) {
  using namespace dialog_keys;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    ImportData typedInto;
    for (const char* name : kNames) typedInto.names.AddString(name);
    typedInto.names.Select(0);
    Typist typist(c.keys);
    ImportDlg dialog(&parent, &typedInto, IDD_IMPORT_SETTINGS, &module);
    SetModalResponder([&typist](TDialog& d) { typist.Start(d.GetHandle()); });
    const int result = dialog.Execute();
    SetModalResponder(nullptr);
    EXPECT_EQ(typist.Untyped(), 0u) << "the dialog ended before the last key";
    ASSERT_EQ(result, c.ending == Ending::Ok ? IDOK : IDCANCEL);
    if (c.ending == Ending::Ok) {
      char chosen[16] = "";
      typedInto.names.GetSelString(chosen, sizeof chosen);
      EXPECT_STREQ(chosen, c.station);
      EXPECT_EQ(typedInto.phaseCentreWord, c.reference == Reference::PhaseCentre ? 1 : 0);
      EXPECT_EQ(typedInto.groundPointWord, c.reference == Reference::GroundPoint ? 1 : 0);
    }
  }
}
#endif

TEST(ImportDataTest, AssignmentCopiesTheChecksOnly) {
  ImportData a, b;
  a.names.AddString("A");
  b.groundPointWord = 0;
  b.phaseCentreWord = 1;
  a = b;
  EXPECT_EQ(a.groundPointWord, 0);
  EXPECT_EQ(a.phaseCentreWord, 1);
  EXPECT_EQ(a.names.GetStrings().Count(), 1u);
  const ImportData& self = a;  // self-assignment, as it arises through a reference
  a = self;
  EXPECT_EQ(a.phaseCentreWord, 1);
}

}  // namespace
