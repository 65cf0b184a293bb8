/*
 * Turns a buffer of XML into a libxml2 tree and lets callers walk it by element, text, attribute
 * and id. A node handle is the libxml2 node pointer itself under another type, so walking
 * allocates nothing and releasing the document invalidates its handles. Navigation from node to
 * node skips kinds other than elements, text and CDATA. Text leaves as references to interned
 * strings, which hold their own copy and so outlive the document.
 */
#include "media/svg/dom.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <new>
#include <string>
#include <unordered_map>

struct dom_document {
  xmlDocPtr doc = nullptr;
  // First element of each id in document order, built on the first lookup.
  std::unordered_map<std::string, xmlNodePtr> ids;
  bool indexed = false;
};

namespace {

xmlNodePtr Xml(const dom_node* node) {
  return reinterpret_cast<xmlNodePtr>(const_cast<dom_node*>(node));
}
dom_node* Dom(xmlNodePtr node) {
  return reinterpret_cast<dom_node*>(node);
}

bool Wanted(xmlNodePtr n) {
  return n->type == XML_ELEMENT_NODE || n->type == XML_TEXT_NODE ||
         n->type == XML_CDATA_SECTION_NODE;
}

xmlNodePtr FirstWanted(xmlNodePtr n) {
  while (n != nullptr && !Wanted(n)) n = n->next;
  return n;
}

void IgnoreMessages(void*, const char*, ...) {}

dom_exception Intern(const std::string& text, dom_string** out) {
  return dom_string_create_interned(text.data(), text.size(), out) == 0 ? DOM_NO_ERR
                                                                        : DOM_NO_MEM_ERR;
}

// Text children only: an entity reference is never expanded here.
std::string AttributeText(xmlAttrPtr attribute) {
  std::string text;
  // A value with an entity reference in it is held as several children, so the text pieces are
  // joined: a&e;b gives ab.
  for (xmlNodePtr c = attribute->children; c != nullptr; c = c->next)
    if (c->type == XML_TEXT_NODE && c->content != nullptr)
      text += reinterpret_cast<const char*>(c->content);
  return text;
}

xmlAttrPtr FindAttribute(xmlNodePtr element, const char* name) {
  // The name compared here has no prefix, so when an element carries both href and xlink:href, the
  // first in the list is returned.
  for (xmlAttrPtr a = element->properties; a != nullptr; a = a->next)
    if (a->name != nullptr && xmlStrcmp(a->name, BAD_CAST name) == 0) return a;
  return nullptr;
}

}  // namespace

dom_exception dom_xml_parse(const uint8_t* bytes, size_t length, dom_document** out) {
  *out = nullptr;
  if (bytes == nullptr || length == 0 || length > kDomMaxDocumentBytes) return DOM_PARSE_ERR;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr);
  if (ctxt == nullptr) return DOM_NO_MEM_ERR;
  // No NOENT, DTDLOAD, DTDATTR or HUGE: entities stay references, nothing outside is read.
  xmlCtxtUseOptions(ctxt,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
  ctxt->loadsubset = 0;
  ctxt->replaceEntities = 0;
  ctxt->vctxt.error = IgnoreMessages;
  ctxt->vctxt.warning = IgnoreMessages;
  int first =
      xmlParseChunk(ctxt, reinterpret_cast<const char*>(bytes), static_cast<int>(length), 0);
  // The empty closing chunk tells the parser that the input has ended; without it a document cut
  // off before its last end tag could pass for a whole one.
  int last = xmlParseChunk(ctxt, nullptr, 0, 1);
  xmlDocPtr doc = ctxt->myDoc;
  bool ok = first == 0 && last == 0 && ctxt->wellFormed && doc != nullptr;
  // From here the tree belongs to doc alone. A failed parse can leave a partial tree, so the error
  // exits below have to free it.
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  if (!ok) {
    if (doc != nullptr) xmlFreeDoc(doc);
    return DOM_PARSE_ERR;
  }
  auto* document = new (std::nothrow) dom_document;
  if (document == nullptr) {
    xmlFreeDoc(doc);
    return DOM_NO_MEM_ERR;
  }
  document->doc = doc;
  *out = document;
  return DOM_NO_ERR;
}

