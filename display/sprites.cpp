#include "display/sprites.h"

#include "platform/codepage.h"

namespace tmpl {
const std::string& player() { return gbk("主角"); }
const std::string& playerOnGoal() { return gbk("主角在目标"); }
const std::string& box() { return gbk("箱子"); }
const std::string& boxOnGoal() { return gbk("箱子在目标"); }
const std::string& goal() { return gbk("目标"); }
const std::string& wall() { return gbk("砖墙"); }
const std::string& floor() { return gbk("空地"); }
const std::string& probeBox() { return gbk("探测箱子"); }
}  // namespace tmpl

std::string cellTag(int row, int col) { return std::to_string(row) + "#" + std::to_string(col); }

int placeCellSprite(const std::string&, int, int, bool) { return 0; }
void destroyTaggedSprites(int, int) {}
void placeBoxSprite(int, int, bool, int) {}
void placePlayerSprite(int, int, bool) {}
void placeGoalSprite(int, int) {}
void buildBoxPictures() {}
void rebuildBoardSprites() {}

void clearGameArea() {}
