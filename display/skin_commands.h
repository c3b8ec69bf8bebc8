#pragma once
// The player's commands around the skin and the look of the player sprite.
#include "platform/ui.h"

void cmdChangeSkin();
void cmdPopupChangeSkin();
void cmdDefaultSkin();
void cmdToggleAutoSkin();
void cmdTogglePlayerRotation();

// Binds the skin commands' menu items.
void bindSkinCommands(ui::WindowId w);
