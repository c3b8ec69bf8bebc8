#include "app/settings.h"

#include <cmath>
#include <cstdlib>

#include "app/globals.h"
#include "display/background.h"
#include "display/ruler.h"
#include "display/side_menu.h"
#include "display/skin.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "playback/options.h"

SettingsLine parseSettingsLine(const std::string& line) {
    SettingsLine r;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos) return r;
    if (eq + 1 == line.size()) {
        r.kind = SettingsLineKind::Broken;
        return r;
    }
    r.kind = SettingsLineKind::Entry;
    r.key = line.substr(0, eq);
    std::size_t next = line.find('=', eq + 1);
    r.value = line.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    return r;
}

double settingsNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    if (!digits) return 0.0;
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

bool settingsEqualsOne(const std::string& text) { return settingsNumber(text) == 1.0; }

static int truncated(const std::string& text) {
    double v = std::trunc(settingsNumber(text));
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

std::string settingsFilePath() { return files::runDir() + "\\qvtxz.ski"; }

const std::string& defaultSettingsText() {
    static const std::string text = [] {
        const char* lines[] = {
            "skin=C:\\Documents and Settings\\Administrator\\桌面\\Tovik推箱子Ver3.81\\qv.bmp",
            "back=C:\\Documents and Settings\\Administrator\\桌面\\Tovik推箱子编写历史记录\\back\\10.bmp",
            "mode=6",
            "skmo=0",
            "mapon=0",
            "music=0",
            "sound=1",
            "movespeed=1",
            "trace=1",
            "leadicon=1",
            "boxicon=1",
            "floor=2",
            "textcolor=2",
            "rotation=1",
            "quickmove=0",
            "adaptwindows=0",
            "storage=1",
        };
        std::string t;
        for (const char* l : lines) t += cp::utf8ToGbk(l) + "\r\n";
        return t;
    }();
    return text;
}

std::string databasePassword() {
    if (const char* p = std::getenv("TOVIK_DB_PASSWORD"); p && *p) return p;
    return "pellow200703";  // six lowercase letters, six digits
}

namespace {

struct WebAddressKey {
    const char* key;
    const char* variable;
    const char* builtIn;
    bool site;  // a site: paths are appended, so no trailing "/"
};

const WebAddressKey& webAddressKey(WebAddress which) {
    static const WebAddressKey keys[] = {
        {"homepage", "TOVIK_HOMEPAGE", "http://tovik.sokoban.cn/", false},
        {"competitionsite", "TOVIK_COMPETITION_SITE", "https://sokoban.cn", true},
        {"resultssite", "TOVIK_RESULTS_SITE", "https://sokoban.cn", true},
    };
    return keys[static_cast<int>(which)];
}

// The value of the key's last line in the settings file; "" without one.
std::string settingsFileValue(const std::string& key) {
    std::string value;
    const std::string content = files::readBytes(settingsFilePath()).value_or(std::string());
    for (const std::string& line : files::splitLines(content)) {
        const SettingsLine l = parseSettingsLine(line);
        if (l.kind == SettingsLineKind::Entry && l.key == key) value = l.value;
    }
    return value;
}

}  // namespace

std::string webAddressSetting(WebAddress which) {
    const WebAddressKey& k = webAddressKey(which);
    std::string address = k.builtIn;
    if (std::string fromFile = settingsFileValue(k.key); !fromFile.empty()) address = fromFile;
    if (const char* v = std::getenv(k.variable); v && *v) address = v;
    if (k.site)
        while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

void readWebAddressSettings() {
    auto& a = G().app;
    a.homepageAddress = webAddressSetting(WebAddress::Homepage);
    a.competitionSiteAddress = webAddressSetting(WebAddress::CompetitionSite);
    a.resultsSiteAddress = webAddressSetting(WebAddress::ResultsSite);
}

namespace {

void setMenuCheck(const char* captionUtf8, bool on) { ui::setChecked(G().mainWindow, gbk(captionUtf8), on); }

void failBrokenSettings() {
    ui::hideWindow(G().mainWindow);
    ui::messageBox(gbk("配置文件错误,程序将自动修复\r\n\r\n错误产生原因可能是:\r\n1 在多开程序的模式下修改了配置文件,"
                       "引起冲突\r\n2 手动更改了程序配置文件,而程序无法识别\r\n3 磁盘不可读写造成配制操作无法完成\r\n4 "
                       "重启程序后将恢复默认模式"),
                   gbk("请查看说明后重新启动程序"), ui::Icon::None, ui::Buttons::Ok);
    files::removeFile(settingsFilePath());
    rt::endProgram();
}

void applySetting(const std::string& key, const std::string& value) {
    auto& a = G().app;
    auto& pb = G().playback;
    const std::string run = files::runDir();
    if (key == "skin") {
        std::string path = files::fileExists(value) ? value : run + "\\qv.bmp";
        cutSkinAtStart(path);
    } else if (key == "back") {
        std::string path = files::fileExists(value) ? value : run + "\\bj.jpg";
        a.backgroundPicture = files::readBytes(path).value_or(std::string());
        showBackgroundPicture();
    } else if (key == "mode") {
        a.windowMode = truncated(value);
    } else if (key == "skmo") {
        bool on = settingsNumber(value) != 0.0;
        a.settingSkmo = on ? 1 : 0;
        setMenuCheck("自动选择默认皮肤_选中取消选择", !on);
    } else if (key == "mapon") {
        if (settingsEqualsOne(value)) cmdRulerOn();
    } else if (key == "music") {
        if (settingsEqualsOne(value)) {
            startBackgroundMusic();
            setMenuCheck("背景音乐播放_选中开启_F8键", true);
        } else {
            setMenuCheck("背景音乐播放_选中开启_F8键", false);
        }
    } else if (key == "sound") {
        a.settingSound = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("游戏音效驱动_选中开启_F8键", a.settingSound);
    } else if (key == "movespeed") {
        a.applyingSettings = 1;
        double v = settingsNumber(value);
        if (v == 1.0) cmdSetMoveSpeed(MoveSpeed::Fast);
        else if (v == 2.0) cmdSetMoveSpeed(MoveSpeed::Medium);
        else if (v == 3.0) cmdSetMoveSpeed(MoveSpeed::Slow);
    } else if (key == "trace") {
        a.settingTrace = truncated(value);
    } else if (key == "leadicon") {
        a.settingLeadIcon = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("显示点中主角图示可走位置_选中开启_F9键", a.settingLeadIcon);
    } else if (key == "boxicon") {
        a.settingBoxIcon = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("显示点中箱子图示可推位置_选中开启_F9键", a.settingBoxIcon);
    } else if (key == "floor") {
        double v = settingsNumber(value);
        if (v == 1.0) {
            a.backgroundFromSkin = 1;
            a.backgroundTileChoice = 1;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", true);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", false);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", false);
        } else if (v == 0.0) {
            a.backgroundFromSkin = 0;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", false);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", false);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", true);
        } else if (v == 2.0) {
            a.backgroundFromSkin = 1;
            a.backgroundTileChoice = 2;
            setMenuCheck("使用皮肤地板当背景_Ctrl+4键", false);
            setMenuCheck("使用皮肤背景当背景_Ctrl+5键", true);
            setMenuCheck("使用背景文件当背景_Ctrl+6键", false);
        }
    } else if (key == "textcolor") {
        double v = settingsNumber(value);
        static const int colours[] = {0x000000, 0xFFFFFF, 0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF};
        if (v >= 1.0 && v <= 6.0 && v == std::trunc(v)) setInfoTextColour(colours[static_cast<int>(v) - 1]);
    } else if (key == "rotation") {
        a.settingRotation = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("主角行走自动旋转方向_选中旋转", a.settingRotation);
    } else if (key == "quickmove") {
        if (settingsEqualsOne(value)) {
            pb.settingQuickMove = 1;
            setMenuCheck("瞬移极速_不适合箱号与录制动画_Ctrl+Q", true);
            G().play.boxNumbersLocked = 1;
        } else {
            pb.settingQuickMove = 0;
            setMenuCheck("瞬移极速_不适合箱号与录制动画_Ctrl+Q", false);
        }
    } else if (key == "adaptwindows") {
        a.settingAdaptWindows = settingsEqualsOne(value) ? 1 : 0;
    } else if (key == "storage") {
        a.settingStorage = settingsEqualsOne(value) ? 1 : 0;
        setMenuCheck("启动程序开启记忆进度-2", a.settingStorage);
    } else if (key == "user") {
        a.settingUser = value;
    }
}

}  // namespace

