// The HTTP client against a site on 127.0.0.1: what it sends, what it gives
// back, and how each kind of failure ends.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <string>

#include "online/http_client.h"
#include "platform/codepage.h"
#include "platform/http.h"
#include "support/fake_site.h"

using testing_support::FakeReply;
using testing_support::FakeSite;

namespace {

TEST(HttpClient, GetSendsTheSitesHeadersAndReturnsTheBody) {
    FakeSite site;
    site.answer("/a/b?c=1", {200, "hello", 0, {{"Set-Cookie", "s=42; path=/"}}});
    HttpCall call;
    call.address = site.address().substr(7) + "/a/b?c=1";  // no scheme: http:// goes in front
    call.cookies = "k=v";
    const HttpResult r = httpRequest(call);
    ASSERT_TRUE(r.ok) << cp::gbkToUtf8(r.failure);
    EXPECT_EQ(r.body, "hello");
    // The name and value are kept with a closing ";", and the path attribute is dropped.
    EXPECT_EQ(r.replyCookies, "s=42;");
    EXPECT_EQ(r.replyHeaders.rfind("HTTP/1.1 200", 0), 0u);
    const auto req = site.requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "GET");
    EXPECT_EQ(req[0].target, "/a/b?c=1");
    EXPECT_EQ(req[0].header("User-Agent"), defaultUserAgent());
    // The Referer is the requested address itself, with the scheme the client put in front.
    EXPECT_EQ(req[0].header("Referer"), site.address() + "/a/b?c=1");
    EXPECT_EQ(req[0].header("Accept-Language"), "zh-cn");
    EXPECT_EQ(req[0].header("Cookie"), "k=v");
    EXPECT_EQ(req[0].header("Accept").rfind("image/gif, ", 0), 0u);
}

TEST(HttpClient, PostSendsTheBodyAsAForm) {
    FakeSite site;
    site.answer("/post", {200, "done"});
    HttpCall call;
    call.address = site.address() + "/post";
    call.post = true;
    call.body = "a=1&b=%E4";
    // "RefererNo" is a switch for the client, not a header line: it keeps the Referer from being
    // added.
    call.headers = "RefererNo";
    const HttpResult r = httpRequest(call);
    ASSERT_TRUE(r.ok);
    const auto req = site.requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].method, "POST");
    EXPECT_EQ(req[0].body, "a=1&b=%E4");
    EXPECT_EQ(req[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Counted in bytes as sent: "a=1&b=%E4" has nine, the escape counting as three.
    EXPECT_EQ(req[0].header("Content-Length"), "9");
    EXPECT_FALSE(req[0].hasHeader("Referer"));
}

TEST(HttpClient, RedirectsAndTheProxy) {
    FakeSite site;
    site.answer("/old", {302, "", 0, {{"Location", "/new"}}});
    site.answer("/new", {200, "moved here"});
    HttpCall call;
    call.address = site.address() + "/old";
    HttpResult r = httpRequest(call);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.body, "moved here");
    // With following switched off the 302 itself is the result, and it still counts as ok.
    call.followRedirects = false;
    r = httpRequest(call);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.replyHeaders.rfind("HTTP/1.1 302", 0), 0u);
    // Two requests for the followed call (/old, then /new) and one for the call that stopped at
    // the 302.
    EXPECT_EQ(site.requests().size(), 3u);

    // Plain http traffic goes through the proxy, which sees the whole address.
    site.answer("http://example.invalid/page", {200, "via proxy"});
    HttpCall proxied;
    // Names under .invalid do not resolve, so an answer can only have come through the proxy.
    proxied.address = "http://example.invalid/page";
    proxied.proxy = site.address();
    r = httpRequest(proxied);
    ASSERT_TRUE(r.ok) << cp::gbkToUtf8(r.failure);
    EXPECT_EQ(r.body, "via proxy");
}

