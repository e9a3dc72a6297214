// The terminal backend of modal dialogs: draws a dialog template laid out in character cells,
// moves the focus in tab order, and turns keys into what the mouse and keyboard do to a dialog
// on a desktop: a list that drops down, radio buttons in groups, OK by default, Esc to cancel.
#include "terminal_dialog.hpp"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "controls.hpp"
#include "dialog.hpp"
#include "shown_text.hpp"
#include "terminal_layout.hpp"
#include "terminal_type.hpp"

namespace {

constexpr int kEscapeDelayMs = 25;    // Esc alone, not the start of a key's sequence
constexpr int kTypeAheadPauseMs = 1000;  // a pause this long starts a new name prefix
constexpr wint_t kCtrlC = 3;
constexpr wint_t kEscape = 27;
constexpr wint_t kTab = '\t';
constexpr short kFacePair = 1;   // the dialog's grey face
constexpr short kFocusPair = 2;  // the control that has the focus, the list's hot entry

// In the dialog's own language, as its texts and buttons are.
const char kHelpLine[] = "Tab: campo seguente  Frecce: scegli  Spazio: seleziona  Invio: OK  Esc: Annulla";

// Bytes of the file or the template as the terminal shows them, by the rule of every other
// output: character by character, control characters written out visibly, never sent raw. As
// wide characters, which curses encodes in the character set of the locale the session sets;
// how the bytes are read does not depend on that locale.
std::wstring Display(std::string_view bytes) {
  const std::string shown = TerminalText(bytes);  // valid UTF-8, each character one code point
  std::wstring out;
  for (std::string_view rest = shown; !rest.empty();) {
    const ShownCharacter c = NextCharacter(rest);
    out += static_cast<wchar_t>(c.codePoint);
    rest.remove_prefix(c.bytes);
  }
  return out;
}

// The terminal in curses mode for as long as this object lives; signals that end the program
// give the terminal back first, then do what they did before the session: the program's own
// handler (which may tell what became of its work) or the default.
class CursesSession {
public:
  CursesSession(FILE* tty) {
    savedLocale_ = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");  // the terminal's own character set
    // Before curses starts, which would otherwise put its own handlers in for SIGINT and SIGTERM,
    // handlers that end the program with status 1 and not a word.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      previous_[i] = std::signal(kSignals[i], OnSignal);
      if (previous_[i] == SIG_IGN) std::signal(kSignals[i], SIG_IGN);  // as it was asked
    }
    screen_ = newterm(nullptr, tty, tty);
    if (screen_ == nullptr) {
      RestoreSignals();
      return;
    }
    set_escdelay(kEscapeDelayMs);
    raw();  // Ctrl-C arrives as a key and cancels, as Esc does
    noecho();
    keypad(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
      start_color();
      use_default_colors();
      init_pair(kFacePair, COLOR_BLACK, COLOR_WHITE);
      init_pair(kFocusPair, COLOR_WHITE, COLOR_BLUE);
    }
  }
  ~CursesSession() {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
      RestoreSignals();
    }
    std::setlocale(LC_CTYPE, savedLocale_.c_str());
  }
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  bool Started() const { return screen_ != nullptr; }

private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};
  // Blocked while this handler runs, the signal reaches the handler from before the session as
  // soon as it returns.
  static void OnSignal(int sig) {
    endwin();
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      if (kSignals[i] == sig) std::signal(sig, previous_[i]);
    }
    std::raise(sig);
  }
  static void RestoreSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) std::signal(kSignals[i], previous_[i]);
  }

  std::string savedLocale_;
  SCREEN* screen_ = nullptr;
  // What each signal did before; one session at a time has the terminal.
  static inline void (*previous_[std::size(kSignals)])(int) = {};
};

class TerminalDialog {
public:
  TerminalDialog(TDialog& dialog, const DialogTemplate& dlg) : dialog_(dialog), dlg_(dlg), layout_(LayOut(dlg)) {
    for (std::size_t i = 0; i < dlg.itemCount; ++i) {
      controls_.push_back(dynamic_cast<TControl*>(dialog.ChildWithId(dlg.items[i].id)));
      if (Focusable(i)) order_.push_back(i);
    }
  }

