// XML through libxml2's text writer, which escapes markup and keeps the elements in order, into
// a stream; the export's texts shown by the one rule, made visible where XML cannot hold them.
#include "xml_writer.hpp"

#include <ostream>
#include <stdexcept>

#include "shown_text.hpp"

namespace {

// XML 1.0's characters: no C0 control but tab, line feed and carriage return, nor U+FFFE or
// U+FFFF. (A text as shown holds no surrogate.)
constexpr bool XmlHolds(char32_t c) {
  return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == '\t' || c == '\n' || c == '\r';
}

constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* Xml(const std::string& text) { return Xml(text.c_str()); }

[[noreturn]] void Fail() { throw std::runtime_error("libxml2 could not write the document"); }

void Check(int result) {
  if (result < 0) Fail();
}

// The writer's output: every byte goes to the stream, whose state keeps a failure for the
// caller to tell, as for every other output.
int WriteToStream(void* stream, const char* bytes, int length) {
  static_cast<std::ostream*>(stream)->write(bytes, length);
  return length;
}

}  // namespace

std::string XmlText(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const ShownCharacter c = NextCharacter(bytes);
    const std::string_view character = bytes.substr(0, c.bytes);
    if (XmlHolds(c.codePoint)) AppendShownText(out, character);
    else if (IsControl(c.codePoint)) AppendTerminalText(out, character);
    else out += kReplacementCharacter;
    bytes.remove_prefix(c.bytes);
  }
  return out;
}

XmlWriter::XmlWriter(std::ostream& out) : writer_(nullptr, &xmlFreeTextWriter) {
  xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(WriteToStream, nullptr, &out, nullptr);
  if (buffer == nullptr) Fail();
  // The writer owns the buffer once it exists.
  writer_.reset(xmlNewTextWriter(buffer));
  if (!writer_) {
    xmlOutputBufferClose(buffer);
    Fail();
  }
  Check(xmlTextWriterSetIndent(writer_.get(), 1));
  Check(xmlTextWriterSetIndentString(writer_.get(), Xml("  ")));
  Check(xmlTextWriterStartDocument(writer_.get(), "1.0", "UTF-8", nullptr));
}

void XmlWriter::Start(const char* element) { Check(xmlTextWriterStartElement(writer_.get(), Xml(element))); }

void XmlWriter::Attribute(const char* name, const std::string& value) {
  Check(xmlTextWriterWriteAttribute(writer_.get(), Xml(name), Xml(value)));
}

void XmlWriter::Element(const char* name, const std::string& text) {
  Check(xmlTextWriterWriteElement(writer_.get(), Xml(name), Xml(text)));
}

void XmlWriter::End() { Check(xmlTextWriterEndElement(writer_.get())); }

void XmlWriter::Finish() {
  Check(xmlTextWriterEndDocument(writer_.get()));
  Check(xmlTextWriterFlush(writer_.get()));
}
