#pragma once
// The player's commands around the skin and the look of the player sprite.
#include <string>

#include "app/hook.h"
#include "platform/ui.h"

void cmdChangeSkin();
void cmdPopupChangeSkin();
void cmdDefaultSkin();
void cmdToggleAutoSkin();
void cmdTogglePlayerRotation();
// Loads the skin file; once it is applied, a running playback ends and the
// settings name it as the skin. A refused skin, or a name the settings
// cannot hold (CR, LF, NUL), changes nothing more.
void applySkinFile(const std::string& path);
// How applySkinFile ends a running playback: the playback's stop, which the
// root installs with the state (root/hooks.h).
extern Hook<void()> playbackStop;

// Binds the skin commands' menu items.
void bindSkinCommands(ui::WindowId w);
