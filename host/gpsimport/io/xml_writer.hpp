// XML written through libxml2's text writer into memory: the plan's SVG, the report's HTML, KML,
// GPX and LandXML, every text and attribute escaped by the library, never pieced together by hand.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace gpsimport::io {

// Texts handed to it are UTF-8 that XML can hold: an export's texts are given as MarkupText
// shows them. Throws std::runtime_error when libxml2 fails, which it does for want of memory.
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
