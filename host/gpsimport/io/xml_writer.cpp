// The XML writer over libxml2's xmlTextWriter, writing into an xmlBuffer; every call's result is
// checked, since the library tells a failure only by it.
#include "io/xml_writer.hpp"

#include <libxml/xmlwriter.h>

#include <stdexcept>

#include "decimal_text.hpp"

namespace gpsimport::io {

namespace {

const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// libxml2 fails only for want of memory.
constexpr char kNoMemory[] = "cannot write XML: out of memory";

void Check(int result) {
  if (result < 0) throw std::runtime_error(kNoMemory);
}

}  // namespace

struct XmlWriter::State {
  xmlBufferPtr buffer = nullptr;
  xmlTextWriterPtr writer = nullptr;
  ~State() {
    if (writer) xmlFreeTextWriter(writer);
    if (buffer) xmlBufferFree(buffer);
  }
};

XmlWriter::XmlWriter() : state_(std::make_unique<State>()) {
  state_->buffer = xmlBufferCreate();
  if (state_->buffer) state_->writer = xmlNewTextWriterMemory(state_->buffer, 0);
  if (!state_->writer) throw std::runtime_error(kNoMemory);
  // One element a line, nested by a space: a file that a person can read and compare.
  Check(xmlTextWriterSetIndent(state_->writer, 1));
}

XmlWriter::~XmlWriter() = default;

void XmlWriter::Declaration() { Check(xmlTextWriterStartDocument(state_->writer, "1.0", "UTF-8", nullptr)); }

void XmlWriter::Doctype(const char* name) {
  Check(xmlTextWriterStartDTD(state_->writer, Chars(name), nullptr, nullptr));
  Check(xmlTextWriterEndDTD(state_->writer));
}

void XmlWriter::Start(const char* element) { Check(xmlTextWriterStartElement(state_->writer, Chars(element))); }

void XmlWriter::Attribute(const char* name, std::string_view value) {
  Check(xmlTextWriterWriteAttribute(state_->writer, Chars(name), Chars(std::string(value).c_str())));
}

void XmlWriter::Attribute(const char* name, double pixels) { Attribute(name, FixedText(pixels, 1)); }

void XmlWriter::Text(std::string_view text) {
  Check(xmlTextWriterWriteString(state_->writer, Chars(std::string(text).c_str())));
}

void XmlWriter::LiteralText(std::string_view text) {
  if (!IsLiteral(text)) throw std::invalid_argument("literal XML text holds '<' or '&'");
  Check(xmlTextWriterWriteRaw(state_->writer, Chars(std::string(text).c_str())));
}

void XmlWriter::Element(const char* name, std::string_view text) {
  Start(name);
  Text(text);
  EndWithTag();
}

void XmlWriter::End() { Check(xmlTextWriterEndElement(state_->writer)); }

void XmlWriter::EndWithTag() { Check(xmlTextWriterFullEndElement(state_->writer)); }

std::string XmlWriter::Finish() {
  Check(xmlTextWriterEndDocument(state_->writer));
  Check(xmlTextWriterFlush(state_->writer));
  return {reinterpret_cast<const char*>(xmlBufferContent(state_->buffer)),
          static_cast<std::size_t>(xmlBufferLength(state_->buffer))};
}

}  // namespace gpsimport::io
