#include "root/hooks.h"

#include "app/presenters.h"
#include "display/side_menu.h"
#include "display/skin_commands.h"
#include "playback/playback.h"
#include "records/reverse_playback.h"
#include "root/presenters.h"
#include "root/side_menu_commands.h"

void installHooks() {
    presenters.loadLevel.install(presentLevelLoad);
    presenters.openCollection.install(presentCollectionOpen);
    presenters.loadProgressSlot.install(presentProgressSlot);
    sideMenuClickHandler.install(onSideMenuObjectClicked);
    // A skin applied rebuilds the sprites: a running playback cannot go on from there.
    playbackStop.install(stopPlayback);
    reversePlaybackStop.install(stopReversePlayback);
}
