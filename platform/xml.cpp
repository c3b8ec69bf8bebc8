#include "platform/xml.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/codepage.h"

namespace xml {
namespace {

// Nothing outside the document is ever read: no DTD file, no entity file, no
// address. libxml2 asks this loader for every one of them.
xmlParserInputPtr refuseOutsideInput(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void silent(void*, const char*, ...) {}

// Names of GBK and its subset GB2312, as pages declare them.
constexpr const char* kGbkNames[] = {"GB2312", "GBK", "CP936", "X-GBK", "EUC-CN", "GB18030"};

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuseOutsideInput);
        xmlSetGenericErrorFunc(nullptr, silent);
        // GB18030 holds every GBK character; a page labelled GB2312 is
        // usually GBK in truth (and ours always are).
        for (const char* alias : kGbkNames)
            if (std::string_view(alias) != "GB18030") xmlAddEncodingAlias("GB18030", alias);
    });
}

// Encoding names compare without regard to case.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool isGbkFamily(std::string_view name) {
    for (std::string_view gbkName : kGbkNames)
        if (sameName(name, gbkName)) return true;
    return false;
}

// No DTD loaded, no network, no messages; XML_PARSE_HUGE stays off, so
// libxml2's own limits on entity amplification and depth apply.
constexpr int kXmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

bool tooLarge(std::string_view bytes) { return bytes.size() > kMaxDocumentBytes; }

std::string gbkOf(const xmlChar* utf8) {
    if (!utf8) return {};
    const std::string_view text(reinterpret_cast<const char*>(utf8));
    // ASCII is the same in both; most texts of a page are (names, blanks).
    for (unsigned char c : text)
        if (c >= 0x80) return cp::utf8ToGb18030(text);
    return std::string(text);
}

// An encoding name goes into a declaration of our own: letters, digits and
// the few marks encoding names use, nothing that could end the quote.
std::string safeEncodingName(std::string_view encoding) {
    std::string out;
    for (char c : encoding) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.' || c == ':';
        if (!ok) return "UTF-8";
        out += c;
    }
    return out.empty() ? "UTF-8" : out;
}

// A page's no-break space (&nbsp;) is a space to the game; GBK has none.
const xmlChar* replaceNoBreakSpaces(xmlChar* utf8) {
    if (!utf8) return utf8;
    std::size_t w = 0;
    for (std::size_t r = 0; utf8[r]; ++r) {
        if (utf8[r] == 0xC2 && utf8[r + 1] == 0xA0) {
            utf8[w++] = ' ';
            ++r;
        } else {
            utf8[w++] = utf8[r];
        }
    }
    utf8[w] = 0;
    return utf8;
}

struct DocDeleter {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

Doc readXml(const std::string& text, int options) {
    return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
}

// Delivers what lies inside `parent` in document order, walked without
// recursion, so no nesting depth can exhaust the stack.
void walkChildren(xmlDoc* doc, xmlNode* parent, ElementHandler& handler) {
    Attributes attributes;
    auto start = [&](xmlNode* n) {
        attributes.clear();
        for (xmlAttr* a = n->properties; a; a = a->next) {
            xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
            attributes.emplace_back(gbkOf(a->name), gbkOf(v));
            xmlFree(v);
        }
        handler.startElement(gbkOf(n->name), attributes);
    };
    auto end = [&](xmlNode* n) { handler.endElement(gbkOf(n->name)); };
    xmlNode* node = parent->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            start(node);
            if (node->children) {
                node = node->children;
                continue;
            }
            end(node);
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            handler.text(gbkOf(replaceNoBreakSpaces(node->content)));
        }
        while (node && !node->next) {
            node = node->parent;
            if (!node || node == parent) node = nullptr;
            else if (node->type == XML_ELEMENT_NODE) end(node);
        }
        if (node) node = node->next;
    }
}

bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// The encoding to read a file in against its declaration: a file that says
// nothing, or says UTF-8, but holds bytes that are no UTF-8 was written by a
// Chinese editor in GBK. nullptr: as declared.
const char* encodingOverride(std::string_view bytes) {
    // UTF-16 and UTF-32 announce themselves in their first bytes.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0' || static_cast<unsigned char>(bytes[0]) >= 0xFE))
        return nullptr;
    const std::string declared = declaredEncoding(bytes);
    if (!declared.empty() && !sameName(declared, "UTF-8") && !sameName(declared, "UTF8")) return nullptr;
    return isUtf8(bytes) ? nullptr : "GB18030";
}

bool isNameByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
}

// Length of the reference that starts with the "&" at pos ("&amp;", "&#38;",
// "&#x26;"), 0 when that "&" starts none.
std::size_t referenceLength(std::string_view text, std::size_t pos) {
    std::size_t i = pos + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && text[i] == 'x';
        if (hex) ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        if (i == digits) return 0;
    } else {
        const std::size_t name = i;
        while (i < text.size() && isNameByte(text[i])) ++i;
        if (i == name) return 0;
    }
    return i < text.size() && text[i] == ';' ? i + 1 - pos : 0;
}

constexpr const char* kWrapperName = "tovik-top-level";

// The repairs a hand-written file needs to parse: a bare "&" escaped, and the
// content after the XML declaration put into one element (kWrapperName), so
// that several top-level elements all belong to the document. A file with a
// document type declaration keeps its top level as it is.
std::string repaired(std::string_view bytes, bool& wrapped) {
    std::string out;
    out.reserve(bytes.size() + 64);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&' && referenceLength(bytes, i) == 0) out += "&amp;";
        else out += bytes[i];
    }
    wrapped = out.find("<!DOCTYPE") == std::string::npos;
    if (!wrapped) return out;
    std::size_t prolog = out.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (out.compare(prolog, 5, "<?xml") == 0) {
        const std::size_t end = out.find("?>", prolog);
        prolog = end == std::string::npos ? out.size() : end + 2;
    }
    return out.substr(0, prolog) + "<" + kWrapperName + ">" + out.substr(prolog) + "</" + kWrapperName + ">";
}

struct ReadResult {
    Doc doc;
    bool wellFormed = false;
};

ReadResult readRecovering(const std::string& text, const char* encoding) {
    ReadResult r;
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return r;
    // Entities of the document's own DTD are replaced; libxml2's limits on
    // their amplification still halt the parse.
    int options = kXmlOptions | XML_PARSE_RECOVER | XML_PARSE_NOENT;
    if (encoding) options |= XML_PARSE_IGNORE_ENC;
    r.doc.reset(xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, encoding, options));
    r.wellFormed = ctxt->wellFormed != 0;
    xmlFreeParserCtxt(ctxt);
    return r;
}

}  // namespace

std::string declaredEncoding(std::string_view bytes) {
    initLibrary();
    if (tooLarge(bytes)) return {};
    xmlTextReaderPtr reader =
        xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kXmlOptions);
    if (!reader) return {};
    std::string encoding;
    // The first node read has passed the declaration; the rest is not parsed.
    if (xmlTextReaderRead(reader) == 1) {
        if (const xmlChar* e = xmlTextReaderConstEncoding(reader)) encoding = reinterpret_cast<const char*>(e);
    }
    xmlFreeTextReader(reader);
    return encoding;
}

