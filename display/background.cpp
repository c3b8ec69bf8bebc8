#include "display/background.h"

#include "app/globals.h"
#include "app/reverse_refusals.h"
#include "app/settings.h"
#include "display/display_state.h"
#include "platform/menu_commands.h"
#include "display/sprites.h"
#include "platform/anim_box.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

const std::string kBackgroundCanvas = "backgroundCanvas";

ui::WindowId mainWin() { return G().mainWindow; }

const std::string& floorItem() { return gbk("使用皮肤地板当背景_Ctrl+4键"); }
const std::string& skinTileItem() { return gbk("使用皮肤背景当背景_Ctrl+5键"); }
const std::string& fileItem() { return gbk("使用背景文件当背景_Ctrl+6键"); }

void checkSourceItems(int source) {
    ui::setChecked(mainWin(), floorItem(), source == 1);
    ui::setChecked(mainWin(), skinTileItem(), source == 2);
    ui::setChecked(mainWin(), fileItem(), source == 0);
}

// backgroundPicture decoded, as setBackgroundFile decoded it (a
// level-fits-window resize lays the background out many times).
const pic::Picture& backgroundFilePicture() { return G().display.backgroundFileShown; }

// A template's picture at the size its copies are drawn.
pic::Picture templatePicture(const std::string& name) {
    const anim::Template t = anim::getTemplate(mainWin(), name);
    const int w = t.width > 0 ? t.width : t.picture.width();
    const int h = t.height > 0 ? t.height : t.picture.height();
    if (t.picture.empty() || (w == t.picture.width() && h == t.picture.height())) return t.picture;
    pic::Canvas c(w, h);
    c.drawScaled(t.picture, 0, 0, w, h);
    return c.picture();
}

void sizeBackgroundCanvas() {
    ui::setGeometry(mainWin(), kBackgroundCanvas, {0, 0, ui::windowWidth(mainWin()), ui::windowHeight(mainWin())});
}

// The background canvas repeats its picture from its top-left corner, the
// window's (0, 0): a box at (left, top) shows the same tiles from (-left,
// -top). The box keeps the tile, not a copy of the pixels under it.
void showBackgroundUnder(int box, int left, int top) {
    anim::setBackgroundTiles(box, ui::canvasBackground(mainWin(), kBackgroundCanvas), -left, -top);
}

void placeSideMenuBackdrop() {
    const std::string& name = gbk("菜单区");
    const ui::Rect r = ui::geometry(mainWin(), name);
    showBackgroundUnder(anim::findBox(mainWin(), name), r.left, r.top);
}

void showError() {
    ui::messageBox(gbk("请使用BMP或JPG格式文件作为背景"), gbk("背景文件设置错误"), ui::Icon::Error);
}

// The picture of the background file's bytes, and the bytes kept.
void keepBackgroundFile(std::string bytes, pic::Picture picture) {
    G().app.backgroundPicture = std::move(bytes);
    G().display.backgroundFileShown = std::move(picture);
}

}  // namespace

std::optional<std::string> readBackgroundFile(const std::string& path) {
    return files::readBytesWithin(path, kMaxBackgroundFileBytes);
}

void setBackgroundFile(std::string bytes) {
    pic::Picture picture = pic::Picture::fromBytes(bytes);
    keepBackgroundFile(std::move(bytes), std::move(picture));
}

void showBackgroundPicture() {
    ui::clearCanvas(mainWin(), kBackgroundCanvas);
    ui::setCanvasBackground(mainWin(), kBackgroundCanvas, backgroundFilePicture());
}

void applyBackgroundSource() {
    const auto& a = G().app;
    ui::clearCanvas(mainWin(), kBackgroundCanvas);
    pic::Picture p;
    if (a.backgroundFromSkin == 0) p = backgroundFilePicture();
    else if (a.backgroundTileChoice == 1) p = templatePicture(tmpl::floor());
    else if (a.backgroundTileChoice == 2) p = templatePicture(tmpl::skinBackground());
    ui::setCanvasBackground(mainWin(), kBackgroundCanvas, p);
}

void refreshBackdrops() {
    sizeBackgroundCanvas();
    showBackgroundUnder(gameAreaBox(), 31, 31);
    placeSideMenuBackdrop();
}

void refreshSideMenuBackdrop() {
    sizeBackgroundCanvas();
    placeSideMenuBackdrop();
}

void cmdSetBackgroundSource(int source) {
    if (source < 0 || source > 2) return;
    auto& a = G().app;
    checkSourceItems(source);
    if (source == 0) {
        a.backgroundFromSkin = 0;
    } else {
        a.backgroundFromSkin = 1;
        a.backgroundTileChoice = source;
    }
    applyBackgroundSource();
    refreshBackdrops();
    updateSettingsKey("floor", std::to_string(source));
}

bool isBackgroundFileName(const std::string& path) {
    if (path.size() < 4) return false;
    const std::string ending = path.substr(path.size() - 4);
    return ending == ".bmp" || ending == ".jpg";
}

void cmdChangeBackgroundFile() {
    const std::string path = ui::openFileDialog(gbk("打开背景文件"), "", files::runDir() + "\\back\\");
    if (path.empty()) return;
    if (!isBackgroundFileName(path)) {
        showError();
        return;
    }
    // A path the settings file cannot give back whole would show now and be
    // gone at the next start.
    if (!isStorableSettingsPath(path)) {
        showUnusedFileMessage(path);
        return;
    }
    // A file that cannot be read or shown would leave a black window and a
    // broken setting behind: it is refused like a wrong name.
    std::optional<std::string> bytes = readBackgroundFile(path);
    pic::Picture picture = bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture();
    if (picture.empty()) {
        showError();
        return;
    }
    updateSettingsKey("back", settingsPathValue(path));
    keepBackgroundFile(std::move(*bytes), std::move(picture));
    showBackgroundPicture();
    refreshBackdrops();
}

void cmdPopupChangeBackgroundFile() {
    if (refusedInReverseMode(RefusedInReverse::PopupBackground)) return;
    cmdChangeBackgroundFile();
}

void useFloorTileBackground() {
    auto& a = G().app;
    checkSourceItems(1);
    a.backgroundTileChoice = 1;
    a.backgroundFromSkin = 1;
    applyBackgroundSource();
    refreshBackdrops();
}

void bindBackgroundCommands(ui::WindowId w) {
    bindMenuCommands(w, {
        {"使用皮肤地板当背景_Ctrl+4键", [] { cmdSetBackgroundSource(1); }},
        {"使用皮肤背景当背景_Ctrl+5键", [] { cmdSetBackgroundSource(2); }},
        {"使用背景文件当背景_Ctrl+6键", [] { cmdSetBackgroundSource(0); }},
        {"更换推箱子背景文件_Ctrl+B", cmdChangeBackgroundFile},
        {"更换背景图_Ctrl+B", cmdPopupChangeBackgroundFile},
    });
}
