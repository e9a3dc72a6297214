// XML written through libxml2's text writer into memory: the plan's SVG, the report's HTML, KML,
// GPX and LandXML, every text and attribute escaped by the library, never pieced together by hand
// (the report's style sheet, which a browser reads unescaped, is written only where it holds
// nothing that could end its element or read otherwise in XML).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace gpsimport::io {

// Texts handed to it are UTF-8 that XML can hold: an export's texts are given as MarkupText
// shows them. Throws std::runtime_error when libxml2 fails, which it does for want of memory.
// Whether `text` can be written unescaped and read alike as XML and as HTML: without '<', which
// alone could end a <style> element in HTML or begin markup in XML, without '&', which XML takes
// for an entity, and without "]]>", which XML's text may not hold.
constexpr bool IsLiteral(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '<' || c == '&'; }) &&
         text.find("]]>") == std::string_view::npos;
}

class XmlWriter {
public:
  XmlWriter();
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // <?xml version="1.0" encoding="UTF-8"?>, first of all.
  void Declaration();
  // <!DOCTYPE name>, before the first element.
  void Doctype(const char* name);
  void Start(const char* element);
  void Attribute(const char* name, std::string_view value);
  // A number in pixels, to a tenth, which is finer than any screen or print shows.
  void Attribute(const char* name, double pixels);
  void Text(std::string_view text);
  // Text written as it is, for an element whose content a browser takes unescaped, as HTML's
  // <style>, where `&quot;` is no quote. Throws std::invalid_argument for text that is not
  // IsLiteral, which could end the element.
  void LiteralText(std::string_view text);
  // An element holding `text` alone, with its end tag.
  void Element(const char* name, std::string_view text);
  // Closes the element open last: as <name/> when it holds nothing, which XML, SVG and HTML's
  // void elements take.
  void End();
  // Closes it with its end tag always, as HTML's other elements need: <td></td>.
  void EndWithTag();
  // Closes what is open and gives the document.
  std::string Finish();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gpsimport::io