  void Run() {
    while (dialog_.IsRunning()) {
      Draw();
      wint_t key;
      const int got = get_wch(&key);
      if (got == ERR) continue;
      Handle(key, got == KEY_CODE_YES);
    }
  }

private:
  // Controls a person can move to: those with a tab stop that are list, button or mark.
  bool Focusable(std::size_t i) const {
    if (!(dlg_.items[i].style & kStyleTabStop)) return false;
    switch (layout_.items[i].kind) {
      case ItemKind::PushButton: return dlg_.items[i].id != -1;
      case ItemKind::ComboBox: return List(i) != nullptr;
      case ItemKind::RadioButton: case ItemKind::CheckBox: return Mark(i) != nullptr;
      default: return false;
    }
  }
  std::size_t Focused() const { return order_.empty() ? dlg_.itemCount : order_[focus_]; }
  TComboBox* List(std::size_t i) const { return dynamic_cast<TComboBox*>(controls_[i]); }
  TCheckBox* Mark(std::size_t i) const { return dynamic_cast<TCheckBox*>(controls_[i]); }

  std::wstring ButtonFace(std::size_t i) const {
    const DialogItemTemplate& t = dlg_.items[i];
    if (t.text[0] != '\0') return Display(t.text);
    const char* face = GetButtonFace(t.className, t.id);
    return face != nullptr ? Display(face) : std::wstring();
  }

  // Entry `index` of the list, as the list shows it: read from the list alone, which may hold
  // a million names that no drawing should copy.
  static std::wstring Entry(const TComboBox& list, int index) {
    std::string entry(static_cast<std::size_t>(std::max(list.GetStringLen(index), 0)) + 1, '\0');
    list.GetString(entry.data(), index);
    return Display(entry.c_str());
  }

  // --- Drawing -------------------------------------------------------------------------

  // How the focus and the list's hot entry stand out: in colour, or reversed on a terminal
  // without colours.
  static attr_t FocusAttributes() { return has_colors() ? COLOR_PAIR(kFocusPair) | A_BOLD : A_REVERSE; }

  // Writes `text` at (y, x), cut to `width` cells.
  static void Put(WINDOW* w, int y, int x, const std::wstring& text, int width) {
    if (width > 0) mvwaddnwstr(w, y, x, text.c_str(), std::min(static_cast<int>(text.size()), width));
  }

  // The dialog in its frame, and the help line below it, fit the screen.
  bool Fits() const { return COLS >= FrameWidth() && LINES >= FrameHeight() + 1; }
  int FrameWidth() const { return layout_.width + 2; }
  int FrameHeight() const { return layout_.height + 2; }

  void Draw() {
    erase();
    if (!Fits()) return AskForRoom();
    const int frameWidth = FrameWidth(), frameHeight = FrameHeight();
    // Centred on the screen, as the template asks; the help line below.
    const int top = std::max(0, (LINES - 1 - frameHeight) / 2), left = (COLS - frameWidth) / 2;
    mvaddnstr(LINES - 1, std::max(0, (COLS - static_cast<int>(sizeof kHelpLine - 1)) / 2), kHelpLine, COLS);
    refresh();
    WINDOW* frame = newwin(frameHeight, frameWidth, top, left);
    wbkgd(frame, COLOR_PAIR(kFacePair));
    box(frame, 0, 0);
    const std::wstring caption = L" " + Display(dlg_.caption) + L" ";
    Put(frame, 0, std::max(1, (frameWidth - static_cast<int>(caption.size())) / 2), caption, frameWidth - 2);
    for (std::size_t i = 0; i < dlg_.itemCount; ++i) DrawItem(frame, i);
    wnoutrefresh(frame);
    if (listOpen_) DrawList(top, left);
    doupdate();
    delwin(frame);
  }

