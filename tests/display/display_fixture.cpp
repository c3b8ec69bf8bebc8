/*
 * Boots the game on a known skin with no level loaded, then reads the board's objects back by cell
 * or by tag, so that tests can compare colours instead of images.
 */
#include "display_fixture.h"

#include "app/globals.h"
#include "display/display_state.h"
#include "display/sprites.h"
#include "platform/anim_box.h"

void DisplayTest::SetUp() {
    GameTest::SetUp();
    // Both files must exist before boot() reads them.
    dir.write("qv.bmp", test_boards::skinBmp({}));
    dir.write("qv.txz", "");  // no level at start: each test lays out its own board
    boot();
    dialogs.boxes.clear();
}

std::string DisplayTest::writeSkin(const std::string& name, const test_boards::SkinLayout& layout) {
    dir.write(name, test_boards::skinBmp(layout));
    return dir.gamePath(name);
}

// Rows and columns count from 1: at a cell size of 24, cell (2, 3) is left 48, top 24. An object
// off that exact corner, such as one between cells, is left out.
std::vector<DisplayTest::Shown> DisplayTest::cellObjects(int row, int col) {
    std::vector<Shown> out;
    const int box = gameAreaBox();
    const int cs = G().display.cellSize;
    for (int i = 0; i < anim::objectCount(box); ++i) {
        int id = anim::objectAt(box, i);
        anim::ObjectInfo info = anim::objectInfo(box, id);
        if (info.left != (col - 1) * cs || info.top != (row - 1) * cs) continue;
        pic::Picture p = anim::objectPicture(box, id);
        out.push_back({p.pixel(p.width() / 2, p.height() / 2), anim::objectTag(box, id)});
    }
    return out;
}

std::vector<int> DisplayTest::tagged(const std::string& tag) {
    std::vector<int> ids;
    const int box = gameAreaBox();
    for (int i = 0; i < anim::objectCount(box); ++i)
        if (anim::objectTag(box, anim::objectAt(box, i)) == tag) ids.push_back(anim::objectAt(box, i));
    return ids;
}
