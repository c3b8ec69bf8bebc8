#include "root/commands.h"

#include "display/side_menu.h"
#include "display/skin_commands.h"
#include "playback/playback.h"
#include "records/reverse_playback.h"
#include "root/side_menu_commands.h"

void installCommands() {
    setSideMenuClickHandler(onSideMenuObjectClicked);
    // A skin applied rebuilds the sprites: a running playback cannot go on from there.
    setPlaybackStop(stopPlayback);
    setReversePlaybackStop(stopReversePlayback);
}
