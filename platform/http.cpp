#include "platform/http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/lazy_library.h"
#include "platform/runtime.h"

namespace http {

namespace {

// libcurl, loaded at the first exchange: it and the two dozen libraries it
// brings are not needed to start the game.
#define CURL_FUNCTIONS(X) X(curl_easy_cleanup) X(curl_easy_escape) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_setopt) X(curl_easy_strerror) X(curl_free) X(curl_global_init) X(curl_multi_add_handle) X(curl_multi_cleanup) X(curl_multi_info_read) X(curl_multi_init) X(curl_multi_perform) X(curl_multi_poll) X(curl_multi_remove_handle) X(curl_multi_wakeup) X(curl_slist_append) X(curl_slist_free_all) X(curl_url) X(curl_url_cleanup) X(curl_url_get) X(curl_url_set)

struct Curl {
    CURL_FUNCTIONS(LAZY_LIBRARY_FIELD)
};

// The library; null when it cannot be loaded.
const Curl* curlLibrary() {
    static const Curl* const loaded = [] {
        static Curl table;
        return lazylib::load("libcurl.so.4", {CURL_FUNCTIONS(LAZY_LIBRARY_SLOT)}) ? &table : nullptr;
    }();
    return loaded;
}

// Only reached after curlLibrary() answered.
const Curl& curl() { return *curlLibrary(); }


// What the two threads share. The user-interface thread writes the request
// and creates the multi handle before the worker starts; the worker holds a
// share of the job, so that a worker left to end on its own (see request)
// touches nothing freed under it. `multi`, `wake` and `done` are guarded by
// the lock of workers(); the reply is read only once `done` has been seen
// under it. The cancel flag is the only other thing both touch meanwhile.
struct Job {
    Request request;
    Reply reply;
    CURLM* multi = nullptr;          // null once the worker has closed it
    std::function<void()> wake;      // ends the waiting loop; null once the waiter has gone
    bool done = false;               // the worker has finished with the reply and the multi handle
    std::atomic<bool> cancel{false};
    bool tooLarge = false;
    int blockStatus = 0;            // the status of the response whose headers arrive
    bool headersEnded = false;      // the blank line after that response's headers arrived
    bool refusedRedirect = false;   // a redirect would have carried the body to another site
};

// How long a waiter, or the end of the program, gives a cancelled worker to
// return before leaving it to end on its own. A worker returns within
// milliseconds of the cancel; one held inside the transfer library (a
// stalled call there) must hold neither the window nor the end.
constexpr std::chrono::milliseconds kWorkerGrace{500};

// The workers still running, for the end of the program. Never freed: a
// worker left to end on its own takes itself off the list whenever it
// returns, the program's end included.
struct Workers {
    std::mutex lock;
    std::condition_variable changed;  // a worker has finished
    std::vector<std::shared_ptr<Job>> running;
    bool exitRoutineRegistered = false;
};

Workers& workers() {
    static Workers* const all = new Workers;
    return *all;
}

void ensureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    if (job->reply.body.size() + n > kMaxReplyBytes) {
        job->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    job->reply.body.append(data, n);
    return n;
}

// Header lines of the last response only (a redirect starts a new block),
// each ending in CR LF whatever the server sent.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        if (a != prefix[i]) return false;
    }
    return true;
}