  // In place of a dialog that does not fit: how large the terminal must be, wrapped at blanks to
  // its width and centred; only a screen too short for every line cuts the text.
  void AskForRoom() const {
    const std::string ask = "Enlarge the terminal to at least " + std::to_string(FrameWidth()) + " x " +
                            std::to_string(FrameHeight() + 1) + " to show the dialog (now " + std::to_string(COLS) +
                            " x " + std::to_string(LINES) + "). Esc: Annulla";
    const std::vector<std::string> lines = Wrap(ask, COLS);
    const int shown = std::min(static_cast<int>(lines.size()), LINES);
    const int top = (LINES - shown) / 2;
    for (int n = 0; n < shown; ++n) {
      const std::string& line = lines[static_cast<std::size_t>(n)];
      mvaddnstr(top + n, std::max(0, (COLS - static_cast<int>(line.size())) / 2), line.c_str(), COLS);
    }
    refresh();
  }

  void DrawItem(WINDOW* w, std::size_t i) {
    const LaidOutItem& item = layout_.items[i];
    const DialogItemTemplate& t = dlg_.items[i];
    const int y = item.rect.row + 1, x = item.rect.col + 1, width = std::min(item.rect.width, layout_.width - item.rect.col);
    const bool focused = Focused() == i;
    switch (item.kind) {
      case ItemKind::Static:
        for (std::size_t n = 0; n < item.lines.size(); ++n) {
          const std::wstring line = Display(item.lines[n]);
          const int pad = (t.style & 0x3) == 0x2 ? width - static_cast<int>(line.size())   // SS_RIGHT
                        : (t.style & 0x3) == 0x1 ? (width - static_cast<int>(line.size())) / 2  // SS_CENTER
                        : 0;
          Put(w, y + static_cast<int>(n), x + std::max(pad, 0), line, width);
        }
        break;
      case ItemKind::GroupBox: {
        const int right = std::min(x + item.rect.width - 1, layout_.width);
        const int bottom = y + item.rect.height - 1;
        mvwhline(w, y, x + 1, ACS_HLINE, right - x - 1), mvwhline(w, bottom, x + 1, ACS_HLINE, right - x - 1);
        mvwvline(w, y + 1, x, ACS_VLINE, bottom - y - 1), mvwvline(w, y + 1, right, ACS_VLINE, bottom - y - 1);
        mvwaddch(w, y, x, ACS_ULCORNER), mvwaddch(w, y, right, ACS_URCORNER);
        mvwaddch(w, bottom, x, ACS_LLCORNER), mvwaddch(w, bottom, right, ACS_LRCORNER);
        // The title lies on the frame, between its corners: the layout made the frame wide enough.
        Put(w, y, x + 1, Display(t.text), right - x - 1);
        break;
      }
      case ItemKind::ComboBox: {
        const TComboBox* list = List(i);
        const std::wstring shown =
            list != nullptr && list->GetSelIndex() >= 0 ? Entry(*list, list->GetSelIndex()) : L"";
        if (focused) wattron(w, FocusAttributes());
        mvwhline(w, y, x, ' ', width);
        Put(w, y, x + 1, shown, width - 3);
        if (focused) wattroff(w, FocusAttributes());
        mvwaddch(w, y, x + width - 1, listOpen_ ? '^' : 'v');
        break;
      }
      case ItemKind::RadioButton:
      case ItemKind::CheckBox: {
        const TCheckBox* mark = Mark(i);
        const bool checked = mark != nullptr && mark->GetCheck() == TCheckBox::kChecked;
        const wchar_t* box = item.kind == ItemKind::RadioButton ? (checked ? L"(*) " : L"( ) ")
                                                                : (checked ? L"[x] " : L"[ ] ");
        Put(w, y, x, box, width);
        if (focused) wattron(w, FocusAttributes());
        Put(w, y, x + kMarkWidth, Display(t.text), width - kMarkWidth);
        if (focused) wattroff(w, FocusAttributes());
        break;
      }
      case ItemKind::PushButton: {
        // A frame when the button is tall enough for one, the face centred inside.
        const int h = item.rect.height;
        const int inset = h >= 3 && width >= 3 ? 1 : 0;
        if (inset) {
          WINDOW* button = derwin(w, h, width, y, x);
          if (button != nullptr) box(button, 0, 0), delwin(button);
        }
        const std::wstring face = L" " + ButtonFace(i) + L" ";
        const int room = width - 2 * inset;
        if (focused) wattron(w, FocusAttributes());
        Put(w, y + h / 2, x + inset + std::max(0, (room - static_cast<int>(face.size())) / 2), face, room);
        if (focused) wattroff(w, FocusAttributes());
        break;
      }
      case ItemKind::Other:
        break;
    }
  }

