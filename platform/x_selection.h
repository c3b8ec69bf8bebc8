#pragma once
// Private to platform/: the text of an X selection (the clipboard or the
// primary selection), asked of its owner on a connection of our own.
//
// The toolkit's own reader asks the owner several times for one text (the
// kinds it offers, then one kind after another), and each request that is
// not answered costs five seconds: an owner that never answers held the game
// for fifteen seconds a paste. Here a paste is one conversation: the owner is
// asked which kinds of text it offers (TARGETS) and then for the best of them
// (an owner that does not know TARGETS for UTF-8, then Latin-1); the answers
// to all these requests together are waited for once, an owner that goes
// away ends the wait at once, and an end signal ends it too.
#include <chrono>
#include <cstdint>
#include <string>

namespace xsel {

enum class Selection { Clipboard, Primary };

// The longest text taken by default; nothing of a longer text's announced
// size is allocated before the check.
constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
// How long an owner may keep the conversation's requests unanswered: the
// toolkit's own wait for one.
constexpr std::chrono::milliseconds kAnswerWait{5000};

// The window ids of a connection of this program's (the toolkit's): those
// with `base` under `mask`. A mask of 0 names none.
struct OwnWindows {
    std::uint32_t base = 0, mask = 0;
};

struct TextRead {
    enum class Outcome {
        Text,      // `text` is the selection's text
        NoText,    // no owner, no kind of text on offer, no answer in time, the
                   // owner went away, or the end descriptor became readable
        TooLong,   // the owner's text is longer than the reader takes
        Elsewhere  // no X server through $DISPLAY, or the owner's window is one
                   // of `own` (this program copied it, and could not answer
                   // while it waits here): the caller asks the toolkit instead
    };
    Outcome outcome = Outcome::NoText;
    std::string text;  // UTF-8
};

// The kinds of text taken, best first, each by the name of its target: every
// character comes across in UTF8_STRING, "text/plain;charset=utf-8" and
// "text/plain;charset=gb18030"; COMPOUND_TEXT (ISO 2022, read through Xlib)
// in most; "text/plain;charset=gbk" (or gb2312) every Chinese character;
// TEXT is what the owner makes of it, told by the type of its answer; STRING
// is Latin-1. Names of the text/plain kinds are matched without regard to
// case or blanks.
//
// The selection's text, asked of its owner with one wait of `answerWait` at
// most for the answers, a text sent in pieces (INCR) waiting as long for
// each piece; the whole conversation ends after thirty seconds however often
// the owner answers. A text longer than `maxBytes` is TooLong. `endFd` (-1:
// none) ends the wait when it becomes readable.
TextRead readText(Selection which, OwnWindows own = {}, std::chrono::milliseconds answerWait = kAnswerWait,
                  int endFd = -1, std::size_t maxBytes = kMaxTextBytes);

}  // namespace xsel
