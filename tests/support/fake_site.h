#pragma once
// A web site on 127.0.0.1 for the HTTP tests: each test starts one, says what
// each address answers, and reads back the requests it received. It stops
// (and ends any slow reply) when it goes out of scope.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

struct FakeReply {
    int status = 200;
    std::string body;
    int delayMs = 0;  // the reply starts after this pause
    std::vector<std::pair<std::string, std::string>> headers{};  // none unless given; a "Content-Type" here replaces "text/html"
};

struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;
    std::string header(const std::string& name) const;  // "" when absent; name compared without case
    bool hasHeader(const std::string& name) const;
};

class FakeSite {
public:
    FakeSite();
    ~FakeSite();
    FakeSite(const FakeSite&) = delete;
    FakeSite& operator=(const FakeSite&) = delete;
    // "http://127.0.0.1:<port>"
    std::string address() const;
    // What a target (path and query, e.g. "/a?t=1") answers to GET, HEAD and
    // POST; others get 404, and other methods 404 or 400.
    void answer(const std::string& target, FakeReply reply);
    // Every request received, of any method, also one the server could not
    // read past its request line.
    std::vector<ReceivedRequest> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
