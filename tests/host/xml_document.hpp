// XML as the tests read back what the program writes: parsed by libxml2, strictly and without
// network, and searched with XPath, elements coming back as their texts and attributes.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace xml {

struct Element {
  std::string text;  // every text inside it
  std::map<std::string, std::string> attributes;

  std::string Attribute(const std::string& name) const {
    const auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
  }
};

class Document {
public:
  // Parses `text`; false, with the parser's errors, when it is not well-formed XML.
  explicit Document(const std::string& text) {
    xmlSetStructuredErrorFunc(&errors_, [](void* errors, auto error) {
      *static_cast<std::string*>(errors) += error->message ? error->message : "unknown error\n";
    });
    document_.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), "written.xml", "UTF-8", XML_PARSE_NONET));
    xmlSetStructuredErrorFunc(nullptr, nullptr);
  }
  // Well-formed, and not one complaint from the parser.
  explicit operator bool() const { return document_ && errors_.empty(); }
  const std::string& Errors() const { return errors_; }

  std::string Root() const {
    return reinterpret_cast<const char*>(xmlDocGetRootElement(document_.get())->name);
  }

  // The elements `path` selects, its prefixes bound to the namespaces given.
  std::vector<Element> Find(const char* path, const std::vector<std::pair<const char*, const char*>>& namespaces) const {
    const std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContextPtr)> context(xmlXPathNewContext(document_.get()),
                                                                                  xmlXPathFreeContext);
    for (const auto& [prefix, uri] : namespaces) {
      xmlXPathRegisterNs(context.get(), Chars(prefix), Chars(uri));
    }
    const std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObjectPtr)> found(
        xmlXPathEvalExpression(Chars(path), context.get()), xmlXPathFreeObject);
    std::vector<Element> elements;
    if (!found || !found->nodesetval) return elements;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
      const xmlNodePtr node = found->nodesetval->nodeTab[i];
      Element& e = elements.emplace_back();
      xmlChar* content = xmlNodeGetContent(node);
      e.text = reinterpret_cast<const char*>(content);
      xmlFree(content);
      for (xmlAttrPtr a = node->properties; a; a = a->next) {
        xmlChar* value = xmlNodeListGetString(document_.get(), a->children, 1);
        e.attributes[reinterpret_cast<const char*>(a->name)] = reinterpret_cast<const char*>(value);
        xmlFree(value);
      }
    }
    return elements;
  }

private:
  static const xmlChar* Chars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

  std::string errors_;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document_{nullptr, xmlFreeDoc};
};

}  // namespace xml
