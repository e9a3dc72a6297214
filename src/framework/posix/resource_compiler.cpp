// The framework's resource compiler for systems without one: turns the dialogs of a resource
// script, after the C preprocessor, into a C++ source that defines the module's ResourceDirectory.
//
//   resource_compiler SCRIPT.i OUTPUT.cpp
//
// It reads DIALOG and DIALOGEX statements with STYLE, EXSTYLE, CLASS, CAPTION and FONT and
// generic CONTROL items, as the Windows resource compiler does, and refuses anything else.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One CONTROL statement as the parser reads it. Write emits its fields in this order, as one
// DialogItemTemplate initializer.
struct Item {
  std::string className, text;
  long id = 0;
  std::uint32_t style = 0;
  long x = 0, y = 0, cx = 0, cy = 0;
};

// One DIALOG or DIALOGEX statement, with its items in script order. Write names its item array
// after `id`, and main rejects repeated ids.
struct Dialog {
  long id = 0;
  std::uint32_t style = 0, exStyle = 0;
  std::string className, caption, fontName;
  long fontPointSize = 0;
  long x = 0, y = 0, cx = 0, cy = 0;
  std::vector<Item> items;
};

// A script position, as the preprocessor's line markers tell it, for error messages.
struct Where {
  std::string file;
  long line = 1;
};

// The message starts with the script position, for example "dlg.rc:12: expected ','". main prints
// it after the program name.
class Error : public std::runtime_error {
public:
  Error(const Where& at, const std::string& what)
      : std::runtime_error(at.file + ":" + std::to_string(at.line) + ": " + what) {}
};

enum class Kind { Word, Number, String, Punct, End };

// `at` is where the token starts. Next records it after skipping blanks, so errors point at the
// token itself.
struct Token {
  Kind kind;
  std::string text;  // a word, a string's contents, or one punctuation character
  long number = 0;
  Where at;
};

// Cuts the whole preprocessed script into tokens. `i_` indexes into `s_`, and `at_` follows `i_`
// through line feeds and line markers.
class Lexer {
public:
  Lexer(std::string text, std::string file) : s_(std::move(text)) { at_.file = std::move(file); }

  Token Next() {
    SkipSpace();
    Token t{Kind::End, {}, 0, at_};
    if (i_ >= s_.size()) return t;
    const char c = s_[i_];
    if (c == '"') return String(t);
    if (std::isdigit(static_cast<unsigned char>(c))) return Number(t);
    // Anything that is not a string, number or word becomes one punctuation token. '-', '|', '(',
    // ',' and '{' reach the parser this way.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) t.text += s_[i_++];
      t.kind = Kind::Word;
      return t;
    }
    t.kind = Kind::Punct;
    t.text = std::string(1, c);
    ++i_;
    return t;
  }

private:
  // Blanks, comments and the preprocessor's line markers (# LINE "FILE" ...).
  void SkipSpace() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++at_.line, ++i_;
        // A '#' counts as a line marker only at the start of a line; elsewhere it is punctuation.
        if (i_ < s_.size() && s_[i_] == '#') LineMarker();
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
      } else if (s_.compare(i_, 2, "//") == 0) {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (i_ == 0 && c == '#') {
        LineMarker();
      } else {
        return;
      }
    }
  }

  // For `# 12 "dlg.rc" 2`, the line becomes 11 and the file dlg.rc, with the quotes stripped; the
  // line feed that follows raises the line to 12. Without a number the marker is skipped and the
  // position kept.
  void LineMarker() {
    const std::size_t end = s_.find('\n', i_);
    std::istringstream marker(s_.substr(i_ + 1, end - i_ - 1));
    long line;
    std::string file;
    if (marker >> line) {
      at_.line = line - 1;  // the marker's own line feed comes next
      if (marker >> file && file.size() >= 2) at_.file = file.substr(1, file.size() - 2);
    }
    i_ = end == std::string::npos ? s_.size() : end;
  }

  Token String(Token t) {
    ++i_;
    for (;;) {
      if (i_ >= s_.size() || s_[i_] == '\n') throw Error(t.at, "string not closed on its line");
      const char c = s_[i_++];
      if (c == '"') {
        if (i_ < s_.size() && s_[i_] == '"') {  // "" stands for one quote
          t.text += '"', ++i_;
          continue;
        }
        break;
      }
      if (c == '\\') {
        if (i_ >= s_.size()) throw Error(t.at, "string not closed");
        const char e = s_[i_++];
        if (e == 'n') t.text += '\n';
        else if (e == 't') t.text += '\t';
        else if (e == '\\' || e == '"') t.text += e;
        else throw Error(t.at, std::string("unknown escape \\") + e);
        continue;
      }
      t.text += c;
    }
    t.kind = Kind::String;
    return t;
  }

  Token Number(Token t) {
    std::size_t used = 0;
    // Base 0 reads decimal, 0x hexadecimal and leading-0 octal. Twenty-four characters hold any
    // such number up to 32 bits, and `used` tells where it ended.
    const unsigned long long v = std::stoull(s_.substr(i_, 24), &used, 0);
    i_ += used;
    while (i_ < s_.size() && (s_[i_] == 'L' || s_[i_] == 'l' || s_[i_] == 'U' || s_[i_] == 'u')) ++i_;
    if (v > 0xFFFFFFFFull) throw Error(t.at, "number out of range");
    t.kind = Kind::Number;
    t.number = static_cast<long>(v);
    return t;
  }

  std::string s_;
  std::size_t i_ = 0;
  Where at_;
};

