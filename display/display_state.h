#pragma once
// Globals of the board display, skins and layout.
#include <string>

#include "platform/arrays.h"

struct DisplayState {
    int cellSize = 0;
    rt::Array2<std::string> boxPictures;  // numbered box pictures per box
    rt::Array2<std::string> boxTags;      // [box][1] tag of its cell
    int playerSprite = 0;
    int windowFitsLevel = 0;
    int levelFitsWindow = 0;
    int sideMenuShown = 0;
    int statusTextObject = 0;
    int levelNumberDisplay = 0;
    rt::Array2<int> rulerColumnLabels;
    rt::Array2<int> rulerRowLabels;
    rt::Array1<int> previewIcons;
    int previewPageSize = 0;
    int afterimageTransparency = 0;
    int rulerOn = 0;
    int infoTextColour = 0;  // 0xRRGGBB of the side menu's texts
    std::string skinPath;    // the skin file cut at start or last loaded
    int skinLoadFailed = 0;  // set by a refused loadSkin; callers clear it first
};
