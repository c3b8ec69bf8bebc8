#pragma once
// One HTTP or HTTPS exchange on a worker thread while the user-interface
// thread keeps running: windows paint, timers tick and input is handled until
// the reply arrives or the time-out passes. Certificates and host names are
// always checked. The worker is never killed: a time-out, or the program's
// end, cancels the transfer and gives the worker a moment to return; one held
// up inside the transfer library (a name lookup that never comes back, as
// with a name server that does not answer) is left to end on its own, so
// that nothing holds the window or the end of the program.
#include <string>

namespace http {

// Replies longer than this are refused, never cut.
constexpr std::size_t kMaxReplyBytes = 1024 * 1024;

struct Request {
    std::string url;             // http:// or https:// (other schemes are refused)
    bool post = false;           // POST with `body`; otherwise GET
    std::string body;            // bytes
    std::string headerLines;     // extra request header lines, each ending in CR LF
    std::string userAgent;
    std::string cookies;         // the "Cookie:" value; kept for this one exchange only
    std::string proxy;           // a proxy for plain http traffic; "" for a direct connection
    bool followRedirects = true;
    int timeoutMs = 60000;       // 0: give up at once
};

enum class Outcome {
    Completed,   // a reply arrived: see status
    Failed,      // no connection, a refused certificate, a broken transfer
    TimedOut,    // no whole reply within the time-out
    TooLarge,    // the reply was longer than kMaxReplyBytes
    Cancelled,   // the program is quitting
};

struct Reply {
    Outcome outcome = Outcome::Failed;
    int status = 0;              // the HTTP status of the last response
    std::string body;            // raw bytes (empty unless Completed)
    std::string headerBlock;     // status line and header lines of the last response, each ending in CR LF
    std::string contentType;     // the last response's "Content-Type" value as sent ("" when it has none)
    std::string error;           // what failed, in English (the transfer library's words)
};

// The bytes percent-encoded for a form field or a query value: letters,
// digits and "-._~" stay, every other byte becomes %XX.
std::string urlEncode(const std::string& bytes);

// Runs the exchange on a worker thread and keeps the message loop running
// meanwhile. Without a running toolkit it simply waits.
Reply request(const Request& r);

}  // namespace http
