#pragma once
// The settings file "qvtxz.ski": one option a line, key "=" value.
#include <string>
#include <vector>

#include "platform/files.h"

enum class SettingsLineKind { Ignored, Broken, Entry };
struct SettingsLine {
    SettingsLineKind kind = SettingsLineKind::Ignored;
    std::string key;
    std::string value;
};

// The split rule of one line: key before the first "=", value up to the next
// "=". A line whose first "=" is its last byte is broken.
SettingsLine parseSettingsLine(const std::string& line);
// A number text as the settings read it: a leading decimal, else 0.
double settingsNumber(const std::string& text);
bool settingsEqualsOne(const std::string& text);
// The number's whole part, held to the int range.
int settingsInteger(const std::string& text);

std::string settingsFilePath();
// The 17 lines written when no settings file exists.
const std::string& defaultSettingsText();

// The file read once, every line as the settings read it, in file order.
// The root applies them (root/settings_apply.h). A file that cannot be read
// gives no line; `error` tells a missing file from one that is there and
// cannot be read.
std::vector<SettingsLine> readSettingsLines();
std::vector<SettingsLine> readSettingsLines(files::FileError& error);
// Rewrites the whole file with key's lines replaced; adds no line. Refuses a
// value the file cannot give back whole (isStorableSettingsValue), with a
// message that names the setting and the file, and returns false. A rewrite
// that cannot be written (a full disk) keeps the change in memory and
// returns false: the player is told once (app/kept_writes.h), and every
// later rewrite applies the kept changes to what it reads, so the first one
// that can be written stores them all. A file that is there but cannot be
// read is kept from in the same way, never written over. True when the file
// holds the change.
bool updateSettingsKey(const std::string& key, const std::string& value);
// The same, adding "key=value" at the end when no line has the key.
bool updateOrAddSettingsKey(const std::string& key, const std::string& value);
// True when the text can stand as one line of a file: no CR, LF or NUL.
bool isStorableLine(const std::string& text);
// True when the settings file gives the value back whole: a line, and no
// "=" (the reader ends a value at its second "=").
bool isStorableSettingsValue(const std::string& value);

// A file the settings keep (the skin, the background) is stored relative to
// the run directory when it lies inside it ("skin\blue.bmp"), so the run
// directory's own path, which may hold "=", is never in the file; a file
// elsewhere is stored by its whole path.
std::string settingsPathValue(const std::string& gamePath);
// The file a stored value names: a relative value from the run directory,
// a whole path (as older settings files hold them all) as it is.
std::string pathOfSettingsValue(const std::string& value);
// True when the settings file gives the file's value back whole.
bool isStorableSettingsPath(const std::string& gamePath);
// A file chosen by the player that the game cannot keep (its value would
// not come back whole) is not used: the message names the file and what in
// its path is in the way, and says that the file was not used.
void showUnusedFileMessage(const std::string& gamePath);

// The password of the solution database: a setting, never shown or logged.
// TOVIK_DB_PASSWORD overrides the built-in default.
std::string databasePassword();

// The web addresses are settings too: the keys "homepage", "competitionsite"
// and "resultssite" of the settings file, each overridden by a non-empty
// TOVIK_HOMEPAGE, TOVIK_COMPETITION_SITE or TOVIK_RESULTS_SITE. Without
// either (or with an empty value) the built-in address holds, so a file
// without these lines works as before. The two sites lose a trailing "/".
enum class WebAddress { Homepage, CompetitionSite, ResultsSite };
std::string webAddressSetting(WebAddress which);
// Sets homepageAddress, competitionSiteAddress and resultsSiteAddress; run
// when the main window is created.
void readWebAddressSettings();
