#pragma once
// The commands of the simulated game sets (the table is the model's,
// app/simulated_games.h): a set opens with its skin, its side-panel colour,
// its rotation choice and, unless switched off, a short fading-logo intro.
#include <string>

#include "platform/ui.h"

// row is 1-based, in menu order.
void cmdOpenSimulatedGame(int row);
void openSimulatedGameSet(const std::string& path);
void onSplashTimer();
void cmdToggleSimIntro();
void cmdShowSimNotes();

// Fills the group submenus, makes the logo templates and the intro's timer.
void bindSimulatedGames(ui::WindowId w);