  // The dropped-down list, below its field or, when the screen has no room there, above it.
  void DrawList(int top, int left) {
    const std::size_t i = Focused();
    const TComboBox* list = List(i);
    if (list == nullptr) return;
    const int count = list->GetCount();
    const LaidOutItem& item = layout_.items[i];
    const int fieldY = top + 1 + item.rect.row, x = left + 1 + item.rect.col;
    const int below = LINES - 1 - (fieldY + 1), above = fieldY;
    const int wanted = std::max(1, std::min(item.listRows, count)) + 2;
    const bool down = below >= wanted || below >= above;
    listRows_ = std::max(1, std::min(wanted, down ? below : above) - 2);
    WINDOW* w = newwin(listRows_ + 2, item.rect.width, down ? fieldY + 1 : fieldY - listRows_ - 2, x);
    if (w == nullptr) return;
    wbkgd(w, COLOR_PAIR(kFacePair));
    box(w, 0, 0);
    // The hot entry in view, and no blank rows below the last entry while there are entries above.
    listTop_ = std::clamp(listTop_, std::max(0, hot_ - listRows_ + 1), std::max(0, std::min(hot_, count - listRows_)));
    for (int row = 0; row < listRows_ && listTop_ + row < count; ++row) {
      const int index = listTop_ + row;
      if (index == hot_) wattron(w, FocusAttributes());
      mvwhline(w, row + 1, 1, ' ', item.rect.width - 2);
      Put(w, row + 1, 1, Entry(*list, index), item.rect.width - 2);
      if (index == hot_) wattroff(w, FocusAttributes());
    }
    if (count > listRows_) {  // where the window stands in the list
      const long long span = std::max(1, count - 1);
      mvwaddch(w, 1 + static_cast<int>(static_cast<long long>(hot_) * (listRows_ - 1) / span), item.rect.width - 1,
               ACS_DIAMOND);
    }
    wnoutrefresh(w);
    delwin(w);
  }

  // --- Keys -----------------------------------------------------------------------------

  void Handle(wint_t key, bool isCode) {
    if (isCode && key == KEY_RESIZE) return;  // the next drawing fits the new size
    // While the dialog does not fit, the person sees none of it: Esc and Ctrl-C cancel it, the
    // list open or not, and no other key, typed blind, chooses or confirms anything.
    const bool cancels = !isCode && (key == kCtrlC || (key == kEscape && (!listOpen_ || !Fits())));
    if (cancels) return dialog_.EvCommand(IDCANCEL);
    if (!Fits()) return;
    const std::size_t i = Focused();
    if (i < dlg_.itemCount && layout_.items[i].kind == ItemKind::ComboBox && List(i) != nullptr) {
      if (listOpen_ ? OpenListKey(*List(i), key, isCode) : ListKey(*List(i), key, isCode)) return;
    }
    if (!isCode && key == kTab) return MoveFocus(+1);
    if (isCode && key == KEY_BTAB) return MoveFocus(-1);
    if (i < dlg_.itemCount && ControlKey(i, key, isCode)) return;
    if ((!isCode && (key == '\r' || key == '\n')) || (isCode && key == KEY_ENTER)) dialog_.EvCommand(IDOK);
  }

  // Tab and Shift-Tab, as a desktop dialog moves them: a group of radio buttons is one stop,
  // taken at its checked button, and the arrows move inside it.
  void MoveFocus(int step) {
    if (order_.empty()) return;
    const auto n = static_cast<long>(order_.size());
    const std::size_t from = Focused();
    long at = static_cast<long>(focus_);
    for (long moved = 0; moved < n; ++moved) {
      at = ((at + step) % n + n) % n;
      if (!InOneRadioGroup(order_[static_cast<std::size_t>(at)], from)) break;
    }
    focus_ = static_cast<std::size_t>(at);
    if (layout_.items[order_[focus_]].kind != ItemKind::RadioButton) return;
    for (const std::size_t k : FocusableRadioGroup(order_[focus_])) {
      if (Mark(k)->GetCheck() == TCheckBox::kChecked) {
        focus_ = static_cast<std::size_t>(std::find(order_.begin(), order_.end(), k) - order_.begin());
      }
    }
  }

