/*
 * Carries out one HTTP exchange from a caller's description and turns every outcome into a result
 * with either a body or a message. httpRequest completes the address and headers, hands the
 * request to the platform layer, then maps the outcome it gets back. The small helpers work on
 * plain header text and keep no state, so they can be used on their own. Header names are looked
 * up with the GBK-aware search, without regard to case in most places.
 */
#include "online/http_client.h"

#include "online/text_cut.h"
#include "platform/codepage.h"
#include "platform/http.h"

namespace {

const std::string kCrLf = "\r\n";

}  // namespace

std::string withScheme(const std::string& address) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return address;
    return "http://" + address;
}

const std::string& defaultUserAgent() {
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    static const std::string agent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; .NET CLR "
        "3.5.21022)";
    return agent;
}

std::string completeRequestHeaders(const std::string& headers, const std::string& address, bool post,
                                   const std::string& body) {
    // Lines are appended to a copy, so the caller's last line must already end in CR LF; otherwise
    // the first added line would run on from it.
    std::string h = headers;
    if (!gbkContains(h, "Accept", false))
        h += "Accept: image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
             "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
    // The marker is compared with case and is tested first: with it present no "Referer" is added.
    if (gbkContains(h, "RefererNo")) h = gbkReplaceAll(h, "RefererNo", "");
    else if (!gbkContains(h, "Referer", false)) h += "Referer: " + address + kCrLf;
    if (!gbkContains(h, "Accept-Language", false)) h += "Accept-Language: zh-cn\r\n";
    if (post && !body.empty()) {
        if (!gbkContains(h, "Content-Type", false)) h += "Content-Type: application/x-www-form-urlencoded\r\n";
        // The length is counted in bytes, which is what the header needs: a body of two GBK
        // characters gives 4.
        if (!gbkContains(h, "Content-Length", false)) h += "Content-Length: " + std::to_string(body.size()) + kCrLf;
    }
    return h;
}

std::string userAgentOf(const std::string& headers) {
    if (!gbkContains(headers, "User-Agent:", false)) return defaultUserAgent();
    // The value runs up to the next CR LF, so the caller's line needs that ending for its agent to
    // be found.
    return trimSpaces(textBetween(headers, "User-Agent:", kCrLf));
}

std::string replyCookiesOf(const std::string& headerBlock) {
    std::string cookies;
    if (!gbkContains(headerBlock, "Set-Cookie: ")) return cookies;
    std::size_t from = 0;
    while (from < headerBlock.size()) {
        std::size_t end = headerBlock.find(kCrLf, from);
        if (end == std::string::npos) end = headerBlock.size();
        const std::string line = headerBlock.substr(from, end - from);
        // Steps over the CR LF. After a last line without one this lands beyond the size, which
        // ends the loop.
        from = end + 2;
        if (!gbkContains(line, "Set-Cookie: ", false) || line.size() < 12) continue;
        // 12 is the length of "Set-Cookie: ". From "Set-Cookie: id=7; path=/" the rest is "id=7;
        // path=/", and "id=7;" is appended.
        const std::string rest = line.substr(12);
        // A cookie line without attributes gives its whole rest.
        cookies += (gbkContains(rest, ";") ? textBefore(rest, ";") : rest) + ";";
    }
    return cookies;
}

const std::string& timeoutMessage() {
    return gbk("超时返回，指定网站不能访问，或者你的网络出现问题，你可以把参数中的＂超时返回＂的值设置长一些。");
}

HttpResult httpRequest(const HttpCall& call) {
    HttpResult result;
    if (trimSpaces(call.address).empty()) {
        result.failure = gbk("没有指定网址");
        return result;
    }
    const std::string address = withScheme(call.address);
    http::Request r;
    r.url = address;
    r.post = call.post;
    // A GET drops the caller's body here, before the headers are completed from r.body, so headers
    // and body agree.
    r.body = call.post ? call.body : std::string();
    r.headerLines = completeRequestHeaders(call.headers, address, call.post, r.body);
    r.userAgent = userAgentOf(call.headers);
    r.cookies = trimSpaces(call.cookies);
    r.proxy = call.proxy;
    r.followRedirects = call.followRedirects;
    r.timeoutMs = call.timeoutSeconds > 0 ? call.timeoutSeconds * 1000 : 0;
    const http::Reply reply = http::request(r);

    switch (reply.outcome) {
    case http::Outcome::Completed: {
        // A 3xx status is a success only when the caller asked not to follow redirects: a 302 then
        // comes back with its headers and cookies, otherwise it is reported as an error.
        const bool success = (reply.status >= 200 && reply.status < 300) ||
                             (!call.followRedirects && reply.status >= 300 && reply.status < 400);
        if (!success) {
            result.failure = gbk("网站回复错误：HTTP ") + std::to_string(reply.status);
            return result;
        }
        result.ok = true;
        result.replyHeaders = reply.headerBlock;
        result.contentType = reply.contentType;
        result.replyCookies = replyCookiesOf(reply.headerBlock);
        // Only the body is converted; the headers and cookies stay as received.
        if (call.bodyConversion == 1) result.body = cp::utf8ToGbk(reply.body);
        else if (call.bodyConversion == 2) result.body = cp::big5ToGbk(reply.body);
        else result.body = reply.body;
        return result;
    }
    case http::Outcome::TimedOut:
        result.timedOut = true;
        result.failure = timeoutMessage();
        return result;
    case http::Outcome::TooLarge:
        result.failure = gbk("网站的回复超过1MB，已放弃");
        return result;
    case http::Outcome::Cancelled:
        result.cancelled = true;
        result.failure = gbk("请求已取消");
        return result;
    case http::Outcome::Failed:
        // The one outcome that leaves the switch; its message is built below from the platform's
        // error text.
        break;
    }
    result.failure = gbk("无法连接网站：") + reply.error;
    return result;
}
