#pragma once
// Solutions recorded as an animated GIF ("bmp\jietu.gif") with the page
// "gif.htm": the executors drive the frames, the commands start, view and
// clean up. The frames are GIFs named 10000 + position, written in-process;
// gifsicle joins them at the end.
#include <string>

// Called by the timed executor while recordingActive is set.
void recordFrame();
void finishRecording();
void abandonRecording();

// cmdRecordOriginalSolution, cmdRecordClipboardMoves, cmdViewRecording and
// cmdClearRecordingCache are declared with the other key commands.
void cmdToggleRecordingCompression();
void cmdSetFrameDelay(int ms);
void cmdSetRecordingSpeed(int ms);

// gifsicle's limits for joining the frames, in milliseconds: the processor
// time it may use, how long it may go on using none (it has hung), and how
// long by the clock it may last however little it works (ten times its
// processor time, as a workbook conversion may last ten times its own); ten
// minutes, one and a hundred unless a test changes them.
constexpr int kJoinProcessorMs = 10 * 60 * 1000;
constexpr int kJoinIdleMs = 60 * 1000;
constexpr int kJoinClockMs = 100 * 60 * 1000;
void setJoinLimits(int processorMs, int idleMs, int clockMs = kJoinClockMs);

// The folder of the frames and the GIF: run directory + "\bmp".
std::string recordingFolder();
// The frame file name (without ".gif") of a playback position: the decimal
// form of 10000 + position, so that positions 1 to 9999 sort in order.
std::string frameName(int position);
// The page of the finished recording, as written to "gif.htm".
std::string recordingPage();

// Binds the menu items of the recording (menu "分享").
void bindRecordingCommands(int mainWindow);