TEST(HttpClient, AFormIsNeverSentOnToAnotherSite) {
    // 307 and 308 send the same body again: only to the site it was meant for.
    FakeSite site, other;
    other.answer("/collect", {200, "got it"});
    site.answer("/again", {200, "received"});
    for (int status : {307, 308}) {
        SCOPED_TRACE(status);
        // Both addresses are answered anew for each status, so 307 and 308 go through the same two
        // calls.
        site.answer("/away", {status, "", 0, {{"Location", other.address() + "/collect"}}});
        site.answer("/here", {status, "", 0, {{"Location", "/again"}}});
        HttpCall call;
        call.post = true;
        call.body = "nickname=me&email=me%40example.org";
        call.address = site.address() + "/away";
        HttpResult r = httpRequest(call);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
        // This counts over both rounds, so the GET that does reach the other site has to stay
        // after the loop.
        EXPECT_TRUE(other.requests().empty()) << "the form reached the other site";
        // The same site may move the form.
        call.address = site.address() + "/here";
        r = httpRequest(call);
        ASSERT_TRUE(r.ok) << cp::gbkToUtf8(r.failure);
        EXPECT_EQ(r.body, "received");
        // The last request is the one to /again, which must carry the form unchanged.
        EXPECT_EQ(site.requests().back().body, call.body);
    }
    // A GET may be sent anywhere, as a browser would follow it.
    site.answer("/elsewhere", {302, "", 0, {{"Location", other.address() + "/collect"}}});
    HttpCall get;
    get.address = site.address() + "/elsewhere";
    const HttpResult r = httpRequest(get);
    ASSERT_TRUE(r.ok) << cp::gbkToUtf8(r.failure);
    EXPECT_EQ(r.body, "got it");
}

TEST(HttpClient, FailuresAreNeverReplyBodies) {
    FakeSite site;
    // One byte over the limit and exactly the limit: the longest allowed reply still passes whole,
    // and one byte more is refused without handing over a part.
    site.answer("/big", {200, std::string(http::kMaxReplyBytes + 1, 'x')});
    site.answer("/full", {200, std::string(http::kMaxReplyBytes, 'y')});
    site.answer("/gone", {500, "server trouble"});
    HttpCall call;
    // No answer is set for this address. The result must name the 404 in `failure` and leave the
    // body empty.
    call.address = site.address() + "/missing";
    HttpResult r = httpRequest(call);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.body, "");
    EXPECT_NE(r.failure.find("404"), std::string::npos);

    call.address = site.address() + "/gone";
    r = httpRequest(call);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.failure.find("500"), std::string::npos);

    call.address = site.address() + "/big";
    r = httpRequest(call);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(cp::gbkToUtf8(r.failure), "网站的回复超过1MB，已放弃");

    call.address = site.address() + "/full";
    r = httpRequest(call);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body.size(), http::kMaxReplyBytes);

    // An address of blanks alone fails like any other bad request.
    call.address = "   ";
    EXPECT_FALSE(httpRequest(call).ok);
}

TEST(HttpClient, RefusedConnectionFails) {
    std::string address;
    {
        // The site lives only for this block. Its address was a real one, but nothing listens
        // there once the block ends.
        FakeSite closed;
        address = closed.address();
    }
    HttpCall call;
    call.address = address + "/x";
    const HttpResult r = httpRequest(call);
    EXPECT_FALSE(r.ok);
    // A refusal is told apart from a time-out, although both leave ok false.
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(cp::gbkToUtf8(r.failure).rfind("无法连接网站：", 0), 0u);
}

TEST(HttpClient, TimeOutEndsTheWaitWhileTimersKeepTicking) {
    FakeSite site;
    site.answer("/slow", {200, "late", 4000});
    int ticks = 0;
    // The timer can fire only while an event loop runs, so its ticks show that httpRequest keeps
    // one going as it waits. At 20 ms about 50 ticks fit into the second; 20 are asked for.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    HttpCall call;
    call.address = site.address() + "/slow";
    call.timeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const HttpResult r = httpRequest(call);
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.failure, timeoutMessage());
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 3000);  // the transfer is cancelled, not waited out
    EXPECT_GE(ticks, 20);   // the message loop ran throughout

    // Zero means no waiting at all, not waiting without limit: the call must report a time-out
    // almost at once.
    call.timeoutSeconds = 0;
    clock.restart();
    EXPECT_TRUE(httpRequest(call).timedOut);
    EXPECT_LT(clock.elapsed(), 500);
}

}  // namespace
