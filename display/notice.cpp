#include "display/notice.h"

#include "app/globals.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"

namespace {

std::function<void(const std::string&, int)> g_watcher;

const std::string& noticeTemplate() { return gbk("公告"); }

// The template as the window defines it: 200 x 25, bold 14-pixel 宋体,
// opaque, read upright whatever way it travels. The black text has a white
// halo, so it reads on the walls and the dark backdrop as on the floor.
void defineNoticeTemplate(ui::WindowId w) {
    if (anim::templateExists(w, noticeTemplate())) return;
    anim::Template t;
    t.width = 200;
    t.height = 25;
    t.font = gbk("宋体");
    t.fontPixels = 14;
    t.bold = true;
    t.turnsWithAngle = false;
    t.outlineColour = 0xFFFFFF;
    anim::setTemplate(w, noticeTemplate(), t);
}

struct NoticeStart {
    int angle;
    bool atRight, atBottom;  // x is the width of gameArea, y its height
    int x, y;
};
// Indexed by kind - 1.
constexpr NoticeStart kStarts[] = {
    {0, false, true, 10, 0},
    {180, false, false, 10, 10},
    {90, false, false, 0, 10},
    {270, true, false, 0, 10},
};

}  // namespace

void setNoticeWatcher(std::function<void(const std::string&, int)> watcher) { g_watcher = std::move(watcher); }

void showNotice(const std::string& text, int kind) {
    if (g_watcher) g_watcher(text, kind);
    if (kind < 1 || kind > 4) return;
    const ui::WindowId w = G().mainWindow;
    const int box = gameAreaBox();
    defineNoticeTemplate(w);
    const NoticeStart& s = kStarts[kind - 1];
    const int x = s.atRight ? anim::boxWidth(box) : s.x;
    const int y = s.atBottom ? anim::boxHeight(box) : s.y;
    const anim::ObjectId id = anim::copyTemplate(box, noticeTemplate(), x, y);
    anim::setObjectText(box, id, text);
    anim::setObjectAngle(box, id, s.angle);
    anim::startMovement(box, id, 2, 1);
}
