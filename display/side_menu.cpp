/*
 * Builds and runs the side menu: texts about the collection and the game, a number keypad and a
 * group of icons, all objects in one animation box. buildSideMenu comes first, as it defines the
 * templates, finds the box and stores the object ids in the display state. Mouse events bring an
 * id, which sideMenuHit turns into an item; left clicks go on to sideMenuClickHandler. The number
 * being typed is kept only as the text of levelNumberDisplay, and keypadShown reads it back from
 * there.
 */
#include "display/side_menu.h"

#include <utility>

#include "app/globals.h"
#include "display/display_commands.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "platform/menu_commands.h"
#include "display/preview_window.h"
#include "platform/anim_box.h"
#include "platform/codepage.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace {

constexpr int kYellow = 0xFFFF00;
constexpr int kWhite = 0xFFFFFF;
constexpr int kHoverRest = 35;  // transparency of the hover objects at rest

const std::string& infoTextTemplate() { return gbk("说明"); }

// A missing resource gives an empty Picture, so the template is still defined and can be copied.
pic::Picture panelPicture(const char* file) {
    auto bytes = res::bytes(std::string("panel/") + file);
    return bytes ? pic::Picture::fromBytes(*bytes) : pic::Picture();
}

// hover sets only the transparency at rest. Which objects react to the mouse is decided by
// isHoverObject, so a new icon that lights up needs the flag here and an entry in sideMenuHit.
struct TemplateArt {
    const char* name;  // UTF-8
    const char* file;
    int width, height;
    bool hover;        // rests at 35 % and lights up under the mouse
    int zoom;
};

const TemplateArt kTemplateArt[] = {
    {"关卡资料", "banner.png", 117, 27, false, 1000},
    {"数0", "digit0.png", 40, 41, false, 1000},
    {"数1", "digit1.png", 40, 41, false, 1000},
    {"数2", "digit2.png", 40, 41, false, 1000},
    {"数3", "digit3.png", 40, 41, false, 1000},
    {"数4", "digit4.png", 40, 41, false, 1000},
    {"数5", "digit5.png", 40, 41, false, 1000},
    {"数6", "digit6.png", 40, 41, false, 1000},
    {"数7", "digit7.png", 40, 41, false, 1000},
    {"数8", "digit8.png", 40, 41, false, 1000},
    {"数9", "digit9.png", 40, 41, false, 1000},
    {"清空键", "clear.png", 40, 40, true, 1000},
    {"确认键", "confirm.png", 40, 40, true, 1000},
    {"隐身衣", "hide.png", 38, 44, true, 900},
    {"关卡书", "open_file.png", 38, 56, true, 1000},
    {"档案书", "records.png", 38, 44, true, 900},
    {"地图标", "clipboard.png", 38, 44, true, 900},
    {"Pellow手图", "solution_record.png", 38, 44, true, 900},
    {"图形菜单", "preview.png", 34, 40, true, 900},
    {"演播室", "play_original.png", 38, 44, true, 900},
    {"演播室2", "play_moves.png", 38, 44, true, 900},
    {"演播室3", "play_pushes.png", 38, 44, true, 900},
    {"演播室4", "play_clipboard.png", 38, 44, true, 900},
};

// The side menu's templates, as the window definition would carry them.
void defineSideMenuTemplates(ui::WindowId w) {
    for (const TemplateArt& a : kTemplateArt) {
        anim::Template t;
        t.picture = panelPicture(a.file);
        t.width = a.width;
        t.height = a.height;
        t.transparency = a.hover ? kHoverRest : 0;
        t.zoom = a.zoom;
        anim::setTemplate(w, gbk(a.name), t);
    }
    anim::Template text;
    text.picture = panelPicture("note.png");
    text.width = 200;
    text.height = 25;
    text.font = gbk("宋体");
    text.fontPixels = 12;
    text.bold = true;
    // Taken from the display state, so a colour set before the templates exist is used as well.
    text.textColour = G().display.infoTextColour;
    anim::setTemplate(w, infoTextTemplate(), text);
}

// Reads the box from the display state, so sideMenuBox must be set before the first call.
int copyAt(const char* templateUtf8, int x, int y) {
    return anim::copyTemplate(G().display.sideMenuBox, gbk(templateUtf8), x, y);
}

