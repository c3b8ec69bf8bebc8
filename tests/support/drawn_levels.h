#pragma once
// Levels drawn with rows beyond the room of their player and the walls right
// around it, as published collections draw them: wall stubs and tips above
// and under, a lone "#" over the top wall, rooms the player cannot reach.
#include <string>
#include <vector>

#include "app/level_text.h"

namespace testing_support {

// The boards of a collection text as the game opens it.
inline std::vector<std::vector<std::string>> boardsOpened(const std::string& text) {
    const CollectionText opened = parseCollection(text, false);
    std::vector<std::vector<std::string>> boards;
    for (int n = 1; n <= opened.levelCount; ++n) {
        const auto rows = opened.levelLines.lines(n);
        boards.emplace_back(rows.begin(), rows.end());
    }
    return boards;
}

struct DrawnLevel {
    const char* what;
    std::vector<std::string> rows;
};

inline const std::vector<DrawnLevel>& drawnLevels() {
    static const std::vector<DrawnLevel> levels = {
        {"a stub over the top wall", {"  ##", "#####", "#@$.#", "#####"}},
        {"a stub row under the bottom wall", {" #######", " #  .  #", " # $@$ #", " #  .  #", " #######", "   #  #"}},
        {"tips above and under", {"______#_", "_######_", "_#.$@ #_", "_#  $.#_", "_######_", "_____##_"}},
        {"a tip on top", {"_______#_______", "_#############_", "_#@ $   .  $.#_", "_#############_"}},
        {"a lone # over the top wall", {"        #", "   ######", "   #@ $.#", "   # $. #", "   ######"}},
        {"stubs at both ends, above and under", {"#          #", "############", "#@ $  $  ..#", "############", "#          #"}},
        {"a room the player cannot reach over the top wall",
         {"  ######", "  # $. #", "#########", "#@ $ . ##", "#  $ .  #", "#########"}},
        {"a room beside the player's that reaches under it",
         {"#########", "#@ $.#  #", "# $. #$.#", "######  #", "     #  #", "     ####"}},
        {"an empty room over the top wall", {"  #####", "  #   #", "#########", "# @$  . #", "#########"}},
        {"a room of one cell over the top wall, drawn as a diamond",
         {"   #", "  #*#", "   #", "  ###", " #  .#", " # $@#", " #####"}},
        {"a diamond", {"     #", "    # #", "   # $ #", "  #  @  #", "   # . #", "    # #", "     #"}},
        {"three rows", {"####", "#@*#", "####"}},
        {"floor of - and _", {"-#####-", "-#+$ #-", "_# * #_", "-#####-"}},
    };
    return levels;
}

// The levels as a file holds them, apart by an empty line, a title line or
// both, among comments.
inline std::vector<std::string> drawnLevelFile() {
    // What follows each level.
    static const std::vector<std::vector<std::string>> after = {
        {"Title: One"},
        {"", "; 3"},
        {"Title: Three", ""},
        {"Title: Four", "Author: nobody", ""},
        {""},
        {"Title: Six"},
        {"", "; 8 beside"},
        {"", "; 9"},
        {""},
        {"Title: A room of one cell", ""},
        {"Title: A diamond"},
        {""},
        {""},
    };
    std::vector<std::string> file = {"; Drawn levels", "; rows around the rooms", ""};
    for (std::size_t i = 0; i < drawnLevels().size(); ++i) {
        const auto& rows = drawnLevels()[i].rows;
        file.insert(file.end(), rows.begin(), rows.end());
        file.insert(file.end(), after[i % after.size()].begin(), after[i % after.size()].end());
    }
    return file;
}

}  // namespace testing_support
