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

// Levels whose rows beyond the player's room read, to a cutter of runs into
// levels, as another level's or as none: thick or doubled outer walls, boxes
// on goals shut in between two walls, chains of lone "#", stubs deeper than a
// row, walls that touch none of the level's, letters drawn in "#". A copy
// that keeps its levels apart gives each as a run of its own.
inline const std::vector<DrawnLevel>& levelsOfTheirOwnRun() {
    static const std::vector<DrawnLevel> levels = {
        {"a second solid row over the top wall", {"#####", "#####", "#@$.#", "#####"}},
        {"a room inside walls doubled above and under it",
         {"##########", "##########", "##@ $  .##", "##########", "##########"}},
        {"walls three deep all around",
         {"#########", "#########", "#########", "###@$.###", "#########", "#########", "#########"}},
        {"boxes on goals shut in between two walls around the level",
         {"###########", "#*********#", "#*#######*#", "#*#@ $ .#*#", "#*#######*#", "#*********#", "###########"}},
        {"a chain of lone # tips over the top wall", {"        #", "       #", "      #", " #######", " #@ $ .#", " #######"}},
        {"stubs two rows deep under the bottom wall", {"#####", "#@$.#", "#####", "  #", "  #"}},
        {"stubs three rows deep over the top wall", {"  #  #", "  #  #", "  #", "#######", "#@ $. #", "#######"}},
        {"a row of walls over the level that touches none of its walls",
         {"#####", "          #####", "          #@$.#", "          #####"}},
        {"a bottom wall reaching past the level's left end, shutting its room",
         {" #####", " #@$.#", " #   #", "######"}},
        {"a top wall reaching past the level's right end, shutting its room", {"#######", "#  #", "#@$.#", "#####"}},
        {"letters drawn in # over the level",
         {"# # ###", "# #  #", "###  #", "# #  #", "# # ###", "#######", "#@ $ .#", "#######"}},
        {"a rule over the gaps of stubs, shutting them in",
         {"#########", " # # # #", " #######", " #@ $ .#", " #######"}},
    };
    return levels;
}

// The levels of both lists as a file holds them, apart by an empty line, a
// title line or both, among comments.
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
    std::size_t i = 0;
    for (const auto* list : {&drawnLevels(), &levelsOfTheirOwnRun()}) {
        for (const DrawnLevel& level : *list) {
            file.insert(file.end(), level.rows.begin(), level.rows.end());
            file.insert(file.end(), after[i % after.size()].begin(), after[i % after.size()].end());
            ++i;
        }
    }
    return file;
}

}  // namespace testing_support
