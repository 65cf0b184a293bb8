#pragma once
// The small DOM the SVG converter walks: a document parsed by libxml2 and read through its
// tree. Nodes are borrowed from their document and live as long as it does.
#include <cstddef>
#include <cstdint>

#include "media/svg/dom_string.h"

struct dom_document;
struct dom_node;  // an element or a text node of a document

enum dom_exception : int32_t {
  DOM_NO_ERR = 0,
  DOM_NO_MEM_ERR = 1,
  DOM_PARSE_ERR = 2,
};

enum dom_node_type : int32_t {
  DOM_OTHER_NODE = 0,
  DOM_ELEMENT_NODE = 1,
  DOM_TEXT_NODE = 3,
};

// Larger inputs are refused before libxml2 sees them.
inline constexpr size_t kDomMaxDocumentBytes = 16u * 1024u * 1024u;

// Parses a whole buffer (push parser, one chunk). No DTD is loaded, no external entity or
// network resource is fetched and no entity is substituted; libxml2's own expansion limits
// stay in force. Messages are dropped. Ill-formed input fails.
dom_exception dom_xml_parse(const uint8_t* bytes, size_t length, dom_document** out);
void dom_document_release(dom_document* document);

dom_node* dom_document_get_element(dom_document* document);
// The first element in document order whose "id" attribute is the text, or null.
dom_node* dom_document_get_element_by_id(dom_document* document, const dom_string* id);

dom_node_type dom_node_get_type(const dom_node* node);
dom_node* dom_node_get_first_child(const dom_node* node);
dom_node* dom_node_get_next_sibling(const dom_node* node);
// The element's local name (new reference).
dom_exception dom_node_get_name(const dom_node* node, dom_string** out);
// The text of a text node (new reference; the empty string for other nodes).
dom_exception dom_node_get_text(const dom_node* node, dom_string** out);
// The attribute with that local name, whatever its namespace (so xlink:href is "href");
// *out is null when the element has none. Entity references inside the value are dropped.
dom_exception dom_element_get_attribute(const dom_node* element, const dom_string* name,
                                        dom_string** out);
