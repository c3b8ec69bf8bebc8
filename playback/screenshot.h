#pragma once
// The level screenshot "jietu.bmp" with its page "bmp.htm" in the run
// directory (cmdSaveScreenshot, cmdViewScreenshot: playback_commands.h).
#include <string>

// The page of the screenshot; `bandHeight` is the caption band's height
// (0 without a band).
std::string screenshotPage(int bandHeight);

void bindScreenshotCommands(int mainWindow);
