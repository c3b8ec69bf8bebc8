#include "platform/xml.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <memory>
#include <mutex>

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

bool isGbkFamily(std::string_view name) {
    for (std::string_view gbkName : kGbkNames) {
        if (name.size() != gbkName.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]) == gbkName[i];
        if (same) return true;
    }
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
        if (c >= 0x80) return cp::utf8ToGbk(text);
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

bool parseHtml(std::string_view bytes, HtmlHandler& handler) {
    initLibrary();
    if (tooLarge(bytes) || bytes.empty()) return false;
    constexpr int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING;
    htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    if (!doc) return false;
    // libxml2 stops reading at the first byte its converter refuses, which
    // would lose every row after it. A GBK page is therefore converted here,
    // where an odd byte becomes '?', and read again as UTF-8.
    if (doc->encoding && isGbkFamily(reinterpret_cast<const char*>(doc->encoding))) {
        xmlFreeDoc(doc);
        const std::string utf8 = cp::gbkToUtf8(bytes);
        if (utf8.size() > kMaxDocumentBytes * 2) return false;
        doc = htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8",
                             options | HTML_PARSE_IGNORE_ENC);
        if (!doc) return false;
    }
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
    // Walked without recursion, so no nesting depth can exhaust the stack.
    xmlNode* node = doc->children;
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
            if (!node || node == reinterpret_cast<xmlNode*>(doc)) node = nullptr;
            else if (node->type == XML_ELEMENT_NODE) end(node);
        }
        if (node) node = node->next;
    }
    xmlFreeDoc(doc);
    return true;
}

}  // namespace xml
