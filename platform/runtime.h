#pragma once
// The run-time services of the process: start, message loop, exit routines.
#include <functional>

namespace rt {

// Starts the toolkit and finds the run directory. Call once, first.
void start(int& argc, char** argv);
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