// The twelve objects that light up under the mouse: every key and icon
// but the digits.
bool isHoverObject(int id) {
    // The banner, the texts and the homepage line are not listed in sideMenuHit; they come back as
    // None and do not light up.
    const SideMenuItem item = sideMenuHit(id).item;
    return item != SideMenuItem::None && item != SideMenuItem::Digit;
}

// Destroys the object in slot and puts a fresh copy of the text template
// with the given text at (x, y) in its place.
void recreateText(int& slot, int x, int y, const std::string& text) {
    // The id in slot changes with every call, so other code must read the slot again and not keep
    // an old id. The fresh copy is made from the template as it is now, with its current text
    // colour.
    const int box = G().display.sideMenuBox;
    anim::destroyObject(box, slot);
    slot = anim::copyTemplate(box, infoTextTemplate(), x, y);
    anim::setObjectText(box, slot, text);
}

// "tovik.example" of "http://tovik.example/".
std::string hostOf(const std::string& address) {
    std::string h = address;
    // The scheme goes first: its own slashes would otherwise count as the start of the path and
    // leave only "http:".
    if (auto scheme = h.find("://"); scheme != std::string::npos) h.erase(0, scheme + 3);
    if (auto path = h.find('/'); path != std::string::npos) h.erase(path);
    return h;
}

// The display while nothing is typed. It is compared as text, so exactly five zeros mean an empty
// keypad and not level 0.
const std::string& emptyPad() {
    static const std::string k = "00000";
    return k;
}

}  // namespace

// constinit makes the hook ready before any dynamic initialisation, so code in other files can use
// it during its own start-up.
constinit Hook<void(int objectId)> sideMenuClickHandler{"sideMenuClickHandler"};

std::string collectionInfoText() {
    const auto& a = G().app;
    const std::string nl = "\r\n";
    return std::string(11, ' ') + a.collectionFileName + nl + gbk("总关卡：") + std::to_string(a.levelCount) +
           gbk("关") + nl + gbk("原作者：") + a.levelAuthor + nl + gbk("改编者：") + a.levelAdapter + nl +
           gbk("来源地：") + a.levelTitle + nl + gbk("规  格：") + std::to_string(a.boardRows) + gbk("×") +
           std::to_string(a.boardCols) + nl + gbk("箱子数：") + std::to_string(a.boxCount);
}

// Level and counts come from the caller, the records from the app state. writeStatusText can
// therefore show counts other than those in moveHistory.
std::string statusText(int level, int moves, int pushes) {
    const auto& a = G().app;
    const std::string nl = "\r\n";
    return gbk("当前关：第") + std::to_string(level) + gbk("关") + nl + gbk("移动数：") + std::to_string(moves) +
           gbk("手") + nl + gbk("推动数：") + std::to_string(pushes) + gbk("手") + nl + gbk("Pellow手：") +
           a.recordStatusText + nl + gbk("最佳移动：") + a.bestMovesRecord + nl + gbk("最佳推动：") +
           a.bestPushesRecord;
}

// Gives the display after digit d. With 250 levels, 3 turns "00000" into "3", 0 makes it "30", and
// 5 would make 305, so it becomes "250"; any further digit leaves it at "250".
std::string keypadDisplayAfter(const std::string& shown, int d, int levelCount) {
    const std::string capped = std::to_string(levelCount);
    if (shown != emptyPad()) {
        // Past the number of levels the display stays at the last level; a
        // long run of digits therefore never grows beyond it.
        const std::string typed = shown + std::to_string(d);
        // The length is tested first, so stoll never gets more digits than the level count has and
        // cannot overflow.
        if (typed.size() > capped.size() || std::stoll(typed) > levelCount) return capped;
        return typed;
    }
    // A leading zero is not taken, so the keypad still counts as empty. With 5 levels a first
    // digit of 8 shows "5" at once.
    if (d == 0) return shown;
    return d <= levelCount ? std::to_string(d) : capped;
}