std::string decodeAttributeValue(std::string_view raw, std::string_view encoding) {
    initLibrary();
    if (tooLarge(raw)) return std::string(raw);
    const std::string head = "<?xml version=\"1.0\" encoding=\"" + safeEncodingName(encoding) + "\"?>";
    if (raw.find('"') == std::string_view::npos) {
        if (Doc d = readXml(head + "<v a=\"" + std::string(raw) + "\"/>", kXmlOptions)) {
            xmlChar* v = xmlGetProp(xmlDocGetRootElement(d.get()), BAD_CAST "a");
            std::string out = gbkOf(v);
            xmlFree(v);
            return out;
        }
    }
    // Not a well-formed value: the characters as they stand, references kept.
    if (raw.find("]]>") == std::string_view::npos) {
        if (Doc d = readXml(head + "<v><![CDATA[" + std::string(raw) + "]]></v>", kXmlOptions)) {
            xmlChar* v = xmlNodeGetContent(xmlDocGetRootElement(d.get()));
            std::string out = gbkOf(v);
            xmlFree(v);
            return out;
        }
    }
    return std::string(raw);
}

bool isHtmlPage(std::string_view bytes) {
    initLibrary();
    std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = bytes.find(end, at);
        at = found == std::string_view::npos ? bytes.size() : found + end.size();
    };
    for (;;) {
        at = bytes.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos || bytes[at] != '<') return false;
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<!")) {
            // A document type, with its internal subset when it has one.
            if (bytes.find('[', at) < bytes.find('>', at)) skipPast("]");
            skipPast(">");
        } else {
            break;
        }
    }
    std::size_t end = at + 1;
    while (end < bytes.size() && isNameByte(bytes[end])) ++end;
    std::string name(bytes.substr(at + 1, end - at - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // libxml2's table of the elements of HTML.
    return !name.empty() && htmlTagLookup(reinterpret_cast<const xmlChar*>(name.c_str())) != nullptr;
}

std::optional<std::string> reformatDocument(std::string_view bytes, std::string_view lineBreak) {
    initLibrary();
    if (tooLarge(bytes)) return std::nullopt;
    // Entities of the document's own DTD are replaced; an outside one cannot
    // be loaded (refuseOutsideInput), and amplification beyond libxml2's
    // limit fails the load.
    Doc d(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                        kXmlOptions | XML_PARSE_NOENT | XML_PARSE_NOBLANKS));
    if (!d || !xmlDocGetRootElement(d.get())) return std::nullopt;
    const char* encoding = d->encoding ? reinterpret_cast<const char*>(d->encoding) : "UTF-8";
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(d.get(), &mem, &size, encoding, 1);
    if (!mem) return std::nullopt;
    std::string out;
    if (static_cast<std::size_t>(size) <= kMaxDocumentBytes) {
        out.reserve(static_cast<std::size_t>(size) + static_cast<std::size_t>(size) / 16);
        for (int i = 0; i < size; ++i) {
            const char c = static_cast<char>(mem[i]);
            if (c == '\n') out += lineBreak;
            else out += c;
        }
    }
    const bool fits = static_cast<std::size_t>(size) <= kMaxDocumentBytes;
    xmlFree(mem);
    if (!fits) return std::nullopt;
    return out;
}

namespace {

// The HTML parser's events handed on as they come, with no tree built: a page
// costs the depth of its nesting, not its elements. The handler gets what a
// walk of libxml2's tree of the page gives: adjacent texts as one, element
// names without a namespace prefix, a boolean attribute without a value
// valued by its name, no text outside every element, every element ended
// (also those left open where the parser gave up), and an element that
// follows the end of the first one inside that first one when the document
// begins with it (no document type, comment or instruction before it). Only
// where a tree would give up, nesting deeper than libxml2 builds trees (256
// elements), the stream goes on to the page's end.
class HtmlEvents {
public:
    explicit HtmlEvents(ElementHandler* handler) : handler_(handler) {}

