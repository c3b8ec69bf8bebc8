#include "convert/clipboard_tools.h"

#include "app/unfinished.h"

void openClipboardTextWindow() { refuseUnfinished(); }
void cmdCopyQqCommand(const std::string&) { refuseUnfinished(); }
