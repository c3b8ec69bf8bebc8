/*
 * Saves the game area as a bitmap, optionally with a band of level data beneath it, and writes a
 * page that shows it. saveScreenshot asks about the band, captures the area, composes both on one
 * canvas, writes the picture and then the page, and opens the page only when both writes
 * succeeded. The band height chosen there also goes into the page's picture height.
 */
#include "playback/screenshot.h"

#include "app/clipboard_levels.h"
#include "app/globals.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "display/sprites.h"
#include "play/play_state.h"
#include "playback/playback_commands.h"
#include "playback/result_page.h"
#include "platform/anim_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// Decides both the band's height and whether the solver line is drawn, so the two stay in step.
bool anonymousSolver() {
    const std::string& user = G().app.settingUser;
    return user.empty() || user == gbk("匿名");
}

// The band under the picture: white with a black outline, black text.
void drawCaptionBand(pic::Canvas& canvas, int w, int h) {
    const auto& g = G();
    const auto& a = g.app;
    // The outline is what stays black around a white fill inset by one pixel on each side.
    canvas.fillRect(0, h, w, canvas.height() - h, 0x000000);
    canvas.fillRect(1, h + 1, w - 2, canvas.height() - h - 2, 0xFFFFFF);
    canvas.setFont(gbk("宋体"), 12);
    canvas.setTextColour(0x000000);
    canvas.drawText(4, h + 3, a.baseCaption + gbk("  移-") + std::to_string(g.play.moveCount) + gbk(" 推-") +
                                  std::to_string(g.play.pushCount));
    canvas.drawText(4, h + 16, gbk("关卡:") + a.levelTitle);
    canvas.drawText(4, h + 29, gbk("作者:") + a.levelAuthor);
    canvas.drawText(4, h + 42, gbk("改编:") + a.levelAdapter);
    // Rows are 13 pixels apart; this fifth one starts at offset 55, so it needs the 70-pixel band
    // rather than the 57-pixel one.
    if (!anonymousSolver()) canvas.drawText(4, h + 55, gbk("解关:") + a.settingUser);
}

}  // namespace

std::string screenshotPage(int bandHeight) {
    const auto& g = G();
    const int cell = g.display.cellSize;
    const std::string credit = gbk("<BR>程序官网：") + htmlEscaped(g.app.homepageAddress) + gbk(" (Tovik网）<BR>程序名称：") +
                               htmlEscaped(g.app.baseCaption) + gbk("<BR>程序作者：") + gbk(kMakerName) +
                               "<BR></FONT></DIV></BODY></HTML>";
    // The band counts towards the height: 10 rows of 32-pixel cells with a 57-pixel band give 377.
    return resultPage(g.app.boardRows * cell + bandHeight, " src=\"jietu.bmp\" width=", g.app.boardCols * cell, credit);
}

void cmdSaveScreenshot() { saveScreenshot(); }

bool saveScreenshot() {
    const bool band = ui::messageBox(gbk("当前关卡图，是否加入关卡数据？"), gbk("保存图片选择"), ui::Icon::Question,
                                     ui::Buttons::YesNo) == ui::Answer::Yes;
    const pic::Picture shot = anim::capture(gameAreaBox());
    const int w = shot.width(), h = shot.height();
    const int bandHeight = band ? (anonymousSolver() ? 57 : 70) : 0;
    pic::Canvas canvas(w, h + bandHeight);
    canvas.drawPicture(shot, 0, 0);
    if (band) drawCaptionBand(canvas, w, h);
    const std::string picture = files::runDir() + "\\jietu.bmp";
    const std::string page = files::runDir() + "\\bmp.htm";
    // A failed picture write skips the page; a failed page write leaves the new picture in place.
    if (!writeFileOrSayWhy(picture, canvas.toBmpBytes()) || !writeFileOrSayWhy(page, screenshotPage(bandHeight)))
        return false;
    cmdViewScreenshot();
    return true;
}

void cmdViewScreenshot() { openResultPage(files::runDir() + "\\bmp.htm"); }

void bindScreenshotCommands(int w) {
    bindMenuCommands(w, {
        {"保存当前的关卡图片_Alt+7键", cmdSaveScreenshot},
        {"查看截取的关卡图片_Alt+8键", cmdViewScreenshot},
    });
}
