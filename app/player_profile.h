#pragma once
// The player's name printed on level screenshots, edited in a small window.
#include <string>

#include "platform/ui.h"

void cmdOpenPlayerProfile();
void onPlayerProfileWindowCreated(ui::WindowId w);
void onPlayerProfileSaveClicked(ui::WindowId w);

void bindPlayerProfile(ui::WindowId mainWindow);