    // Parses the bytes, handing the events on (none without a handler); the
    // encoding the page turned out to be in, "" for none named. Nothing
    // when the parser could not start.
    std::optional<std::string> parse(std::string_view bytes, const char* encoding, int options) {
        // Made as libxml2 makes the context of a page read into a tree
        // (htmlReadMemory): an undeclared page is read as UTF-8 until a
        // byte says otherwise.
        htmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
        if (!ctxt) return std::nullopt;
        *ctxt->sax = xmlSAXHandler{};
        ctxt->sax->startElement = &HtmlEvents::start;
        ctxt->sax->endElement = &HtmlEvents::end;
        ctxt->sax->characters = &HtmlEvents::characters;
        ctxt->sax->cdataBlock = &HtmlEvents::cdata;
        ctxt->sax->comment = &HtmlEvents::comment;
        ctxt->sax->processingInstruction = &HtmlEvents::instruction;
        ctxt->sax->internalSubset = &HtmlEvents::documentType;
        ctxt->userData = this;
        htmlCtxtUseOptions(ctxt, options);
        ctxt->html = 1;
        if (encoding) {
            if (xmlCharEncodingHandlerPtr to = xmlFindCharEncodingHandler(encoding)) {
                xmlSwitchToEncoding(ctxt, to);
                if (ctxt->input->encoding) xmlFree(const_cast<xmlChar*>(ctxt->input->encoding));
                ctxt->input->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>(encoding));
            }
        }
        htmlParseDocument(ctxt);
        flush();
        endAll();
        // Where the tree takes its encoding from at the end of the document.
        const xmlChar* found = ctxt->encoding;
        if (!found && ctxt->inputNr > 0 && ctxt->inputTab[0]) found = ctxt->inputTab[0]->encoding;
        std::string name = found ? reinterpret_cast<const char*>(found) : "";
        htmlFreeParserCtxt(ctxt);
        return name;
    }

private:
    // What the document's first node is: the tree puts an element that comes
    // at the top level after the first element has ended into that element,
    // and beside it when the first node is no element (a document type is
    // put first whenever it comes).
    enum class First { None, Element, Other };

    // The parser hands its events the user data it was given: this.
    static HtmlEvents& of(void* userData) { return *static_cast<HtmlEvents*>(userData); }

    // The name of an element as the tree holds it: "x:name" is "name".
    static std::string localName(const xmlChar* name) {
        std::string_view n(reinterpret_cast<const char*>(name));
        const std::size_t colon = n.find(':');
        if (colon != 0 && colon != std::string_view::npos && colon + 1 < n.size()) n.remove_prefix(colon + 1);
        return gbkOf(reinterpret_cast<const xmlChar*>(std::string(n).c_str()));
    }

    static void start(void* ctx, const xmlChar* name, const xmlChar** atts) {
        HtmlEvents& e = of(ctx);
        e.flush();
        if (e.depth_ == 0) {
            if (e.first_ == First::None) {
                e.first_ = First::Element;
            } else if (e.first_ == First::Element) {
                if (e.firstEnded_) e.open_.push_back(e.firstName_);
                e.firstEnded_ = false;
            } else {
                e.endAll();
            }
        }
        ++e.depth_;
        e.open_.push_back(name);
        if (!e.handler_) return;
        e.attributes_.clear();
        for (const xmlChar** a = atts; a && a[0]; a += 2) {
            const xmlChar* value = a[1] ? a[1] : htmlIsBooleanAttr(a[0]) ? a[0] : nullptr;
            e.attributes_.emplace_back(gbkOf(a[0]), gbkOf(value));
        }
        e.handler_->startElement(localName(name), e.attributes_);
    }
    static void end(void* ctx, const xmlChar*) {
        HtmlEvents& e = of(ctx);
        e.flush();
        if (e.depth_ == 0) return;
        --e.depth_;
        // The first element's end waits for what follows.
        if (e.depth_ == 0 && e.open_.size() == 1 && e.first_ == First::Element) {
            e.firstName_ = e.open_.back();
            e.open_.pop_back();
            e.firstEnded_ = true;
            return;
        }
        e.endInnermost();
    }
    static void characters(void* ctx, const xmlChar* text, int length) { of(ctx).take(text, length, false); }
    static void cdata(void* ctx, const xmlChar* text, int length) { of(ctx).take(text, length, true); }
    // A comment or an instruction parts the texts around it.
    static void comment(void* ctx, const xmlChar*) { of(ctx).other(); }
    static void instruction(void* ctx, const xmlChar*, const xmlChar*) { of(ctx).other(); }
    static void documentType(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        of(ctx).first_ = First::Other;
    }

