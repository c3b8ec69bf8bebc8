#pragma once
// A site's reply read as text by the character set it declares: its byte
// order mark first, then the "charset" of its Content-Type header, then a
// <meta> of the page or the encoding of an XML declaration. A reply that
// declares none is GBK, as the competition sites have always sent it.
#include <string>

// The declared character set, lower-cased; "" when the reply declares none.
std::string declaredCharset(const std::string& contentType, const std::string& body);

struct ReplyText {
    bool ok = false;
    std::string text;     // the reply in GBK (characters GBK lacks become '?')
    std::string failure;  // GBK: why the reply cannot be read, for a message box
};
// GBK, GB2312 and GB18030 read as GBK; UTF-8; Big5; US-ASCII and Latin-1 when
// every byte is ASCII. Any other character set, or a byte sequence that is
// not valid in the declared one, is a reply that cannot be read.
ReplyText replyTextInGbk(const std::string& body, const std::string& contentType);
