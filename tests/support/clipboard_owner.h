#pragma once
// Another program that owns the X clipboard and the primary selection, as the
// program a player copied from does (tests/clipboard_owner), for as long as
// the object lives. Tests run it under xvfb-run with the xcb platform.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

class ClipboardOwner {
public:
    enum class Kind {
        Stalls,   // never answers a request: a program that hangs
        Dies,     // ends in the middle of sending the text: a program that crashes
        Answers,  // gives the text, in pieces of `piece` bytes when piece > 0
        Lists,    // tells which kinds of text it offers, then never answers again
    };
    // What it offers, and how it answers the question which kinds it offers.
    struct Offer {
        // The one kind of text, by its target's name: UTF8_STRING, STRING,
        // COMPOUND_TEXT (written by Xlib), TEXT (as Xmu answers it: STRING or
        // COMPOUND_TEXT) or text/plain;charset=NAME.
        std::string kind = "UTF8_STRING";
        bool raw = false;            // the text is already written as `kind`
        bool knowsTargets = true;    // false: refuses TARGETS, as older programs do
        int targetsAfterMs = 0;      // how long it takes over TARGETS
    };
    // The size a text sent in pieces is announced as: its own by default.
    static constexpr std::size_t kOwnSize = static_cast<std::size_t>(-1);
    static const char* name(Kind kind);

    // Starts the program and waits until it owns both; owning() tells (false
    // also when the text cannot be written as the kind offered).
    explicit ClipboardOwner(Kind kind, const std::string& utf8Text = {}, std::size_t piece = 0,
                            std::size_t announced = kOwnSize);
    ClipboardOwner(Kind kind, const std::string& text, const Offer& offer, std::size_t piece = 0,
                   std::size_t announced = kOwnSize);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    bool owning() const { return owning_; }
    // The targets it has been asked for so far, by name, in order.
    std::vector<std::string> asked();

private:
    pid_t pid_ = -1;
    int said_ = -1;  // its standard output
    bool owning_ = false;
    std::string heard_;
};

}  // namespace testing_support