void buildSideMenu() {
    auto& g = G();
    auto& d = g.display;
    defineSideMenuTemplates(g.mainWindow);
    // Must be stored before the first copyAt, which takes the box from here.
    d.sideMenuBox = anim::findBox(g.mainWindow, gbk("菜单区"));
    const int box = d.sideMenuBox;

    d.sideMenuLevelInfoObject = copyAt("关卡资料", 0, 0);
    d.statusTextObject = anim::copyTemplate(box, infoTextTemplate(), 0, 105);
    d.sideMenuChooseLabelObject = anim::copyTemplate(box, infoTextTemplate(), 0, 189);
    anim::setObjectText(box, d.sideMenuChooseLabelObject, gbk("选择关："), kYellow);
    d.levelNumberDisplay = anim::copyTemplate(box, infoTextTemplate(), 60, 189);
    static constexpr int kRowTop[3] = {200, 234, 268};
    for (int k = 1; k <= 9; ++k) {
        const std::string name = "数" + std::to_string(k);
        // Three keys to a row, 35 pixels apart: 5 has column 4 % 3 = 1 and row 4 / 3 = 1, so it
        // stands at (35, 234).
        d.sideMenuDigit[k] = copyAt(name.c_str(), 35 * ((k - 1) % 3), kRowTop[(k - 1) / 3]);
    }
    d.sideMenuClearKey = copyAt("清空键", 0, 301);
    d.sideMenuDigit[0] = copyAt("数0", 35, 301);
    d.sideMenuConfirmKey = copyAt("确认键", 70, 301);
    anim::setObjectText(box, d.levelNumberDisplay, emptyPad());

    d.sideMenuHideIcon = copyAt("隐身衣", 110, 199);
    d.sideMenuOpenFileIcon = copyAt("关卡书", 150, 197);
    d.sideMenuRecordsIcon = copyAt("档案书", 195, 199);
    d.sideMenuClipboardIcon = copyAt("地图标", 110, 240);
    d.sideMenuSolutionRecordIcon = copyAt("Pellow手图", 150, 240);
    d.sideMenuPreviewIcon = copyAt("图形菜单", 195, 240);
    d.sideMenuPlayOriginalIcon = copyAt("演播室", 110, 285);
    d.sideMenuPlayBestMovesIcon = copyAt("演播室2", 142, 285);
    d.sideMenuPlayBestPushesIcon = copyAt("演播室3", 174, 285);
    d.sideMenuPlayClipboardIcon = copyAt("演播室4", 206, 285);

    // This id is not stored, so sideMenuHit returns None for the homepage line.
    const int homepage = anim::copyTemplate(box, infoTextTemplate(), 115, 326);
    anim::setObjectText(box, homepage, hostOf(g.app.homepageAddress),
                        kWhite);
}

// Changes the template and leaves the objects on screen to others: refreshInfoPanel replaces its
// three texts with new copies. Before the template exists only the stored colour changes, and
// defineSideMenuTemplates picks it up later.
void setInfoTextColour(int rgb) {
    auto& g = G();
    g.display.infoTextColour = rgb;
    if (anim::templateExists(g.mainWindow, infoTextTemplate())) {
        anim::Template t = anim::getTemplate(g.mainWindow, infoTextTemplate());
        t.textColour = rgb;
        anim::setTemplate(g.mainWindow, infoTextTemplate(), t);
    }
}

// Also drops a number being typed, because the keypad display is recreated with "00000".
// moveHistory must point to a history by the time this runs.
void refreshInfoPanel() {
    auto& g = G();
    auto& d = g.display;
    recreateText(d.sideMenuCollectionText, 0, 8, collectionInfoText());
    const core::History& h = *d.moveHistory;
    recreateText(d.statusTextObject, 0, 105, statusText(g.app.currentLevel, h.moveCount, h.pushCount));
    recreateText(d.levelNumberDisplay, 60, 189, emptyPad());
}

// Rewrites the text of the existing object, so statusTextObject keeps its id, unlike in
// refreshInfoPanel.
void writeStatusText(int moves, int pushes) {
    auto& d = G().display;
    anim::setObjectText(d.sideMenuBox, d.statusTextObject, statusText(G().app.currentLevel, moves, pushes));
}

// The new text depends on the text shown now, so whatever changes levelNumberDisplay also changes
// the number being typed.
void pressKeypadDigit(int digit) {
    auto& d = G().display;
    const std::string typed = keypadDisplayAfter(keypadShown(), digit, G().app.levelCount);
    anim::setObjectText(d.sideMenuBox, d.levelNumberDisplay, typed);
}

std::string keypadShown() {
    const auto& d = G().display;
    return anim::objectInfo(d.sideMenuBox, d.levelNumberDisplay).text;
}

bool keypadEmpty() { return keypadShown() == emptyPad(); }

void clearKeypad() {
    const auto& d = G().display;
    anim::setObjectText(d.sideMenuBox, d.levelNumberDisplay, emptyPad());
}

