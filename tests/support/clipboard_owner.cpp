/*
 * Runs a helper program as a child process and talks to it over two pipes. The constructor hands
 * it the text, closes that pipe to mark the end, then waits for its first line, which decides
 * whether it counts as owning the selections. Later output stays in the second pipe until the test
 * asks for it. The child lives until the destructor kills it.
 */
#include "support/clipboard_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Declared by hand, as POSIX asks; it passes this process's environment on, including the display
// to connect to.
extern char** environ;

namespace testing_support {

// These words are the child's first argument, so they must match what that program accepts.
const char* ClipboardOwner::name(Kind kind) {
    switch (kind) {
        case Kind::Stalls: return "stalls";
        case Kind::Dies: return "dies";
        case Kind::Answers: return "answers";
        case Kind::Lists: return "lists";
    }
    return "";
}

ClipboardOwner::ClipboardOwner(Kind kind, const std::string& utf8Text, std::size_t piece, std::size_t announced)
    : ClipboardOwner(kind, utf8Text, Offer{}, piece, announced) {}

ClipboardOwner::ClipboardOwner(Kind kind, const std::string& text, const Offer& offer, std::size_t piece,
                               std::size_t announced) {
    int out[2], in[2];
    // Close-on-exec leaves the child only the copies made as its standard input and output. If it
    // inherited the writing end of its own input, it would never see the text end.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(in, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args = {TOVIK_CLIPBOARD_OWNER, name(kind), std::to_string(piece)};
    if (announced != kOwnSize) args.push_back(std::to_string(announced));
    args.push_back("--offers=" + offer.kind);
    if (offer.raw) args.push_back("--raw");
    if (!offer.knowsTargets) args.push_back("--no-targets");
    if (offer.targetsAfterMs > 0) args.push_back("--targets-after=" + std::to_string(offer.targetsAfterMs));
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change from here until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A pid of -1 makes the loops below and the destructor skip the child.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The text, then its end: the program reads it all before it owns anything.
    for (std::size_t at = 0; pid_ > 0 && at < text.size();) {
        // A pipe may take only part of the text, so writing goes on from where the last call
        // stopped.
        const ssize_t n = ::write(in[1], text.data() + at, text.size() - at);
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
    // "owning" once it owns both; nothing, or the pipe's end, when it could not.
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    // The ten seconds apply to each wait for output, not to the start as a whole.
    while (pid_ > 0 && said.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buf[64];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    const std::size_t lineEnd = said.find('\n');
    // The first line must be exactly "owning". If "asked TARGETS" arrives in the same read, it is
    // kept in heard_ for asked().
    owning_ = lineEnd != std::string::npos && said.compare(0, lineEnd + 1, "owning\n") == 0;
    if (lineEnd != std::string::npos) heard_ = said.substr(lineEnd + 1);
    // Kept open for what it is asked: a closed pipe would end it at its next line.
    said_ = out[0];
    ::fcntl(said_, F_SETFL, ::fcntl(said_, F_GETFL) | O_NONBLOCK);
}

std::vector<std::string> ClipboardOwner::asked() {
    char buf[4096];
    // The pipe is non-blocking, so read returns -1 once it is empty and the loop ends without
    // waiting.
    for (ssize_t n; said_ >= 0 && (n = ::read(said_, buf, sizeof buf)) > 0;) heard_.append(buf, static_cast<std::size_t>(n));
    std::vector<std::string> targets;
    const std::string prefix = "asked ";
    // All of heard_ is parsed on each call, so the answer covers every request so far. A line
    // still without its newline waits there for the next call.
    for (std::size_t at = 0, end; (end = heard_.find('\n', at)) != std::string::npos; at = end + 1)
        if (heard_.compare(at, prefix.size(), prefix) == 0)
            targets.push_back(heard_.substr(at + prefix.size(), end - at - prefix.size()));
    return targets;
}

ClipboardOwner::~ClipboardOwner() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Collecting the killed child keeps it from staying behind as a zombie.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (said_ >= 0) ::close(said_);
}

}  // namespace testing_support
