#pragma once
// Outside programs: started directly with an argument list (never through a
// shell), and files or addresses handed to the desktop's default program.
#include <functional>
#include <string>
#include <vector>

namespace proc {

struct RunResult {
    bool started = false;   // false: the program was not found or could not start
    int exitCode = -1;      // the program's exit code once it ended normally; -1 after a crash
    bool timedOut = false;  // still running at the time limit, and ended
};

// The program's full native path: first in the folder (a game path; "" for
// none), then on the search path; "" when it is in neither.
std::string findProgram(const std::string& name, const std::string& folder = "");

// Starts the program (a native path) with the arguments in the working folder
// (a game path) in a process group of its own and waits for it to end. The
// window goes on meanwhile, as it does while the desktop's opener runs
// (openWithDesktop): it paints and its timers run, and the user's input
// waits and is handled, in order, once the program has ended. Still running
// at the time limit in milliseconds (-1: none), or when the game is asked to
// end (SIGTERM, SIGINT), the program is ended with its whole group (SIGKILL),
// so that the processes it started end with it.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
              int timeLimitMs = -1);

// Starts the program without waiting for it. onExit runs on the
// user-interface thread once the program has ended. False (and onExit never
// runs) when it could not start.
bool startWatched(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
                  std::function<void()> onExit);

// Hands a game path (or an address) to the desktop's default program
// through the desktop's opener (xdg-open) and waits for the opener's word:
// false when it could not start or ended with an error (no program for the
// document). The window paints and timers run meanwhile; the user's input
// waits, and is handled, in the order it came, as soon as the wait ends. An
// opener still running at the time limit (one that runs the program itself
// until it is closed), or when the game is asked to end, counts as opened and
// is left running.
bool openWithDesktop(const std::string& gamePathOrAddress);
// The opener's time limit in milliseconds: 5 seconds unless a test changes it.
void setDesktopOpenTimeLimit(int ms);

// Tests replace the desktop opener: the hook receives what would be opened
// (as given) and answers whether the start succeeded. An empty hook restores
// the real opener.
void setDesktopOpenHook(std::function<bool(const std::string&)> hook);

}  // namespace proc
