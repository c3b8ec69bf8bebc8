#pragma once
#include <string>
// ClipboardTextWindow as a modal dialog.
void openClipboardTextWindow();
// The chat-group robot command of the current board, with the given form.
void cmdCopyQqCommand(const std::string& form);
