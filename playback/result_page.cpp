/*
 * Builds the HTML page that presents a picture with the current level's data, and opens such a
 * page in the browser. resultPage sets two fixed markup tables around the caller's picture size
 * and attribute text, then adds level lines read from the global state and the caller's credit.
 * The character set is settled once all the text is in place.
 */
#include "playback/result_page.h"

#include "app/desktop_open.h"
#include "app/globals.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "play/play_state.h"

namespace {

// The last entry leaves "height=" open, so resultPage must append the number directly after it.
const char* const kHeadLines[] = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
    "<HTML><HEAD><TITLE>关卡截图</TITLE>",
    "<META http-equiv=Content-Type content=\"text/html; charset=gb2312\">",
    "<META content=\"MSHTML 6.00.3790.4986\" name=GENERATOR></HEAD>",
    "<BODY text=#ffffff vLink=#ffffff aLink=#ffffff link=#ffffff bgColor=#000000 ",
    "leftMargin=0 topMargin=0>",
    "<DIV ",
    "style=\"Z-INDEX: 1; LEFT: 65px; WIDTH: 452px; POSITION: absolute; TOP: 21px; HEIGHT: 74px\"><IMG ",
    "height=\"100%\" src=\"logo.jpg\" width=\"100%\" border=0></DIV>",
    "<DIV ",
    "style=\"Z-INDEX: 2; LEFT: 66px; WIDTH: 455px; POSITION: absolute; TOP: 207px; HEIGHT: 365px\"><IMG ",
    "height=",
};

// Begins by closing the picture element and ends inside an open FONT tag, which the
// "color=#ffffff>" in resultPage completes.
const char* const kMiddleLines[] = {
    " border=0></DIV>",
    "<DIV ",
    "style=\"Z-INDEX: 3; LEFT: 65px; WIDTH: 453px; POSITION: absolute; TOP: 106px; HEIGHT: 87px\"><FONT ",
    "style=\"FONT-WEIGHT: bolder; FONT-SIZE: 9pt\" face=宋体 ",
};

template <size_t N>
std::string joined(const char* const (&lines)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i) {
        // CRLF goes between lines only: one after the last would part "height=" from its number.
        if (i > 0) out += "\r\n";
        out += gbk(lines[i]);
    }
    return out;
}

}  // namespace

std::string captureWindowBitmap(int box) {
    if (box == 0) return {};
    return anim::capture(box).toWindowBitmapBytes();
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Each input byte is looked at once, so the ampersand of an added entity is not escaped
        // again.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string declaredForItsCharacters(std::string page) {
    static const std::string gbkPage = "charset=gb2312";
    const std::size_t at = page.find(gbkPage);
    // Only the first declaration is replaced; in a result page that is the head's, which comes
    // before the file name and credit.
    if (at != std::string::npos && !cp::charactersGbkLacks(page).empty())
        page.replace(at, gbkPage.size(), "charset=gb18030");
    return page;
}

std::string resultPage(int height, const std::string& pictureText, int width, const std::string& creditText) {
    const auto& g = G();
    std::string page = joined(kHeadLines);
    page += std::to_string(height) + pictureText + std::to_string(width) + " ";
    page += joined(kMiddleLines);
    page += "\r\n" + gbk("color=#ffffff>关卡文件：") + htmlEscaped(g.app.collectionFileName);
    page += gbk("<BR>关数序列：第") + std::to_string(g.app.currentLevel) + gbk("关");
    page += gbk("<BR>主角移动：") + std::to_string(g.play.moveCount) + gbk("步 推动箱子：") +
            std::to_string(g.play.pushCount) + gbk("次");
    page += creditText;
    // Runs after the file name and credit are added, since either may hold the character that
    // calls for the wider set.
    page = declaredForItsCharacters(std::move(page));
    page.push_back('\0');
    return page;
}

void openResultPage(const std::string& gamePath) {
    openWithDesktopOrTell(gamePath, {gbk("无法启动浏览器，请手工打开页面：\r\n") + files::displayPath(gamePath), gbk("操作提示"),
                                     ui::Icon::Warning});
}
