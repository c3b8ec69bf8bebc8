/*
 * Tests the XML and HTML handling: finding a declared encoding, decoding attribute values,
 * reformatting a document, telling HTML pages from other XML, and streaming either kind to a
 * handler. Texts come out in GBK whatever the input's encoding, except from reformatting, which
 * keeps the document's own. Most streaming tests record the callbacks as a flat list of strings
 * and compare it with the expected list. Others feed hostile or huge input and check that outside
 * files stay unread and that time and memory stay bounded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/xml.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"

namespace {

// A file with a secret the parser must never read.
struct SecretFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "tovik_xml_secret.txt";
    // The temporary stream closes at the end of this statement, so the secret is on disk before a
    // document refers to it.
    SecretFile() { std::ofstream(path) << "TOP-SECRET"; }
    ~SecretFile() { std::filesystem::remove(path); }
    // An absolute POSIX path brings its own leading slash, which gives the three slashes of a
    // local file URL.
    std::string url() const { return "file://" + path.string(); }
};

// Either kind of quote is accepted, the name comes back in the case it was written in, and a
// missing declaration gives an empty string.
TEST(Xml, DeclaredEncoding) {
    EXPECT_EQ(xml::declaredEncoding("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>"), "ISO-8859-1");
    EXPECT_EQ(xml::declaredEncoding("<?xml version='1.0' encoding='gbk'?>\n<a>"), "gbk");
    EXPECT_EQ(xml::declaredEncoding("<a/>"), "");
    EXPECT_EQ(xml::declaredEncoding("not xml at all"), "");
}

TEST(Xml, AttributeValuesAreDecodedIntoGbk) {
    EXPECT_EQ(xml::decodeAttributeValue("a &amp; b &lt;&#x4E2D;&#25991;&gt;", ""), gbk("a & b <中文>"));
    // These two bytes are one character in GB2312, which GBK contains unchanged, so the same bytes
    // come out.
    EXPECT_EQ(xml::decodeAttributeValue("\xb2\xe2", "GB2312"), gbk("测"));
    // A hostile encoding name is read as UTF-8, where these bytes stand as they are.
    EXPECT_EQ(xml::decodeAttributeValue("\xb2\xe2", "\"/><x y=\""), "\xb2\xe2");
    // A bare ampersand and an unknown entity are kept as written; neither makes the value fail or
    // lose text.
    EXPECT_EQ(xml::decodeAttributeValue("fish & chips", "UTF-8"), "fish & chips");
    EXPECT_EQ(xml::decodeAttributeValue("&undefined;", "UTF-8"), "&undefined;");
}

TEST(Xml, ReformatPutsEveryElementOnItsOwnLine) {
    const auto out = xml::reformatDocument(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b x=\"1\" y=\"2\"><L>#</L><L>#@#</L></b></a>", "\r\n");
    ASSERT_TRUE(out);
    EXPECT_NE(out->find("\r\n<a>\r\n"), std::string::npos) << *out;
    EXPECT_NE(out->find("<b x=\"1\" y=\"2\">\r\n"), std::string::npos) << *out;
    EXPECT_NE(out->find("<L>#@#</L>\r\n"), std::string::npos) << *out;
    // Reformatting is strict where the streaming parser is lenient: an unclosed element gives no
    // result here, yet parseXml reads one and ends it itself.
    EXPECT_FALSE(xml::reformatDocument("<a><b></a>", "\r\n"));
    EXPECT_FALSE(xml::reformatDocument("", "\r\n"));
}

TEST(Xml, ReformatKeepsTheDocumentsEncodingAndReplacesItsOwnEntities) {
    const auto out = xml::reformatDocument(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!DOCTYPE a [<!ENTITY who \"Jos\xe9\">]>\n<a c=\"&who;\"/>",
        "\n");
    ASSERT_TRUE(out);
    // The name must keep the single byte E9 of ISO-8859-1; output turned into UTF-8 would hold C3
    // A9 instead. The entity has to be replaced by its text as well.
    EXPECT_NE(out->find("c=\"Jos\xe9\""), std::string::npos) << *out;
}

TEST(Xml, NothingOutsideTheDocumentIsRead) {
    SecretFile secret;
    // Four ways to reach outside: an external entity used in the text, a parameter entity expanded
    // inside the document type, and an external document type from a file or over HTTP.
    const std::vector<std::string> documents = {
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY s SYSTEM \"" + secret.url() + "\">]>\n<a c=\"x\">&s;</a>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + secret.url() + "\"> %p;]>\n<a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"" + secret.url() + "\">\n<a/>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/x.dtd\">\n<a/>",
    };
    for (const std::string& d : documents) {
        const auto out = xml::reformatDocument(d, "\n");
        // Refusing the document is as good as reading it without the secret, so no result is no
        // failure.
        if (out) {
            EXPECT_EQ(out->find("TOP-SECRET"), std::string::npos) << *out;
        }
        // Gathers attribute values and texts, the two places where replaced entities would
        // surface.
        struct Texts : xml::ElementHandler {
            std::string all;
            void startElement(const std::string&, const xml::Attributes& attributes) override {
                for (const auto& a : attributes) all += a.second;
            }
            void endElement(const std::string&) override {}
            void text(const std::string& text) override { all += text; }
        } texts;
        xml::parseXml(d, texts);
        EXPECT_EQ(texts.all.find("TOP-SECRET"), std::string::npos) << texts.all;
    }
}

// Each entity is ten of the one before, so the 15 bytes of e0 grow to 15 * 10^12 in e12, from a
// document of about a kilobyte.
TEST(Xml, EntityBombIsRefusedQuickly) {
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e0 \"lollollollollol\">\n";
    for (int i = 1; i <= 12; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    // The last entity stands both in an attribute and in the text, so neither way of expanding it
    // may go unbounded.
    bomb += "]>\n<a c=\"&e12;\">&e12;</a>";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(xml::reformatDocument(bomb, "\n"));
    struct Size : xml::ElementHandler {
        std::size_t bytes = 0;
        void startElement(const std::string&, const xml::Attributes& attributes) override {
            for (const auto& a : attributes) bytes += a.second.size();
        }
        void endElement(const std::string&) override {}
        void text(const std::string& text) override { bytes += text.size(); }
    } size;
    // The return value is left open: the lenient parser may stop or go on, as long as it hands on
    // less than 1 MB.
    xml::parseXml(bomb, size);
    EXPECT_LT(size.bytes, std::size_t{1} << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(Xml, DocumentsAboveTheCapAreRefused) {
    // The tags add 7 bytes to a content of exactly the cap. The document is otherwise well formed,
    // so its size is the only ground for refusal.
    std::string big = "<a>" + std::string(xml::kMaxDocumentBytes, ' ') + "</a>";
    EXPECT_FALSE(xml::reformatDocument(big, "\n"));
    struct Count : xml::ElementHandler {
        void startElement(const std::string&, const xml::Attributes&) override {}
        void endElement(const std::string&) override {}
        void text(const std::string&) override {}
    } h;
    EXPECT_FALSE(xml::parseHtml(big, h));
    EXPECT_FALSE(xml::parseXml(big, h));
}

// Collects an HTML document as "<name a=v>", "text", "</name>" items.
struct Recorder : xml::ElementHandler {
    std::vector<std::string> items;
    void startElement(const std::string& name, const xml::Attributes& attributes) override {
        std::string s = "<" + name;
        // Attributes are written in the order they are handed over, so expected items must list
        // them in that order.
        for (const auto& [k, v] : attributes) s += " " + k + "=" + v;
        items.push_back(s + ">");
    }
    void endElement(const std::string& name) override { items.push_back("</" + name + ">"); }
    void text(const std::string& text) override {
        // Texts of nothing but spaces and line ends are dropped, which keeps the layout between
        // tags out of the expected lists. Other texts are kept whole, with their outer blanks.
        if (text.find_first_not_of(" \r\n") != std::string::npos) items.push_back(text);
    }
};

// A document and the items a Recorder makes of it.
struct StreamCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> items;
};

// The second cell's character is in GBK but not in GB2312, so the declared gb2312 has to be read
// as its superset GBK. The page also has an upper-case tag and cells left open, which come out in
// lower case and ended.
TEST(Xml, HtmlStreamDecodesEntitiesAndTheGbkCharacterSet) {
    const std::string page =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=gb2312\"></head>\n"
        "<body><table><tr><TD class=x>" +
        gbk("推箱子") + " &amp; &lt;b&gt;<td>" + gbk("這") + "</table></body></html>";
    Recorder r;
    ASSERT_TRUE(xml::parseHtml(page, r));
    const std::vector<std::string> want = {"<td class=x>", gbk("推箱子") + " & <b>", "</td>", "<td>", gbk("這"), "</td>"};
    // The comparison starts at the first cell, so what the parser reports for the head and the
    // table around it is not fixed by this test.
    const auto first = std::find(r.items.begin(), r.items.end(), "<td class=x>");
    ASSERT_NE(first, r.items.end());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(want.size())), want);
}

TEST(Xml, AnOddByteInAGbkPageCostsThatByteOnly) {
    // FF can't start a GBK character. It becomes "?", the space after it survives, and the tag
    // that follows is still markup; a decoder that took FF and the next byte as a pair would lose
    // the space.
    const std::string page = "<html><head><meta charset=gbk></head><body><table><tr><td>" + gbk("推") +
                             "\xff\x20<td>" + gbk("箱") + "</tr><tr><td>" + gbk("子") + "</table></body></html>";
    Recorder r;
    ASSERT_TRUE(xml::parseHtml(page, r));
    std::vector<std::string> texts;
    // Tags are told from texts by their first character, which works because no text on this page
    // begins with "<". Items are not empty, as the Recorder drops blank texts.
    for (const std::string& item : r.items)
        if (item[0] != '<') texts.push_back(item);
    EXPECT_EQ(texts, (std::vector<std::string>{gbk("推") + "? ", gbk("箱"), gbk("子")}));
}

// A page is told by its first element, not by its first byte: XML
// documents of other vocabularies begin with "<" too.
TEST(Xml, AnHtmlPageIsToldByItsFirstElement) {
    struct Case {
        const char* name;
        std::string bytes;
        bool page;
    };
    // The false cases hide "html" or "table" where a plain search would find it: in an entity's
    // value, in a comment, or as a child of another root. Byte order mark, blanks, comments,
    // declarations and document types are skipped before the first element is judged, while text
    // ahead of it rules a page out.
    const std::vector<Case> cases = {
        {"a page with its html element", "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\">\r\n<head>", true},
        {"a document type first", "<!DOCTYPE html>\n\n<html>\n<head>", true},
        {"an old document type", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<HTML><BODY>", true},
        {"XHTML", "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                  "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">",
         true},
        {"a byte order mark, blanks and a comment first", "\xEF\xBB\xBF \r\n<!-- saved -->\n<html>", true},
        {"a table without its page", "<table><tr><td>x", true},
        {"a charset and a table", "<meta http-equiv=Content-Type content=\"text/html; charset=gb2312\"><table>", true},
        {"upper case", "<TABLE BORDER=1><TR><TD>x", true},
        {"a flat ODF spreadsheet",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:"
         "xmlns:office:1.0\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">",
         false},
        {"an Excel 2003 workbook",
         "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n<Workbook xmlns=\"urn:schemas-"
         "microsoft-com:office:spreadsheet\">\r\n <Worksheet ss:Name=\"S\">\r\n  <Table>",
         false},
        {"a document type with an internal subset",
         "<?xml version=\"1.0\"?><!DOCTYPE Workbook [<!ENTITY a \"<html>\">]><Workbook>", false},
        {"other XML", "<data><table/></data>", false},
        {"text first", "name,score\r\n<b>,1\r\n", false},
        {"a lone <", "<", false},
        {"nothing", "", false},
        {"a comment only", "<!-- <html> -->", false},
    };
    for (const Case& c : cases) EXPECT_EQ(xml::isHtmlPage(c.bytes), c.page) << c.name;
}

// None of the 100,000 elements is closed, so all are open at once when the text comes. Code that
// called itself once a level could run out of stack here.
TEST(Xml, DeepHtmlNestingIsWalkedWithoutRecursion) {
    std::string page = "<html><body>";
    for (int i = 0; i < 100000; ++i) page += "<div>";
    page += "x</body></html>";
    Recorder r;
    EXPECT_TRUE(xml::parseHtml(page, r));
}

// The stream is what a walk of the page's tree gives (libxml2's own reading
// of a page into a tree), whatever the page's faults.
TEST(Xml, HtmlStreamIsWhatThePagesTreeHolds) {
    // Elements that a page leaves out are added, so a lone table gets its html and body, and an
    // attribute without a value takes its own name as the value. Content after the closing html
    // tag starts a second html element: inside the first one when the page opens directly with it,
    // which gives two html ends in a row, but after it when a document type or comment comes
    // first.
    const std::vector<StreamCase> cases = {
        {"an element name's prefix is dropped", "<html><body><x:td>a</x:td></body></html>",
         {"<html>", "<body>", "<td>", "a", "</td>", "</body>", "</html>"}},
        {"adjacent texts are one, a comment parts them", "<table><tr><td nowrap>a&amp;b&nbsp;c<!--c-->d</td></tr></table>",
         {"<html>", "<body>", "<table>", "<tr>", "<td nowrap=nowrap>", "a&b c", "d", "</td>", "</tr>", "</table>", "</body>",
          "</html>"}},
        {"what follows the end of the page goes into it", "<html><body>a</body></html><p>b</p>",
         {"<html>", "<body>", "a", "</body>", "<html>", "<p>", "b", "</p>", "</html>", "</html>"}},
        {"beside it after a document type", "<!DOCTYPE html><html><body>a</body></html><p>b</p>",
         {"<html>", "<body>", "a", "</body>", "</html>", "<html>", "<p>", "b", "</p>", "</html>"}},
        {"beside it after a first comment", "<!--c--><html><body>a</body></html><p>b</p>",
         {"<html>", "<body>", "a", "</body>", "</html>", "<html>", "<p>", "b", "</p>", "</html>"}},
        {"elements left open are ended", "<html><body><table><tr><td>a",
         {"<html>", "<body>", "<table>", "<tr>", "<td>", "a", "</td>", "</tr>", "</table>", "</body>", "</html>"}},
    };
    for (const StreamCase& c : cases) {
        Recorder r;
        EXPECT_TRUE(xml::parseHtml(c.bytes, r)) << c.what;
        // The whole list is compared, so a missing, extra or misplaced end tag fails as surely as
        // a wrong text.
        EXPECT_EQ(r.items, c.items) << c.what;
    }
}

// A page costs the depth of its nesting, not its elements: 4 MB of the
// smallest elements, comments or nesting is read whole in well under 20
// bytes of memory a byte, where a tree of it took 55 (and under this limit
// lost all that came after the memory ran out).
TEST(Xml, AnHtmlPageCostsLittleMoreThanItsBytes) {
    constexpr std::size_t kBytes = 4u << 20;
    // Each unit is paired with the element to count; the comment has an empty name because it
    // opens none.
    const std::vector<std::pair<std::string, std::string>> units = {
        {"<a>", "a"}, {"<td>x", "td"}, {"<!--x-->", ""}, {"<div>", "div"}, {"<b x=1 y=2>", "b"}};
    for (const auto& [unit, name] : units) {
        SCOPED_TRACE(unit);
        std::string page = "<table>";
        std::size_t count = 0;
        for (; page.size() < kBytes; ++count) page += unit;
        // A marker at the very end: seeing its text proves that the parser got through the page
        // and did not stop early while still reporting success.
        page += "<i>end</i>";
        struct Count : xml::ElementHandler {
            std::string name;
            std::size_t elements = 0;
            bool end = false;
            // Only the repeated element is counted, so the html, body or row elements the parser
            // adds don't disturb the total.
            void startElement(const std::string& n, const xml::Attributes&) override { elements += n == name; }
            void endElement(const std::string&) override {}
            // Once set, the flag stays set, whatever text follows.
            void text(const std::string& t) override { end = end || t == "end"; }
        } seen;
        seen.name = name;
        {
            // The limit is 20 * 4 MB = 80 MB before the sanitizer factor. The block ends it right
            // after the parse, so the checks below run without it.
            const testing_support::MemoryLimit limit(20 * kBytes * testing_support::kSanitizerMemoryFactor);
            EXPECT_TRUE(xml::parseHtml(page, seen));
        }
        EXPECT_EQ(seen.elements, name.empty() ? 0 : count);
        EXPECT_TRUE(seen.end);
    }
}

// Hand-written XML files as collections are published: each is read to the
// same stream of elements and texts a clean document gives.
TEST(Xml, XmlStreamReadsHandWrittenFiles) {
    // Faults are repaired instead of refused: open elements are ended, several roots are allowed,
    // and a bare ampersand stays text. Bytes that are not valid UTF-8 are read as GBK even when
    // the declaration says UTF-8. A lone CR becomes a line feed, and the blank texts this leaves
    // between tags are dropped by the Recorder.
    const std::vector<StreamCase> cases = {
        {"names keep their case", "<a><Level Id=\"1\"/></a>", {"<a>", "<Level Id=1>", "</Level>", "</a>"}},
        {"several top-level elements", "<?xml version=\"1.0\"?>\n<a/>\n<b>x</b>", {"<a>", "</a>", "<b>", "x", "</b>"}},
        {"unclosed elements", "<a><b>x", {"<a>", "<b>", "x", "</b>", "</a>"}},
        {"a bare &", "<a t=\"Tom & Jerry\">x & y &amp; z</a>", {"<a t=Tom & Jerry>", "x & y & z", "</a>"}},
        {"entities and the declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a t=\"Caf\xe9 &lt;&#x4E2D;&gt;\"/>",
         {"<a t=Caf" + gbk("é <中>") + ">", "</a>"}},
        {"GBK without a declaration", "<a>" + gbk("推箱子") + "</a>", {"<a>", gbk("推箱子"), "</a>"}},
        {"GBK declared as UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a t=\"" + gbk("张三") + "\"/>",
         {"<a t=" + gbk("张三") + ">", "</a>"}},
        {"CR line ends in a text", "<a>\r<b>#\r#</b>\r</a>", {"<a>", "<b>", "#\n#", "</b>", "</a>"}},
    };
    for (const StreamCase& c : cases) {
        Recorder r;
        EXPECT_TRUE(xml::parseXml(c.bytes, r)) << c.what;
        EXPECT_EQ(r.items, c.items) << c.what;
    }
    Recorder none;
    // Leniency ends where there is no element at all: empty input and plain text both report
    // failure.
    EXPECT_FALSE(xml::parseXml("", none));
    EXPECT_FALSE(xml::parseXml("no markup at all", none));
}

}  // namespace