  // Whether items `a` and `b` are radio buttons of one group.
  bool InOneRadioGroup(std::size_t a, std::size_t b) const {
    if (b >= dlg_.itemCount || layout_.items[a].kind != ItemKind::RadioButton ||
        layout_.items[b].kind != ItemKind::RadioButton) {
      return false;
    }
    const std::vector<std::size_t> group = RadioGroup(dlg_, b);
    return std::find(group.begin(), group.end(), a) != group.end();
  }

  // Keys of a closed list: arrows choose at once, as a drop-down list does; F4, Alt-Down or
  // Space open it; letters choose by the start of a name.
  bool ListKey(TComboBox& list, wint_t key, bool isCode) {
    const int count = list.GetCount();
    if (isCode) {
      const int page = std::max(1, std::min(layout_.items[Focused()].listRows, LINES - 3));
      int to = list.GetSelIndex();
      switch (key) {
        case KEY_UP: to = std::max(0, to - 1); break;
        case KEY_DOWN: to = std::min(count - 1, to + 1); break;
        case KEY_PPAGE: to = std::max(0, to - page); break;
        case KEY_NPAGE: to = std::min(count - 1, to + page); break;
        case KEY_HOME: to = 0; break;
        case KEY_END: to = count - 1; break;
        case KEY_F(4): Open(list); return true;
        default: return false;
      }
      if (count > 0) list.SetSelIndex(to);
      return true;
    }
    if (key == ' ') return Open(list), true;
    if (key == kEscape) return false;
    return TypeAhead(list, key, [&](int index) { list.SetSelIndex(index); });
  }

  // Keys of the open list: arrows move the hot entry, Enter or Space choose it, Esc closes
  // the list without choosing, Tab chooses and moves on.
  bool OpenListKey(TComboBox& list, wint_t key, bool isCode) {
    const int count = list.GetCount();
    if (isCode) {
      switch (key) {
        case KEY_UP: hot_ = std::max(0, hot_ - 1); break;
        case KEY_DOWN: hot_ = std::min(count - 1, hot_ + 1); break;
        case KEY_PPAGE: hot_ = std::max(0, hot_ - listRows_); break;
        case KEY_NPAGE: hot_ = std::min(count - 1, hot_ + listRows_); break;
        case KEY_HOME: hot_ = 0; break;
        case KEY_END: hot_ = count - 1; break;
        case KEY_ENTER: case KEY_F(4): Choose(list); break;
        case KEY_BTAB: Choose(list); return false;
        default: break;
      }
      hot_ = std::max(hot_, 0);
      return true;
    }
    if (key == '\r' || key == '\n' || key == ' ') return Choose(list), true;
    if (key == kEscape) return listOpen_ = false, true;
    if (key == kTab) return Choose(list), false;
    TypeAhead(list, key, [&](int index) { hot_ = index; });
    return true;
  }

  void Open(const TComboBox& list) {
    listOpen_ = true;
    hot_ = std::max(list.GetSelIndex(), 0);
    listTop_ = hot_;
  }
  void Choose(TComboBox& list) {
    if (list.GetCount() > 0) list.SetSelIndex(hot_);
    listOpen_ = false;
  }

