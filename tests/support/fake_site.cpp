#include "support/fake_site.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <strings.h>
#include <thread>

namespace testing_support {
namespace {

// The request the server thread has received last: one that no handler
// received (a method the server does not know, a body it could not read)
// is received once it has been answered.
thread_local const httplib::Request* t_received = nullptr;

}  // namespace

struct FakeSite::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, FakeReply> replies;
    std::vector<ReceivedRequest> received;

    void record(const httplib::Request& req) {
        t_received = &req;
        ReceivedRequest r;
        r.method = req.method;
        r.target = req.target;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
        r.body = req.body;
        std::lock_guard<std::mutex> lock(mutex);
        received.push_back(std::move(r));
    }

    // GET, HEAD and POST: the reply the test gave the target, 404 for others.
    void handle(const httplib::Request& req, httplib::Response& res) {
        record(req);
        FakeReply reply;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = replies.find(req.target);
            if (it != replies.end()) {
                reply = it->second;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = reply.status;
        // A Content-Type of the reply's own replaces the plain "text/html".
        std::string contentType = "text/html";
        for (const auto& [k, v] : reply.headers) {
            if (strcasecmp(k.c_str(), "Content-Type") == 0) contentType = v;
            else res.set_header(k, v);
        }
        res.set_content(reply.body, contentType);
    }
};

std::string ReceivedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

bool ReceivedRequest::hasHeader(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
    return false;
}

FakeSite::FakeSite() : impl_(std::make_unique<Impl>()) {
    Impl* i = impl_.get();
    auto h = [i](const httplib::Request& req, httplib::Response& res) { i->handle(req, res); };
    i->server.Get(".*", h);
    i->server.Post(".*", h);
    // Every request is received, whatever its method: those of other methods
    // (OPTIONS, PUT, ...) as they arrive, then answered 404 by the server;
    // those the server answers without a handler once they are answered.
    i->server.set_pre_routing_handler([i](const httplib::Request& req, httplib::Response&) {
        if (req.method != "GET" && req.method != "HEAD" && req.method != "POST") i->record(req);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    i->server.set_logger([i](const httplib::Request& req, const httplib::Response&) {
        if (t_received != &req) i->record(req);
        t_received = nullptr;
    });
    i->port = i->server.bind_to_any_port("127.0.0.1");
    i->thread = std::thread([i] { i->server.listen_after_bind(); });
    // stop() only ends a server whose accept loop has begun.
    for (int waited = 0; !i->server.is_running() && waited < 5000; waited += 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeSite::~FakeSite() {
    impl_->stopping = true;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeSite::address() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void FakeSite::answer(const std::string& target, FakeReply reply) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->replies[target] = std::move(reply);
}

std::vector<ReceivedRequest> FakeSite::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

}  // namespace testing_support