void dom_document_release(dom_document* document) {
  if (document == nullptr) return;
  xmlFreeDoc(document->doc);
  delete document;
}

dom_node* dom_document_get_element(dom_document* document) {
  if (document == nullptr || document->doc == nullptr) return nullptr;
  return Dom(xmlDocGetRootElement(document->doc));
}

dom_node* dom_document_get_element_by_id(dom_document* document, const dom_string* id) {
  if (document == nullptr) return nullptr;
  if (!document->indexed) {
    // Set before the walk, so a build that fails is not tried again: the index stays empty and
    // later lookups find nothing.
    document->indexed = true;
    try {
      // Document order, without recursion: deep documents must not exhaust the stack.
      xmlNodePtr n = Xml(dom_document_get_element(document));
      while (n != nullptr) {
        if (n->type == XML_ELEMENT_NODE) {
          // emplace leaves an existing key alone, so of two elements with the same id the earlier
          // one stays.
          if (xmlAttrPtr a = FindAttribute(n, "id"); a != nullptr)
            document->ids.emplace(AttributeText(a), n);
          // Only elements are entered. The children of an entity reference lead to its
          // declaration, from where the parent links would not return to this place.
          if (n->children != nullptr) {
            n = n->children;
            continue;
          }
        }
        // Climbs until some ancestor has a next sibling. With a rect alone in a g that is followed
        // by text, the walk goes from rect up to g and on to the text. The root's parent is the
        // document node, which ends the walk.
        while (n != nullptr && n->next == nullptr) {
          n = n->parent;
          if (n != nullptr && n->type == XML_DOCUMENT_NODE) n = nullptr;
        }
        if (n != nullptr) n = n->next;
      }
    } catch (...) {
      document->ids.clear();
    }
  }
  auto it = document->ids.find(dom_string_data(id));
  return it == document->ids.end() ? nullptr : Dom(it->second);
}

dom_node_type dom_node_get_type(const dom_node* node) {
  xmlNodePtr n = Xml(node);
  if (n == nullptr) return DOM_OTHER_NODE;
  if (n->type == XML_ELEMENT_NODE) return DOM_ELEMENT_NODE;
  if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) return DOM_TEXT_NODE;
  return DOM_OTHER_NODE;
}

dom_node* dom_node_get_first_child(const dom_node* node) {
  xmlNodePtr n = Xml(node);
  return n ? Dom(FirstWanted(n->children)) : nullptr;
}

dom_node* dom_node_get_next_sibling(const dom_node* node) {
  xmlNodePtr n = Xml(node);
  return n ? Dom(FirstWanted(n->next)) : nullptr;
}

dom_exception dom_node_get_name(const dom_node* node, dom_string** out) {
  *out = nullptr;
  xmlNodePtr n = Xml(node);
  if (n == nullptr || n->name == nullptr) return DOM_PARSE_ERR;
  return Intern(reinterpret_cast<const char*>(n->name), out);
}

dom_exception dom_node_get_text(const dom_node* node, dom_string** out) {
  *out = nullptr;
  xmlNodePtr n = Xml(node);
  if (n == nullptr) return DOM_PARSE_ERR;
  std::string text;
  if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content != nullptr)
    text = reinterpret_cast<const char*>(n->content);
  return Intern(text, out);
}

dom_exception dom_element_get_attribute(const dom_node* element, const dom_string* name,
                                        dom_string** out) {
  *out = nullptr;
  xmlNodePtr n = Xml(element);
  if (n == nullptr || n->type != XML_ELEMENT_NODE) return DOM_PARSE_ERR;
  xmlAttrPtr a = FindAttribute(n, dom_string_data(name));
  // An absent attribute is a success with a null string, while one present but empty gives the
  // empty string, so callers can tell them apart.
  if (a == nullptr) return DOM_NO_ERR;
  return Intern(AttributeText(a), out);
}