  // Letters typed within a short time form a prefix; the first name from the current one on
  // that starts with it, letter case aside, is chosen. A single letter typed again moves on
  // to the next name with that letter, as lists do.
  template <class ChooseFn>
  bool TypeAhead(const TComboBox& list, wint_t key, ChooseFn choose) {
    if (key < 0x20 || key == 0x7F) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastTyped_ > std::chrono::milliseconds(kTypeAheadPauseMs)) typed_.clear();
    lastTyped_ = now;
    typed_ += static_cast<wchar_t>(key);
    const int count = list.GetCount();
    if (count == 0) return true;
    const int current = listOpen_ ? hot_ : std::max(list.GetSelIndex(), 0);
    const int start = typed_.size() == 1 ? current + 1 : current;
    for (int n = 0; n < count; ++n) {
      const int index = (start + n) % count;
      const std::wstring name = Entry(list, index);
      if (name.size() >= typed_.size() &&
          std::equal(typed_.begin(), typed_.end(), name.begin(),
                     [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); })) {
        choose(index);
        return true;
      }
    }
    return true;
  }

  // Keys of a button or mark: Space presses it, Enter presses a push button; an arrow on a
  // radio button moves to the next control of its group, as the desktop's dialog manager does,
  // the group's ends joined: a radio button there is checked; another control (the group box
  // that starts the reference's group, ahead of its buttons) shows no focus and checks nothing,
  // so the arrow leaves the buttons as they are.
  bool ControlKey(std::size_t i, wint_t key, bool isCode) {
    const ItemKind kind = layout_.items[i].kind;
    const bool space = !isCode && key == ' ';
    const bool enter = (!isCode && (key == '\r' || key == '\n')) || (isCode && key == KEY_ENTER);
    if (kind == ItemKind::PushButton && (space || enter)) return dialog_.EvCommand(static_cast<unsigned>(dlg_.items[i].id)), true;
    if ((kind == ItemKind::RadioButton || kind == ItemKind::CheckBox) && space) return Mark(i)->Click(), true;
    if (kind == ItemKind::RadioButton && isCode &&
        (key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT)) {
      const bool forward = key == KEY_DOWN || key == KEY_RIGHT;
      const std::vector<std::size_t> group = Group(dlg_, i);
      const auto at = std::find(group.begin(), group.end(), i) - group.begin();
      const auto n = static_cast<long>(group.size());
      const std::size_t next = group[static_cast<std::size_t>(((at + (forward ? 1 : -1)) % n + n) % n)];
      if (layout_.items[next].kind != ItemKind::RadioButton || !Focusable(next)) return true;
      focus_ = static_cast<std::size_t>(std::find(order_.begin(), order_.end(), next) - order_.begin());
      Mark(next)->Click();
      return true;
    }
    return false;
  }

  // The focusable radio buttons of the group of item `i`, in template order.
  std::vector<std::size_t> FocusableRadioGroup(std::size_t i) const {
    std::vector<std::size_t> group;
    for (const std::size_t k : RadioGroup(dlg_, i)) {
      if (Focusable(k)) group.push_back(k);
    }
    return group;
  }

  TDialog& dialog_;
  const DialogTemplate& dlg_;
  DialogLayout layout_;
  std::vector<TControl*> controls_;  // the control object of each item, where there is one
  std::vector<std::size_t> order_;   // items that take the focus, in tab order
  std::size_t focus_ = 0;            // into order_; the first, the list here, when it opens
  bool listOpen_ = false;
  int hot_ = 0, listTop_ = 0, listRows_ = 1;
  std::wstring typed_;
  std::chrono::steady_clock::time_point lastTyped_{};
};

// The terminal the program was started from, for reading keys and drawing, whatever the
// standard output has been sent to.
struct Tty {
  FILE* file = std::fopen("/dev/tty", "r+");
  ~Tty() {
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

DialogTerminal CheckDialogTerminal() {
  // A person answers at the terminal the program was started from.
  if (!isatty(STDIN_FILENO)) return DialogTerminal::Missing;
  const Tty tty;
  if (tty.file == nullptr) return DialogTerminal::Missing;
  const char* type = std::getenv("TERM");  // what curses draws for
  if (type == nullptr || *type == '\0') return DialogTerminal::TypeNotSet;
  return JudgeTerminalType(type, fileno(tty.file));
}

void RunOnTerminal(TDialog& dialog) {
  const DialogTemplate* dlg = dialog.GetTemplate();
  Tty tty;
  if (dlg == nullptr || tty.file == nullptr) return;
  CursesSession session(tty.file);
  if (session.Started()) TerminalDialog(dialog, *dlg).Run();
}