    void other() {
        flush();
        if (depth_ == 0 && first_ == First::None) first_ = First::Other;
    }
    void endInnermost() {
        if (open_.empty()) return;
        if (handler_) handler_->endElement(localName(open_.back()));
        open_.pop_back();
    }
    void endAll() {
        while (!open_.empty()) endInnermost();
        if (firstEnded_ && handler_) handler_->endElement(localName(firstName_));
        firstEnded_ = false;
    }

    void take(const xmlChar* text, int length, bool cdata) {
        // Text outside every element has no place in the tree.
        if (!handler_ || length <= 0 || depth_ == 0) return;
        if (!text_.empty() && cdata != cdata_) flush();
        cdata_ = cdata;
        text_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }
    void flush() {
        if (text_.empty()) return;
        if (handler_) handler_->text(gbkOf(replaceNoBreakSpaces(reinterpret_cast<xmlChar*>(text_.data()))));
        text_.clear();
    }

    ElementHandler* handler_;
    Attributes attributes_;
    std::string text_;
    bool cdata_ = false;
    std::size_t depth_ = 0;  // elements the parser has started and not ended
    // The names of the elements not yet ended here, as the parser keeps them
    // (in its dictionary, until it is freed): deep nesting costs a pointer a
    // level.
    std::vector<const xmlChar*> open_;
    First first_ = First::None;
    const xmlChar* firstName_ = nullptr;  // the first element's name, once the parser has ended it
    bool firstEnded_ = false;
};

}  // namespace

bool parseHtml(std::string_view bytes, ElementHandler& handler) {
    initLibrary();
    if (tooLarge(bytes) || bytes.empty()) return false;
    constexpr int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    // libxml2 stops reading at the first byte its converter refuses, which
    // would lose every row after it. A GBK page is therefore converted here,
    // where an odd byte becomes '?', and read as UTF-8; a first reading that
    // hands nothing on tells which the page is.
    const std::optional<std::string> encoding = HtmlEvents(nullptr).parse(bytes, nullptr, options);
    if (!encoding) return false;
    if (isGbkFamily(*encoding)) {
        const std::string utf8 = cp::gbkToUtf8(bytes);
        if (utf8.size() > kMaxDocumentBytes * 2) return false;
        return HtmlEvents(&handler).parse(utf8, "UTF-8", options | HTML_PARSE_IGNORE_ENC).has_value();
    }
    return HtmlEvents(&handler).parse(bytes, nullptr, options).has_value();
}

bool parseXml(std::string_view bytes, ElementHandler& handler) {
    initLibrary();
    if (tooLarge(bytes) || bytes.empty()) return false;
    const char* encoding = encodingOverride(bytes);
    ReadResult read = readRecovering(std::string(bytes), encoding);
    bool wrapped = false;
    if (!read.wellFormed) {
        bool wrap = false;
        const std::string text = repaired(bytes, wrap);
        ReadResult again = text.size() <= 2 * kMaxDocumentBytes ? readRecovering(text, encoding) : ReadResult{};
        if (again.doc && xmlDocGetRootElement(again.doc.get())) {
            read = std::move(again);
            wrapped = wrap;
        }
    }
    if (!read.doc) return false;
    xmlNode* root = xmlDocGetRootElement(read.doc.get());
    // The wrapper holds the file's top level: only an element in it counts.
    if (!root || (wrapped && !xmlFirstElementChild(root))) return false;
    walkChildren(read.doc.get(), wrapped ? root : reinterpret_cast<xmlNode*>(read.doc.get()), handler);
    return true;
}

}  // namespace xml
