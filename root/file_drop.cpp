/*
 * Sends a dropped file to the collection opener or the skin loader by its ending, compared
 * case-sensitively, so a name such as A.XSB does nothing and shows no message.
 */
#include "root/file_drop.h"

#include "app/collection.h"
#include "app/globals.h"
#include "display/skin_commands.h"
#include "platform/drop.h"

void registerDropTarget() { drop::acceptFiles(G().mainWindow, onFileDropped); }

void onFileDropped(const std::string& name) {
    const bool levels = name.ends_with(".xsb") || name.ends_with(".txt") || name.ends_with(".sok") ||
                        name.ends_with(".txz");
    const bool skin = name.ends_with(".bmp");
    if (!levels && !skin) return;
    if (levels) openChosenCollection(name);
    else applySkinFile(name);
}