// Reads with one token of lookahead in `t_`. The constructor fetches the first token, so `t_`
// always holds the next unread token.
class Parser {
public:
  explicit Parser(Lexer& lexer) : lex_(lexer) { Advance(); }

  std::vector<Dialog> Script() {
    std::vector<Dialog> dialogs;
    while (t_.kind != Kind::End) dialogs.push_back(DialogStatement());
    return dialogs;
  }

private:
  void Advance() { t_ = lex_.Next(); }
  bool IsWord(const char* w) const { return t_.kind == Kind::Word && t_.text == w; }
  bool IsPunct(char c) const { return t_.kind == Kind::Punct && t_.text[0] == c; }

  void Expect(char c) {
    if (!IsPunct(c)) throw Error(t_.at, std::string("expected '") + c + "'");
    Advance();
  }

  // Accepts one pair of parentheses around a number and one leading minus. For example, "(-1)"
  // gives -1.
  long Number() {
    if (IsPunct('(')) {
      Advance();
      const long v = Number();
      Expect(')');
      return v;
    }
    const bool negative = IsPunct('-');
    if (negative) Advance();
    if (t_.kind != Kind::Number) throw Error(t_.at, "expected a number");
    const long v = t_.number;
    Advance();
    return negative ? -v : v;
  }

  // A coordinate or size: dialog units fit 16 bits.
  long Unit() {
    const Where at = t_.at;
    const long v = Number();
    if (v < -32768 || v > 32767) throw Error(at, "value outside 16 bits");
    return v;
  }

  // A style: numbers joined by '|'.
  std::uint32_t Style() {
    std::uint32_t v = static_cast<std::uint32_t>(Number());
    while (IsPunct('|')) {
      Advance();
      v |= static_cast<std::uint32_t>(Number());
    }
    return v;
  }

  std::string String() {
    if (t_.kind != Kind::String) throw Error(t_.at, "expected a quoted text");
    std::string s = t_.text;
    Advance();
    return s;
  }

  // The order is fixed: id, keyword, the four sizes, then optional statements in any order. A
  // repeated optional statement overwrites the earlier one. BEGIN and '{', and END and '}', are
  // interchangeable.
  Dialog DialogStatement() {
    Dialog d;
    const Where at = t_.at;
    d.id = Number();
    if (d.id < 1 || d.id > 0xFFFF) throw Error(at, "resource id outside 1..65535");
    const bool extended = IsWord("DIALOGEX");
    if (!extended && !IsWord("DIALOG")) throw Error(t_.at, "only DIALOG and DIALOGEX resources are supported");
    Advance();
    d.x = Unit(), Expect(','), d.y = Unit(), Expect(','), d.cx = Unit(), Expect(','), d.cy = Unit();
    if (extended && IsPunct(',')) Advance(), Number();  // help id, which no one here reads
    for (;;) {
      if (IsWord("STYLE")) Advance(), d.style = Style();
      else if (IsWord("EXSTYLE")) Advance(), d.exStyle = Style();
      else if (IsWord("CLASS")) Advance(), d.className = String();
      else if (IsWord("CAPTION")) Advance(), d.caption = String();
      else if (IsWord("FONT")) Advance(), d.fontPointSize = Number(), Expect(','), d.fontName = String();
      else break;
    }
    if (IsWord("BEGIN") || IsPunct('{')) Advance();
    else throw Error(t_.at, "expected BEGIN or '{'");
    while (!IsWord("END") && !IsPunct('}')) d.items.push_back(Control());
    // Consumes END or '}', so the loop in Script starts at the next dialog's id.
    Advance();
    return d;
  }

