#pragma once
// ClipboardTextWindow's rules as plain functions, and its handlers.
#include <span>
#include <string>

#include "platform/ui.h"

// Every line break of an edit box's text (CR LF, LF or CR) as CR LF.
std::string crLfLineEnds(const std::string& text);
// The board lines up to the first empty one, each ended by CR LF, then
// "solution:" and the answer.
std::string levelWithSolutionText(std::span<const std::string> boardLines, const std::string& answer);

void onClipboardTextWindowCreated(ui::WindowId w);
void onClipboardTextAddLevelClicked(ui::WindowId w);
void onClipboardTextConfirmClicked(ui::WindowId w);
