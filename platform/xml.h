#pragma once
// XML and HTML documents from outside. Every parse loads nothing from outside
// (no external entity, no outside DTD, no network), stops an entity bomb and
// refuses documents above kMaxDocumentBytes. Texts come out as GBK, a
// character GBK lacks in GB18030's four bytes (as the game keeps typed text).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xml {

constexpr std::size_t kMaxDocumentBytes = 32u * 1024 * 1024;

// The encoding named by the document's XML declaration ("" when it names
// none, or the bytes are no XML document).
std::string declaredEncoding(std::string_view bytes);

// An attribute value as a file holds it between its quotes, decoded the way
// an XML parser reads it: character and entity references resolved, the
// document's encoding ("" for UTF-8) turned into GBK. A value that is no
// well-formed attribute (a bare "&" or "<") comes back converted but with its
// references as they stand.
std::string decodeAttributeValue(std::string_view raw, std::string_view encoding);

// The document loaded and saved again in its own encoding, every element on a
// line of its own, each line ended by lineBreak. Entities of the document's
// own DTD are replaced by their text. nullopt when it does not load.
std::optional<std::string> reformatDocument(std::string_view bytes, std::string_view lineBreak);

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Receives a document as a stream of elements and texts: texts and attribute
// values decoded (entities resolved) and in GBK.
class ElementHandler {
public:
    virtual ~ElementHandler() = default;
    virtual void startElement(const std::string& name, const Attributes& attributes) = 0;
    virtual void endElement(const std::string& name) = 0;
    virtual void text(const std::string& text) = 0;
};

// Whether the document is an HTML page: its first element, after the XML
// declaration, the document type, comments and instructions, is an element
// of HTML (html itself, or one a page without it begins with: head, meta,
// table ...). An XML document of another vocabulary (a flat ODF spreadsheet's
// office:document, an Excel 2003 workbook's Workbook) and a file that begins
// with text are no page.
bool isHtmlPage(std::string_view bytes);

// Parses HTML the way a browser reads a page (unclosed elements closed, errors
// recovered); the character set comes from the page's own declaration, and a
// GB2312 or GBK page is read as GB18030, which holds every GBK character.
// Element names come lower-case. False when the bytes are too large or give
// no document at all.
bool parseHtml(std::string_view bytes, ElementHandler& handler);

// Parses XML as files from outside are written: element names as they stand,
// the declared encoding (a file without one, or labelled UTF-8, whose bytes
// are no UTF-8 is read as GBK), unclosed elements closed at the end, a bare
// "&" taken as written, and several top-level elements read one after the
// other. Entities of the document's own DTD are replaced. False when the
// bytes are too large or give no element at all.
bool parseXml(std::string_view bytes, ElementHandler& handler);

}  // namespace xml
