// TModule on Windows: a library loaded with LoadLibraryA. Its dialog templates are read from the
// binary DIALOG resources that the resource compiler put into it, into the framework's structs.
#include "module.hpp"

#include <cstdint>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <system_error>

namespace {

// DS_SETFONT, and DS_SHELLFONT which includes it: the template names a font after its caption.
constexpr std::uint32_t kStyleSetFont = 0x00000040;
// The first two words of an extended template (DLGTEMPLATEEX): its version, 1, and 0xFFFF.
constexpr std::uint16_t kExtendedVersion = 1;
constexpr std::uint16_t kNumberMark = 0xFFFF;  // a number follows instead of a name

// The system's control classes, which a template gives by number.
const char* SystemClassName(std::uint16_t number) {
  switch (number) {
    case 0x0080: return "Button";
    case 0x0081: return "Edit";
    case 0x0082: return "Static";
    case 0x0083: return "ListBox";
    case 0x0084: return "ScrollBar";
    case 0x0085: return "ComboBox";
    default: return nullptr;
  }
}

// A zero-terminated UTF-16 text in the system's code page, as the framework's structs hold
// texts: the resource compiler turned the script's texts into UTF-16 from such a code page.
std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow.data(), size, nullptr, nullptr);
  narrow.pop_back();  // the terminator
  return narrow;
}

// Reads a binary template front to back; a read past the resource's end fails the whole read.
class TemplateReader {
public:
  TemplateReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  bool Failed() const { return failed_; }

  std::uint16_t Word() { return Take<std::uint16_t>(); }
  std::uint32_t Dword() { return Take<std::uint32_t>(); }
  std::int16_t Short() { return Take<std::int16_t>(); }
  void Skip(std::size_t bytes) {
    if (bytes > size_ - at_) failed_ = true;
    else at_ += bytes;
  }
  // Each control starts on a four-byte boundary.
  void AlignToDword() { Skip((4 - at_ % 4) % 4); }

  std::string Text() {
    std::wstring text;
    for (wchar_t c; !failed_ && (c = static_cast<wchar_t>(Word())) != L'\0';) text += c;
    return Narrow(text);
  }

  // A name or a number: an empty text, a zero-terminated text, or 0xFFFF and the number.
  struct NameOrNumber {
    std::string name;
    std::optional<std::uint16_t> number;
  };
  NameOrNumber ReadNameOrNumber() {
    NameOrNumber read;
    if (size_ - at_ >= 2 && data_[at_] == 0xFF && data_[at_ + 1] == 0xFF) {
      Skip(2);
      read.number = Word();
    } else {
      read.name = Text();
    }
    return read;
  }

private:
  // The template's numbers are little-endian and may sit on any two-byte boundary.
  template <class T>
  T Take() {
    T value{};
    if (sizeof(T) > size_ - at_) {
      failed_ = true;
      return value;
    }
    std::memcpy(&value, data_ + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace

// A template as read, with the texts its pointers refer to. The texts live in a list, where
// they stay put while more are added.
struct TModule::ReadDialog {
  DialogTemplate dialog{};
  std::vector<DialogItemTemplate> items;
  std::list<std::string> texts;

  // Reads the binary template of dialog `id` in either layout, DLGTEMPLATE or DLGTEMPLATEEX;
  // false when its bytes end early.
  bool Read(int id, const unsigned char* data, std::size_t size);

private:
  const char* Keep(std::string text) { return texts.emplace_back(std::move(text)).c_str(); }
  // A text given by number names a resource, such as a static control's icon: "#N", as
  // scripts write it.
  const char* KeepText(const TemplateReader::NameOrNumber& read) {
    return read.number ? Keep("#" + std::to_string(*read.number)) : Keep(read.name);
  }
  const char* KeepClass(const TemplateReader::NameOrNumber& read) {
    const char* system = read.number ? SystemClassName(*read.number) : nullptr;
    return system != nullptr ? system : KeepText(read);
  }
};

bool TModule::ReadDialog::Read(int id, const unsigned char* data, std::size_t size) {
  TemplateReader in(data, size);
  const bool extended = in.Word() == kExtendedVersion && in.Word() == kNumberMark;
  DialogTemplate& d = dialog;
  d.id = id;
  if (extended) {
    in.Dword();  // help context
    d.exStyle = in.Dword();
    d.style = in.Dword();
  } else {
    in = TemplateReader(data, size);
    d.style = in.Dword();
    d.exStyle = in.Dword();
  }
  const std::uint16_t count = in.Word();
  d.x = in.Short(), d.y = in.Short(), d.cx = in.Short(), d.cy = in.Short();
  in.ReadNameOrNumber();  // the menu, which dialogs here do not have
  d.className = KeepClass(in.ReadNameOrNumber());
  d.caption = Keep(in.Text());
  d.fontName = "";
  if (d.style & kStyleSetFont) {
    d.fontPointSize = in.Word();
    if (extended) in.Skip(2 * sizeof(std::uint16_t));  // weight, italic and character set
    d.fontName = Keep(in.Text());
  }

  items.resize(count);
  for (DialogItemTemplate& item : items) {
    in.AlignToDword();
    if (extended) {
      in.Dword();  // help context
      in.Dword();  // extended style, which the framework does not use
      item.style = in.Dword();
    } else {
      item.style = in.Dword();
      in.Dword();
    }
    item.x = in.Short(), item.y = in.Short(), item.cx = in.Short(), item.cy = in.Short();
    // An id of 0xFFFF, a control without one, reads as -1 in both layouts.
    item.id = extended ? static_cast<std::int32_t>(in.Dword()) : static_cast<std::int16_t>(in.Word());
    item.className = KeepClass(in.ReadNameOrNumber());
    item.text = KeepText(in.ReadNameOrNumber());
    in.Skip(in.Word());  // creation data, which the framework does not use
  }
  d.items = items.data();
  d.itemCount = items.size();
  return !in.Failed();
}

TModule::TModule(const char* name, bool shouldLoad, bool mustLoad) : name_(name ? name : "") {
  if (!shouldLoad) return;
  handle_ = LoadLibraryA(name_.c_str());
  if (handle_ == nullptr && mustLoad) {
    const int error = static_cast<int>(GetLastError());
    throw TXInvalidModule("cannot load module " + name_ + ": " + std::system_category().message(error));
  }
}

TModule::~TModule() {
  if (handle_ != nullptr) FreeLibrary(GetHandle());
}

const DialogTemplate* TModule::FindDialog(TResId id) const {
  if (handle_ == nullptr) return nullptr;
  for (const auto& read : dialogs_) {
    if (read->dialog.id == id.Id()) return &read->dialog;
  }
  HRSRC resource = FindResourceA(GetHandle(), MAKEINTRESOURCEA(id.Id()), RT_DIALOG);
  HGLOBAL loaded = resource != nullptr ? LoadResource(GetHandle(), resource) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return nullptr;
  auto read = std::make_unique<ReadDialog>();
  if (!read->Read(id.Id(), static_cast<const unsigned char*>(data), SizeofResource(GetHandle(), resource))) {
    return nullptr;
  }
  return &dialogs_.emplace_back(std::move(read))->dialog;
}