void readSettingsFile() {
    // The whole file is read before any line is applied: a key whose command
    // rewrites the file ("mapon") must not change what is still to be read.
    std::string content = files::readBytes(settingsFilePath()).value_or(std::string());
    for (const std::string& line : files::splitLines(content)) {
        SettingsLine l = parseSettingsLine(line);
        if (l.kind == SettingsLineKind::Broken) failBrokenSettings();
        if (l.kind == SettingsLineKind::Entry) applySetting(l.key, l.value);
    }
}

bool isStorableSettingsValue(const std::string& value) {
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void showUnstorableValueMessage() {
    ui::messageBox(gbk("这个值含有换行或空字符，不能写入配置文件，未保存。"), gbk("设置未保存"), ui::Icon::Error);
}

namespace {
bool rewriteSettingsKey(const std::string& key, const std::string& value, bool addMissing) {
    if (!isStorableSettingsValue(value) || !isStorableSettingsValue(key)) {
        showUnstorableValueMessage();
        return false;
    }
    std::string content = files::readBytes(settingsFilePath()).value_or(std::string());
    std::vector<std::string> lines = files::splitLines(content);
    bool found = false;
    for (std::string& line : lines) {
        std::size_t eq = line.find('=');
        std::string lineKey = eq == std::string::npos ? line : line.substr(0, eq);
        if (eq != std::string::npos && lineKey == key) {
            line = key + "=" + value;
            found = true;
        }
    }
    if (!found && addMissing) lines.push_back(key + "=" + value);
    if (lines.empty()) lines.emplace_back();
    // Written through a temporary file: a full disk or a crash leaves the old file.
    return files::writeBytesAtomic(settingsFilePath(), files::joinLinesCrLf(lines));
}
}  // namespace

bool updateSettingsKey(const std::string& key, const std::string& value) {
    return rewriteSettingsKey(key, value, false);
}

bool updateOrAddSettingsKey(const std::string& key, const std::string& value) {
    return rewriteSettingsKey(key, value, true);
}
