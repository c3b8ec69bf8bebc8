#pragma once
// The run-time services of the process: start, message loop, exit routines.
#include <functional>
#include <string_view>

namespace rt {

// Starts the toolkit and finds the run directory. Call once, first. The
// toolkit runs on the window system the player named (QT_QPA_PLATFORM),
// else on X (XWayland on a Wayland desktop), and on Wayland only where no X
// server answers. From
// then on a write to a pipe whose reader has gone fails (EPIPE) instead of
// ending the game (SIGPIPE is ignored; the programs the game starts get it
// back at its default), a standard descriptor the game was started without
// (0, 1 or 2) is /dev/null, so that no file the game opens takes its place,
// no write to the game's error output waits (see writeToErrorOutput), and
// the toolkit's own messages go through writeToErrorOutput.
void start(int& argc, char** argv);
// Writes the bytes to the game's error output as far as it takes them at
// once, never waiting, whatever it is: what a stalled or stopped terminal, a
// full pipe nobody reads, a pipe whose reader has gone or a socket nobody
// reads does not take is lost, and the game goes on; once the output takes
// bytes again, a line says how many were lost. A terminal or pipe is written
// through a description of the game's own, opened non-blocking, which takes
// the place of fd 2 (from start on, and again whenever fd 2 has been given
// another since), so that nothing else the process writes there waits
// either; the description the game was given, shared with the shell or the
// launcher, is left as it was; one the game cannot open again (a pipe or a
// terminal of another user's) takes nothing from it. A socket is sent to
// without waiting; a regular file, /dev/null and other devices are written
// plainly. Safe from any thread.
void writeToErrorOutput(std::string_view bytes);
// The same for a line of its own: it begins on a new line where the output
// stands in the middle of one, and ends with a newline.
void writeLineToErrorOutput(std::string_view line);
// In a child process, between fork and exec: a program that shares the
// game's error output gets the description the game was given in place of
// the game's own non-blocking one, and writes to it as it would have.
// Async-signal-safe.
void restoreGivenErrorOutput();
bool started();
// Runs the message loop until the main window is closed; returns its code.
// Its return starts the end: from then on the process ends within a grace of
// about two seconds, whatever a library holds (see endRequested).
int runMessageLoop();
// True once SIGTERM or SIGINT has asked the program to end: every running
// message loop is ending, a loop started later ends at once, and a modal
// window that waits for its own close (ui::showModal) stops waiting. The
// process then ends within a grace of about two seconds even where the loop
// never reads the signal (a library holding the window's thread, Qt's start
// waiting for a session bus) or an exit routine does not come back (a
// library's close waiting for a stalled server): a thread of its own ends it
// with code 0, saying so on the error output. Every write of the game commits
// whole, so nothing stored is lost. Several times longer in a sanitized build.
bool endRequested();
// A descriptor that becomes readable once an end signal has come, for a wait
// that cannot run the message loop (poll it; never read it); -1 before start.
int endSignalDescriptor();
// Lets waiting window messages and timers run (the toolkit's DoEvents).
void processEvents();
// The same for everything but the user's input: windows paint and timers run,
// while keys, clicks and menu choices made meanwhile are dropped.
void processEventsWithoutInput();
// Runs the message loop for about ms milliseconds (tests, waits).
void pumpFor(int ms);
// The routine that runs once when the program ends.
void registerExitRoutine(std::function<void()> routine);
void runExitRoutines();
// Ends the program at once, as the game's own "end" does: exit routines run
// (within the grace of the end), nothing else. Tests replace it to observe
// the end instead of dying.
[[noreturn]] void endProgram();
void setEndProgramHook(std::function<void()> hook);  // the hook must throw

}  // namespace rt
