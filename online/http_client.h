#pragma once
// The game's HTTP client: the request headers the competition sites expect,
// the exchange on a worker thread (platform/http.h) and the reply read back.
// A failed exchange is never a reply body: it carries a message instead.
#include <string>

// "http://" put in front unless the address starts with "http://" or "https://".
std::string withScheme(const std::string& address);

// The caller's header lines completed as the sites expect: "Accept",
// "Referer" (none when the marker "RefererNo" is given; the marker is removed),
// "Accept-Language", and for a POST with a body "Content-Type" and
// "Content-Length"; each only when the caller's lines lack it.
std::string completeRequestHeaders(const std::string& headers, const std::string& address, bool post,
                                   const std::string& body);
// The user agent: the caller's "User-Agent:" line, else the default agent.
std::string userAgentOf(const std::string& headers);
const std::string& defaultUserAgent();
// The cookies a reply header block sets: "name=value;" for each
// "Set-Cookie:" line, joined without separators.
std::string replyCookiesOf(const std::string& headerBlock);

struct HttpCall {
    std::string address;
    bool post = false;
    std::string proxy;      // proxy for plain http traffic; "" for none
    std::string headers;    // extra header lines, each ending in CR LF
    std::string body;       // bytes
    std::string cookies;    // sent for this one request
    int timeoutSeconds = 60;
    int bodyConversion = 0;  // 1: UTF-8 to GBK; 2: Big5 to GBK; other: raw bytes
    bool followRedirects = true;
};

struct HttpResult {
    bool ok = false;            // a whole reply with a success status arrived
    bool timedOut = false;
    bool cancelled = false;     // the program is quitting: say nothing more
    std::string body;           // the reply body (converted as asked); empty unless ok
    std::string replyHeaders;   // the status line and header lines
    std::string contentType;    // the reply's "Content-Type" value ("" when it has none)
    std::string replyCookies;
    std::string failure;        // GBK: what went wrong, for a message box
    bool replyUnreadable = false;  // a reply arrived, but its text could not be read (see failure)
};

// One exchange; the window stays live while it waits. An empty address gives
// a failed result at once.
HttpResult httpRequest(const HttpCall& call);
// The reply text of a time-out, as the player sees it.
const std::string& timeoutMessage();