  // The order is text, id, class, style, x, y, cx, cy, all required. An id of -1 is accepted.
  Item Control() {
    if (!IsWord("CONTROL")) throw Error(t_.at, "expected CONTROL, END or '}'");
    Advance();
    Item c;
    c.text = String(), Expect(',');
    const Where at = t_.at;
    c.id = Number(), Expect(',');
    if (c.id < -1 || c.id > 0xFFFF) throw Error(at, "control id outside -1..65535");
    c.className = String(), Expect(',');
    c.style = Style(), Expect(',');
    c.x = Unit(), Expect(','), c.y = Unit(), Expect(','), c.cx = Unit(), Expect(','), c.cy = Unit();
    return c;
  }

  Lexer& lex_;
  Token t_;
};

// A C++ string literal holding exactly `s`: bytes other than plain letters, digits and
// blanks are written as octal escapes.
std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (const unsigned char c : s) {
    if (std::isalnum(c) || c == ' ' || c == '-' || c == ':' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}

// For example, 0x50010000 becomes "0x50010000u". The suffix keeps values above the int range
// unsigned in the generated source.
std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08Xu", v);
  return buf;
}

// Item arrays come first because kDialogs refers to them. A dialog without items gets nullptr,
// since C++ allows no empty array. Unique ids keep the kItems names apart. C linkage and default
// visibility let the symbol be found by its plain name once the library is built.
void Write(std::ostream& out, const std::vector<Dialog>& dialogs, const std::string& source) {
  out << "// Generated from " << source << " by the framework's resource compiler: edit the script.\n"
      << "#include \"resource.hpp\"\n\nnamespace {\n";
  for (const Dialog& d : dialogs) {
    if (d.items.empty()) continue;
    out << "const DialogItemTemplate kItems" << d.id << "[] = {\n";
    for (const Item& c : d.items) {
      out << "  {" << Literal(c.className) << ", " << c.id << ", " << Literal(c.text) << ", " << Hex(c.style)
          << ", " << c.x << ", " << c.y << ", " << c.cx << ", " << c.cy << "},\n";
    }
    out << "};\n";
  }
  out << "const DialogTemplate kDialogs[] = {\n";
  for (const Dialog& d : dialogs) {
    out << "  {" << d.id << ", " << Hex(d.style) << ", " << Hex(d.exStyle) << ", " << Literal(d.className) << ", "
        << Literal(d.caption) << ", " << d.fontPointSize << ", " << Literal(d.fontName) << ", " << d.x << ", "
        << d.y << ", " << d.cx << ", " << d.cy << ", " << (d.items.empty() ? "nullptr" : "kItems" + std::to_string(d.id))
        << ", " << d.items.size() << "},\n";
  }
  out << "};\n}  // namespace\n\n"
      << "extern \"C\" __attribute__((visibility(\"default\"))) const ResourceDirectory ModuleResources = {kDialogs, "
      << dialogs.size() << "};\n";
}

}  // namespace

// Exits with 2 on wrong usage and with 1 on any other failure.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: resource_compiler SCRIPT.i OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "resource_compiler: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The output is built in memory before the file is opened, so a script error never leaves a
  // half-written source.
  try {
    Lexer lexer(text.str(), argv[1]);
    const std::vector<Dialog> dialogs = Parser(lexer).Script();
    if (dialogs.empty()) throw std::runtime_error(std::string(argv[1]) + ": no dialog in the script");
    // Each dialog is compared with all those before it, so the first repeated id found is
    // reported.
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (dialogs[i].id == dialogs[j].id) {
          throw std::runtime_error(std::string(argv[1]) + ": dialog " + std::to_string(dialogs[i].id) + " defined twice");
        }
      }
    }
    std::ostringstream generated;
    Write(generated, dialogs, argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    out << generated.str();
    // flush fails on an output file that could not be opened as well as on a failed write.
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "resource_compiler: " << e.what() << "\n";
    // This runs on every failure, so it also deletes an output left by an earlier run rather than
    // let a build use it.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
