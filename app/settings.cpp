#include "app/settings.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/globals.h"
#include "app/kept_writes.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/ui.h"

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

int settingsInteger(const std::string& text) {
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
        {"homepage", "TOVIK_HOMEPAGE", "http://tovik.example/", false},
        {"competitionsite", "TOVIK_COMPETITION_SITE", "https://competition.tovik.invalid", true},
        {"resultssite", "TOVIK_RESULTS_SITE", "https://results.tovik.invalid", true},
    };
    return keys[static_cast<int>(which)];
}

// The value of the key's last line in the settings file; "" without one.
std::string settingsFileValue(const std::string& key) {
    std::string value;
    for (const SettingsLine& l : readSettingsLines())
        if (l.kind == SettingsLineKind::Entry && l.key == key) value = l.value;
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

std::vector<SettingsLine> readSettingsLines() {
    files::FileError error;
    return readSettingsLines(error);
}

std::vector<SettingsLine> readSettingsLines(files::FileError& error) {
    const std::string content = files::readBytes(settingsFilePath(), error).value_or(std::string());
    std::vector<SettingsLine> lines;
    for (const std::string& line : files::splitLines(content)) lines.push_back(parseSettingsLine(line));
    return lines;
}

bool isStorableLine(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool isStorableSettingsValue(const std::string& value) {
    return isStorableLine(value) && value.find('=') == std::string::npos;
}

namespace {
// The run directory with its separator: the start of every path inside it.
// (Its last byte may be 0x5C as the second byte of a character, "衆": only
// the root itself ends in a separator.)
std::string runDirPrefix() {
    const std::string& run = files::runDir();
    return run == "\\" ? run : run + "\\";
}

// A game path that names its file from the root (or a drive, as older files
// of the game wrote them); anything else is taken from the run directory.
bool isAbsoluteGamePath(const std::string& path) {
    return path.starts_with('\\') || path.starts_with('/') || (path.size() >= 2 && path[1] == ':');
}
}  // namespace

std::string settingsPathValue(const std::string& gamePath) {
    const std::string prefix = runDirPrefix();
    if (gamePath.size() > prefix.size() && gamePath.starts_with(prefix)) return gamePath.substr(prefix.size());
    return gamePath;
}

std::string pathOfSettingsValue(const std::string& value) {
    if (value.empty() || isAbsoluteGamePath(value)) return value;
    return runDirPrefix() + value;
}

bool isStorableSettingsPath(const std::string& gamePath) {
    return isStorableSettingsValue(settingsPathValue(gamePath));
}

void showUnusedFileMessage(const std::string& gamePath) {
    const std::string file = gbk("文件“") + files::displayPath(gamePath) + gbk("”");
    ui::messageBox(isStorableLine(gamePath)
                       ? file + gbk("的路径含有“=”，配置文件读回时会在“=”处截断，下次启动就找不到它，"
                                    "所以没有使用这个文件。")
                       : file + gbk("的路径含有换行或空字符，不能作为一行记入配置文件或进度文件，所以没有使用这个文件。"),
                   gbk("文件未使用"), ui::Icon::Error);
}

namespace {
// A value (or key) the file could not give back whole: the setting is not
// stored, and the message names the setting and the file.
void showUnstorableSettingMessage(const std::string& key, const std::string& value) {
    const std::string what = gbk("设置“") + key + gbk("”的") + (isStorableSettingsValue(key) ? gbk("值") : gbk("名称"));
    const std::string& text = isStorableSettingsValue(key) ? value : key;
    ui::messageBox(what + (isStorableLine(text) ? gbk("含有“=”，读回时会在“=”处截断") : gbk("含有换行或空字符")) +
                       gbk("，不能写入配置文件：\r\n") + files::displayPath(settingsFilePath()) +
                       gbk("\r\n这个设置没有保存。"),
                   gbk("设置未保存"), ui::Icon::Error);
}

// The change joins the pending ones (a later value of a key replaces the
// earlier one), and every pending change is applied to the file as it is
// read now: a change that a full disk kept out of the file is stored by the
// next rewrite that can be made, whatever key that one is for.
bool rewriteSettingsKey(const std::string& key, const std::string& value, bool addMissing) {
    if (!isStorableSettingsValue(value) || !isStorableSettingsValue(key)) {
        showUnstorableSettingMessage(key, value);
        return false;
    }
    auto& pending = G().app.keptWrites.settings;
    bool adds = addMissing;
    for (auto it = pending.begin(); it != pending.end(); ++it)
        if (it->key == key) {
            adds = adds || it->addMissing;
            pending.erase(it);
            break;
        }
    pending.push_back({key, value, adds});

    files::FileError error;
    const std::optional<std::string> onDisk = files::readBytes(settingsFilePath(), error);
    // A file that is there but cannot be read is not written over: the
    // change waits with the others until it can be read.
    if (!onDisk && error && !error.missing()) {
        reportKeptWrite(KeptFile::Settings, false, settingsFilePath(), error);
        return false;
    }
    std::vector<std::string> lines = files::splitLines(onDisk.value_or(std::string()));
    for (const PendingSetting& change : pending) {
        bool found = false;
        for (std::string& line : lines) {
            std::size_t eq = line.find('=');
            if (eq != std::string::npos && line.compare(0, eq, change.key) == 0) {
                line = change.key + "=" + change.value;
                found = true;
            }
        }
        if (!found && change.addMissing) lines.push_back(change.key + "=" + change.value);
    }
    if (lines.empty()) lines.emplace_back();
    // Written through a temporary file: a full disk or a crash leaves the old file.
    if (!writeKeptFile(KeptFile::Settings, settingsFilePath(), files::joinLinesCrLf(lines), onDisk)) return false;
    pending.clear();
    return true;
}
}  // namespace

bool updateSettingsKey(const std::string& key, const std::string& value) {
    return rewriteSettingsKey(key, value, false);
}

bool updateOrAddSettingsKey(const std::string& key, const std::string& value) {
    return rewriteSettingsKey(key, value, true);
}
