#pragma once
// The run-time services of the process: start, message loop, exit routines.
#include <functional>
#include <string_view>

namespace rt {

// Starts the toolkit and finds the run directory. Call once, first. From
// then on a write to a pipe whose reader has gone fails (EPIPE) instead of
// ending the game (SIGPIPE is ignored; the programs the game starts get it
// back at its default), and the toolkit's own messages go through
// writeToErrorOutput.
void start(int& argc, char** argv);
// Writes the bytes to the game's error output as far as it takes them now,
// never waiting: what a full pipe nobody reads, a stopped terminal or a pipe
// whose reader has gone does not take is lost, and the game goes on.
void writeToErrorOutput(std::string_view bytes);
bool started();
// Runs the message loop until the main window is closed; returns its code.
int runMessageLoop();
// True once SIGTERM or SIGINT has asked the program to end: every running
// message loop is ending, a loop started later ends at once, and a modal
// window that waits for its own close (ui::showModal) stops waiting.
bool endRequested();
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
// Ends the program at once, as the game's own "end" does: exit routines run,
// nothing else. Tests replace it to observe the end instead of dying.
[[noreturn]] void endProgram();
void setEndProgramHook(std::function<void()> hook);  // the hook must throw

}  // namespace rt
