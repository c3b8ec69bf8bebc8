#pragma once
// Private to platform/: the text of an X selection (the clipboard or the
// primary selection), asked of its owner on a connection of our own.
//
// The toolkit's own reader asks the owner several times for one text (the
// kinds it offers, then one kind after another), and each request that is
// not answered costs five seconds: an owner that never answers held the game
// for fifteen seconds a paste. Here a paste is one conversation: the text is
// asked for as UTF-8 (and as Latin-1 only when the owner refuses that at
// once), a request the owner leaves unanswered is given up after one wait,
// an owner that goes away ends the wait at once, and an end signal ends it
// too.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace xsel {

enum class Selection { Clipboard, Primary };

// The longest text taken by default; a longer one reads as no text, and
// nothing of its announced size is allocated before the check.
constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
// How long an owner may keep a request unanswered: the toolkit's own wait.
constexpr std::chrono::milliseconds kAnswerWait{5000};

// The window ids of a connection of this program's (the toolkit's): those
// with `base` under `mask`. A mask of 0 names none.
struct OwnWindows {
    std::uint32_t base = 0, mask = 0;
};

// The selection's text in UTF-8, "" when it has no owner, the owner offers
// no text, leaves the request unanswered for `answerWait`, goes away during
// the transfer, the text is longer than `maxBytes`, or the descriptor
// `endFd` (-1: none) becomes readable. nullopt when no X server can be
// reached through $DISPLAY, or when the owner's window is one of `own`
// (this program copied it, and could not answer while it waits here): the
// caller asks the toolkit instead.
std::optional<std::string> readText(Selection which, OwnWindows own = {},
                                    std::chrono::milliseconds answerWait = kAnswerWait, int endFd = -1,
                                    std::size_t maxBytes = kMaxTextBytes);

}  // namespace xsel