std::string lowered(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Scheme, host and port of `address` read against `base` (a relative
// address keeps the base's); empty when it does not parse.
std::string originOf(const std::string& base, const std::string& address) {
    std::string origin;
    CURLU* u = curl().curl_url();
    if (u && curl().curl_url_set(u, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl().curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl().curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl().curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl().curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            origin = lowered(scheme) + "://" + lowered(host) + ":" + lowered(port);
        curl().curl_free(scheme);
        curl().curl_free(host);
        curl().curl_free(port);
    }
    curl().curl_url_cleanup(u);
    return origin;
}

// A 307 or 308 sends the same body again to where it points: a form (the
// player's name and e-mail) may go only to the site it was meant for.
bool redirectCarriesBodyAway(const Job& job, const std::string& location) {
    const Request& r = job.request;
    if (!r.post || r.body.empty() || (job.blockStatus != 307 && job.blockStatus != 308)) return false;
    const std::string own = originOf(r.url, r.url);
    return own.empty() || originOf(r.url, location) != own;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        job->reply.headerBlock.clear();
        job->headersEnded = false;
        const std::size_t space = line.find(' ');
        job->blockStatus = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    }
    if (job->request.followRedirects && startsWithNoCase(line, "location:")) {
        std::size_t at = 9;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (redirectCarriesBodyAway(*job, line.substr(at))) {
            job->refusedRedirect = true;
            return 0;  // ends the transfer before curl follows
        }
    }
    // Only a line end of its own ends the block: a connection closed inside
    // the headers hands the cut line over without one.
    if (line.empty() && n > 0 && data[n - 1] == '\n') job->headersEnded = true;
    if (!line.empty() && job->reply.headerBlock.size() < kMaxReplyBytes) job->reply.headerBlock += line + "\r\n";
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Job*>(user)->cancel.load() ? 1 : 0;
}


void perform(Job& job) {
    const Request& r = job.request;
    Reply& out = job.reply;
    CURL* e = curl().curl_easy_init();
    if (!e) {
        out.error = "the transfer library could not start";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    std::size_t from = 0;
    while (from < r.headerLines.size()) {
        std::size_t end = r.headerLines.find("\r\n", from);
        if (end == std::string::npos) end = r.headerLines.size();
        const std::string line = r.headerLines.substr(from, end - from);
        if (!line.empty()) headers = curl().curl_slist_append(headers, line.c_str());
        from = end + 2;
    }
    // A large body is sent at once, without waiting for "100 Continue".
    headers = curl().curl_slist_append(headers, "Expect:");

    curl().curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
    curl().curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl().curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl().curl_easy_setopt(e, CURLOPT_USERAGENT, r.userAgent.c_str());
    // The cookie engine of this one handle: cookies live for this exchange
    // (its redirects included) and are never written anywhere.
    curl().curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    if (!r.cookies.empty()) curl().curl_easy_setopt(e, CURLOPT_COOKIE, r.cookies.c_str());
    const bool plainHttp = startsWithNoCase(r.url, "http://");
    curl().curl_easy_setopt(e, CURLOPT_PROXY, (plainHttp && !r.proxy.empty()) ? r.proxy.c_str() : "");
    if (r.post) {
        curl().curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl().curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    }
    curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl().curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    curl().curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl().curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
    // The waiting thread decides the time-out; this only bounds a worker
    // whose waiter is gone.
    curl().curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs) + 5000L);
    // A cancelled exchange leaves a name lookup that has not come back (a
    // name server that does not answer) to its own thread, which ends when
    // the lookup does, instead of waiting for it.
    curl().curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);

    CURLcode result = CURLE_OK;
    bool finished = false;
    curl().curl_multi_add_handle(job.multi, e);
    for (;;) {
        int running = 0;
        if (curl().curl_multi_perform(job.multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) {
            int left = 0;
            while (CURLMsg* m = curl().curl_multi_info_read(job.multi, &left))
                if (m->msg == CURLMSG_DONE) result = m->data.result;
            finished = true;
            break;
        }
        if (job.cancel.load()) break;
        curl().curl_multi_poll(job.multi, nullptr, 0, 1000, nullptr);
        if (job.cancel.load()) break;
    }
    long status = 0;
    curl().curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    char* contentType = nullptr;
    if (curl().curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        out.contentType = contentType;
    curl().curl_multi_remove_handle(job.multi, e);
    curl().curl_easy_cleanup(e);
    curl().curl_slist_free_all(headers);

    out.status = static_cast<int>(status);
    if (job.refusedRedirect) {
        out.outcome = Outcome::Failed;
        out.error = "the site redirected the form to another site";
    } else if (job.tooLarge) {
        out.outcome = Outcome::TooLarge;
        out.error = "the reply is larger than 1 MiB";
    } else if (!finished) {
        out.outcome = Outcome::Cancelled;
        out.error = "cancelled";
    } else if (result == CURLE_OK && !job.headersEnded) {
        // The transfer library takes a connection closed inside the headers
        // for a reply without a body: it is a broken download.
        out.outcome = Outcome::Failed;
        out.error = "the connection closed inside the reply's header lines";
    } else if (result == CURLE_OK) {
        out.outcome = Outcome::Completed;
        return;
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        out.outcome = Outcome::TimedOut;
        out.error = curl().curl_easy_strerror(result);
    } else {
        out.outcome = Outcome::Failed;
        out.error = errorBuffer[0] ? errorBuffer : curl().curl_easy_strerror(result);
    }
    out.body.clear();
}

// Under the lock of workers(): asks the worker to stop and wakes it from
// its poll.
void cancelLocked(Job& job) {
    job.cancel = true;
    if (job.multi) curl().curl_multi_wakeup(job.multi);
}

// The worker's thread: the exchange, then the multi handle closed, and the
// waiter (where it still waits) woken.
void runWorker(const std::shared_ptr<Job>& job) {
    perform(*job);
    Workers& w = workers();
    CURLM* multi = nullptr;
    {
        const std::lock_guard lock(w.lock);
        multi = std::exchange(job->multi, nullptr);
    }
    curl().curl_multi_cleanup(multi);
    const std::lock_guard lock(w.lock);
    job->done = true;
    if (job->wake) job->wake();
    std::erase(w.running, job);
    w.changed.notify_all();
}

// The exit routine: every running worker is cancelled and given a moment to
// return; the program then ends without those that have not.
void endRunningWorkers() {
    Workers& w = workers();
    std::unique_lock lock(w.lock);
    w.exitRoutineRegistered = false;
    for (const std::shared_ptr<Job>& job : w.running) cancelLocked(*job);
    w.changed.wait_for(lock, kWorkerGrace, [&] { return w.running.empty(); });
}

}  // namespace

std::string urlEncode(const std::string& bytes) {
    if (!curlLibrary()) return {};
    ensureGlobalInit();
    char* escaped = curl().curl_easy_escape(nullptr, bytes.data(), static_cast<int>(bytes.size()));
    if (!escaped) return {};
    std::string out = escaped;
    curl().curl_free(escaped);
    return out;
}

Reply request(const Request& r) {
    if (!curlLibrary()) {
        Reply missing;
        missing.outcome = Outcome::Failed;
        missing.error = "the transfer library libcurl.so.4 could not be loaded";
        return missing;
    }
    ensureGlobalInit();
    if (r.timeoutMs <= 0) {
        Reply timedOut;
        timedOut.outcome = Outcome::TimedOut;
        timedOut.error = "time-out";
        return timedOut;
    }
    auto job = std::make_shared<Job>();
    job->request = r;
    job->multi = curl().curl_multi_init();
    if (!job->multi) return job->reply;

    QEventLoop* loop = nullptr;
    std::unique_ptr<QEventLoop> ownLoop;
    std::unique_ptr<QObject> waker;
    if (QCoreApplication::instance()) {
        ownLoop = std::make_unique<QEventLoop>();
        loop = ownLoop.get();
        waker = std::make_unique<QObject>();
        QObject* w = waker.get();
        job->wake = [w, loop] { QMetaObject::invokeMethod(w, [loop] { loop->quit(); }, Qt::QueuedConnection); };
    }
    // A program that ends during the exchange cancels it and does not wait
    // for a worker that does not return.
    Workers& all = workers();
    bool registerExitRoutine = false;
    {
        const std::lock_guard lock(all.lock);
        all.running.push_back(job);
        registerExitRoutine = !std::exchange(all.exitRoutineRegistered, true);
    }
    if (registerExitRoutine) rt::registerExitRoutine(endRunningWorkers);
    std::thread worker([job] { runWorker(job); });

    const auto isDone = [&] {
        const std::lock_guard lock(all.lock);
        return job->done;
    };
    bool timedOut = false;
    if (loop) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [&] {
            timedOut = true;
            loop->quit();
        });
        limit.start(r.timeoutMs);
        if (!isDone()) loop->exec();
    } else {
        std::unique_lock lock(all.lock);
        timedOut = !all.changed.wait_for(lock, std::chrono::milliseconds(r.timeoutMs), [&] { return job->done; });
    }
    // A time-out, or the program quitting: the worker is cancelled and given
    // a moment; one that has not returned then is left to end on its own
    // (it holds its share of the job), so that no stall inside the transfer
    // library holds the window or the end of the program.
    bool completedInTime = false;
    bool returned = false;
    {
        std::unique_lock lock(all.lock);
        completedInTime = job->done;
        if (!completedInTime) cancelLocked(*job);
        returned = all.changed.wait_for(lock, kWorkerGrace, [&] { return job->done; });
        job->wake = nullptr;
    }
    if (returned) worker.join();
    else worker.detach();
    waker.reset();  // drops a wake-up still queued for it

    if (completedInTime) return std::move(job->reply);
    Reply reply;
    reply.outcome = timedOut ? Outcome::TimedOut : Outcome::Cancelled;
    reply.error = timedOut ? "time-out" : "cancelled";
    return reply;
}

}  // namespace http
