#pragma once
// Simulated game sets: collections that imitate other box-pushing games, each
// with an optional skin, a side-panel text colour, a rotation choice and a
// short fading-logo intro.
#include <string>
#include <vector>

struct SimulatedGameRow {
    std::string group;    // submenu of "模拟PC闪游手机关卡"
    std::string caption;  // the menu text
    std::string setName;  // txz\<setName>.txz and .bmp
    int colour = 0;       // 0xRRGGBB of the side-panel texts
    int rotation = 0;
    int floorSwitch = 1;  // 1: choosing it shows the skin's floor tile behind the board
};
// The rows of resources/tables/simulated_games.txt, in menu order.
const std::vector<SimulatedGameRow>& simulatedGameTable();

// The commands that open the sets, with their intro, are the root's
// (root/simulated_game_commands.h).

// Intro ticks until the set opens.
constexpr int kSimIntroTicks = 81;
constexpr int kSplashTimerPeriod = 25;
