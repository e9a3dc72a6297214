// XML documents (KML, GPX) written as they are made, through libxml2's text writer, to a
// stream; and the export's texts in a form that XML 1.0 can hold.
#pragma once

#include <libxml/xmlwriter.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

// The bytes of an export's text as shown in every output, but for the characters that XML 1.0
// cannot hold (the C0 controls other than tab, line feed and carriage return, and U+FFFE and
// U+FFFF): a control character in its visible escape, as a terminal shows it ("\x01"), and a
// noncharacter as U+FFFD, the replacement character.
std::string XmlText(std::string_view bytes);

// A UTF-8 document, indented, whose elements are opened and closed in order. Texts and values are
// UTF-8 that XML can hold (XmlText's); the writer escapes what markup would take. A failure of
// libxml2 throws; a failing stream keeps its failure in its state.
class XmlWriter {
public:
  // Writes the XML declaration.
  explicit XmlWriter(std::ostream& out);

  void Start(const char* element);
  void Attribute(const char* name, const std::string& value);
  // An element holding `text` alone.
  void Element(const char* name, const std::string& text);
  void End();
  // Closes every element still open and hands the whole document to the stream.
  void Finish();

private:
  std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)> writer_;
};
