#pragma once
// Outside programs: started directly with an argument list (never through a
// shell), and files or addresses handed to the desktop's default program.
// Each starts with SIGPIPE at its default, which the game itself ignores.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace proc {

struct RunResult {
    bool started = false;  // false: the program was not found or could not start
    int exitCode = -1;     // the program's exit code once it ended normally; -1 after a crash
    // Which limit ended it with its processes (at most one is set).
    bool processorTimeExceeded = false;  // they used more processor time together than the limit
    bool hung = false;                   // they used no processor time for the idle limit
    bool memoryExceeded = false;         // they held more memory than the limit
    bool clockTimeExceeded = false;      // they were still running at the clock limit
};

// What a program may take; -1: no limit. The limits measure the program's own
// work, which a busy machine stretches by the clock; only clockMs, a cap far
// beyond them, counts the clock.
struct RunLimits {
    // Milliseconds of processor time (user and system) that the program and
    // every process it started may use together, those that already ended
    // included; looked at every 200 ms, and once they used more, they are ended.
    std::int64_t processorMs = -1;
    // Milliseconds the program may go on using no processor time (its
    // processes together using less than 1/200 of a processor, at least two
    // clock ticks, over this time): it waits for something that never comes,
    // and is ended.
    int idleMs = -1;
    // Bytes of any one file it or its children write: a write past it fails
    // and ends the writer (SIGXFSZ) unless it handles that.
    std::int64_t fileBytes = -1;
    // Bytes of memory of its own (resident, not of files or shared) that the
    // program and the processes it started may hold together: looked at
    // every few milliseconds, and once they hold more, they are ended.
    std::int64_t memoryBytes = -1;
    // Milliseconds by the clock the program and its processes may run
    // however little they work: one that crawls along at a hundredth of a
    // processor is neither hung nor soon over its processor time, and would
    // hold the player for hours. Set it well beyond what the work takes on a
    // busy machine.
    int clockMs = -1;
};

// A program in the folder that findProgram did not take.
struct PassedOver {
    std::string program;  // its native path in the folder, as found; "" when none was passed over
    // The first part met that another user may change (native): a link on the
    // way, else the first of its real path from the program itself up to /.
    std::string othersMayChange;
};

// The program's full native path: first in the folder (a game path; "" for
// none), then on the search path; "" when it is in neither. A folder of the
// game's may be one that players share, so a program there is taken only when
// no other user may change it: every link met on the way to its real path is
// the player's (the effective user's) or root's, and so is every part of that
// real path, the program and every folder above it up to /, which neither
// group nor others may write (a folder others may write with the sticky bit,
// as /tmp, excepted: nobody else may rename or remove what is the player's in
// it). It
// is then given by that real path, so that nothing can be swapped in before
// it starts. Otherwise it is passed over, said in *passedOver when given, and
// the search path is looked at, which, as the environment, is the player's
// own and is not checked.
std::string findProgram(const std::string& name, const std::string& folder = "", PassedOver* passedOver = nullptr);

// Every wait on an outside program below keeps the windows live: they paint
// and their timers run. Nothing the user does acts inside the wait:
// - keys, clicks, the wheel and menu shortcuts are held, and handed on in the
//   order they came once the wait is over, to be handled by whichever loop
//   runs next (a window that a modal window blocks by then ignores them, as
//   it ignores all input);
// - a file dragged onto a window is refused, as a modal window refuses it;
// - a request to close a window is held, and carried out as the wait ends,
//   before the caller goes on: a caller that finds its window closed
//   (ui::isVisible(window, "") false) then settles what it was doing and
//   shows and asks nothing more, not even a failure (a message box would keep
//   the game running without its window; the main window's close ends the
//   game once the loop runs again);
// - input that came after a close that was carried out is not handed on, as a
//   window closed at once would never have seen it: the input to the closed
//   window (its controls, menus and shortcuts), and all of it when that close
//   ends the program (no window left that keeps it running). Input that came
//   before the close is handed on as ever.
// An end signal (SIGTERM, SIGINT) ends the wait at once; the held input goes
// with the program.

// Starts the program (a native path) with the arguments in the working folder
// (a game path) in a process group of its own and waits for it to end. At a
// limit, or when the game is asked to end, the program is ended with its
// whole group (SIGKILL), so that the processes it started end with it. The environment variables given are set for the program beside
// the game's own. Its standard output goes nowhere (no caller needs it), and
// its error output comes through a pipe that is read as it comes: the first
// 64 KB of the run are passed on to the game's own as far as that takes them
// without waiting (rt::writeToErrorOutput), the rest is dropped, and once the
// program has ended one line ("(<program>: <n> more bytes of its error output
// left out)") says how much was left out. Whatever it writes, the game holds
// none of it beyond a piece at a time, the game's error output (a log file
// too) gets no more than that, and the program never waits on a full pipe.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
              const RunLimits& limits = {}, const std::vector<std::pair<std::string, std::string>>& environment = {});

// Starts the program without waiting for it. onExit runs on the
// user-interface thread once the program has ended. False (and onExit never
// runs) when it could not start. The program, as the desktop's opener below,
// shares the game's error output as the game was given it
// (rt::restoreGivenErrorOutput).
bool startWatched(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
                  std::function<void()> onExit);

// Hands a game path (or an address) to the desktop's default program
// through the desktop's opener (xdg-open) and waits for the opener's word,
// as run waits: false when it could not start or ended with an error (no
// program for the document). An opener still running at the time limit (one
// that runs the program itself until it is closed, or one slow to find that
// there is none), or when the game is asked to end, counts as opened and is
// left running; its word is still read when it ends, and an error then runs
// onLateFailure on the user-interface thread (not once the game is asked to
// end), so that a failure is told whenever it comes.
bool openWithDesktop(const std::string& gamePathOrAddress, std::function<void()> onLateFailure = {});
// The opener's time limit in milliseconds: 5 seconds unless a test changes it.
void setDesktopOpenTimeLimit(int ms);

// Tests replace the desktop opener: the hook receives what would be opened
// (as given) and answers whether the start succeeded. An empty hook restores
// the real opener.
void setDesktopOpenHook(std::function<bool(const std::string&)> hook);

}  // namespace proc
