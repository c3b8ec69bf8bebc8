#pragma once
// Another program that owns the X clipboard and the primary selection, as the
// program a player copied from does (tests/clipboard_owner), for as long as
// the object lives. Tests run it under xvfb-run with the xcb platform.
#include <sys/types.h>

#include <string>

namespace testing_support {

class ClipboardOwner {
public:
    enum class Kind {
        Stalls,   // never answers a request: a program that hangs
        Dies,     // ends in the middle of sending the text: a program that crashes
        Answers,  // gives the text, in pieces of `piece` bytes when piece > 0
    };
    // The size a text sent in pieces is announced as: its own by default.
    static constexpr std::size_t kOwnSize = static_cast<std::size_t>(-1);
    static const char* name(Kind kind);

    // Starts the program and waits until it owns both; owning() tells.
    explicit ClipboardOwner(Kind kind, const std::string& utf8Text = {}, std::size_t piece = 0,
                            std::size_t announced = kOwnSize);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    bool owning() const { return owning_; }

private:
    pid_t pid_ = -1;
    bool owning_ = false;
};

}  // namespace testing_support