// Compares the id with the ones stored now, so it stays right after an object is recreated. The
// second value is the digit and is 0 for everything but the digit keys.
SideMenuHit sideMenuHit(int id) {
    const auto& d = G().display;
    // 0 stands for no object; without this test it would match any slot that still holds 0.
    if (id == 0) return {};
    const std::pair<int, SideMenuItem> items[] = {
        {d.sideMenuClipboardIcon, SideMenuItem::ClipboardIcon},
        {d.sideMenuPlayOriginalIcon, SideMenuItem::PlayOriginalIcon},
        {d.sideMenuPlayBestMovesIcon, SideMenuItem::PlayBestMovesIcon},
        {d.sideMenuPlayBestPushesIcon, SideMenuItem::PlayBestPushesIcon},
        {d.sideMenuPlayClipboardIcon, SideMenuItem::PlayClipboardIcon},
        {d.sideMenuOpenFileIcon, SideMenuItem::OpenFileIcon},
        {d.sideMenuConfirmKey, SideMenuItem::ConfirmKey},
        {d.sideMenuClearKey, SideMenuItem::ClearKey},
        {d.sideMenuRecordsIcon, SideMenuItem::RecordsIcon},
        {d.sideMenuPreviewIcon, SideMenuItem::PreviewIcon},
        {d.sideMenuSolutionRecordIcon, SideMenuItem::SolutionRecordIcon},
        {d.sideMenuHideIcon, SideMenuItem::HideIcon},
    };
    for (const auto& [object, item] : items)
        if (id == object) return {item, 0};
    for (int digit = 0; digit <= 9; ++digit)
        if (id == d.sideMenuDigit[digit]) return {SideMenuItem::Digit, digit};
    return {};
}

// Passes on the id of whatever was clicked, texts included, so the handler has to sort out what it
// means.
void onSideMenuObjectClick(int id, int button) {
    if (button == ui::kLeftButton) sideMenuClickHandler(id);
}

void onSideMenuObjectEnter(int id) {
    if (isHoverObject(id)) anim::setObjectTransparency(G().display.sideMenuBox, id, 0);
}

// Returns to the transparency the template gave the object at rest, so entering and leaving cancel
// out.
void onSideMenuObjectLeave(int id) {
    if (isHoverObject(id)) anim::setObjectTransparency(G().display.sideMenuBox, id, kHoverRest);
}

// The four preview captions must stay equal to those cmdOpenPreview puts together, or its check
// marks would miss the items.
void bindSideMenu(int mainWindow) {
    const std::string menu = gbk("菜单区");
    ui::bind(mainWindow, menu, ui::Event::ObjectClick,
             [](const ui::EventArgs& e) { onSideMenuObjectClick(e.objectId, e.button); });
    ui::bind(mainWindow, menu, ui::Event::ObjectEnter, [](const ui::EventArgs& e) { onSideMenuObjectEnter(e.objectId); });
    ui::bind(mainWindow, menu, ui::Event::ObjectLeave, [](const ui::EventArgs& e) { onSideMenuObjectLeave(e.objectId); });
    bindMenuCommands(mainWindow, {
        {"关卡资料显示文本颜色_黑色_Ctrl+2", [] { cmdSetInfoTextColour(1); }},
        {"关卡资料显示文本颜色_白色_Ctrl+1", [] { cmdSetInfoTextColour(2); }},
        {"关卡资料显示文本颜色_黄色_Ctrl+3", [] { cmdSetInfoTextColour(3); }},
        {"关卡每页预览数20关_F7键", [] { cmdOpenPreview(20); }},
        {"关卡每页预览数30关_F7键", [] { cmdOpenPreview(30); }},
        {"关卡每页预览数40关_F7键", [] { cmdOpenPreview(40); }},
        {"关卡每页预览数50关_F7键", [] { cmdOpenPreview(50); }},
    });
}

void placeLevelNote() {
    auto& d = G().display;
    // Without a box there is nowhere to put the note. The test below removes the previous note, so
    // repeated calls do not pile up copies.
    if (d.sideMenuBox == 0) return;
    if (d.levelNoteObject != 0) anim::destroyObject(d.sideMenuBox, d.levelNoteObject);
    // No text: the note shows the template's own picture.
    d.levelNoteObject = anim::copyTemplate(d.sideMenuBox, infoTextTemplate(), 5, 315);
}
