/*
 * Checks which files the game puts into its run folder at start-up and which ones it leaves alone
 * there. The helpers at the top decode BMP and JPEG headers and level text from raw bytes. The
 * start-up tests share one path: they place files in the fixture's folder where needed, call
 * boot(), then compare the bytes on disk, the state behind G() and the dialogs shown. Tests of a
 * second start go through restart(), which keeps the folder, so what one run wrote is what the
 * next run finds. Files must be placed before boot(), or the start under test never sees them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "app/default_files.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "convert/convert_state.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "root/globals.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/sound_files.h"

using testing_support::GameTest;

namespace {

const char* const kDefaultFiles[] = {"qvtxz.ski", "qvtxz.edb", "qv.bmp", "bj.jpg", "qv.txz", "logo.jpg"};

// Reads n bytes as a little-endian number, starting with the highest byte: 60 00 00 00 gives 0x60
// = 96. The cast keeps bytes above 127 from being sign-extended, and at() throws when the data is
// too short.
uint32_t le(const std::string& b, std::size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b.at(at + i));
    return v;
}

struct Bmp {
    uint32_t fileSize, width, height, bits;
};
// A wrong signature is only recorded as a failure and the fields are still read, so data shorter
// than 30 bytes ends in an exception from le().
Bmp bmpHeader(const std::string& b) {
    EXPECT_EQ(b.substr(0, 2), "BM");
    return {le(b, 2, 4), le(b, 18, 4), le(b, 22, 4), le(b, 28, 2)};
}

// Width and height from the first start-of-frame marker of a JPEG.
std::pair<int, int> jpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF || static_cast<unsigned char>(b[1]) != 0xD8)
        return {-1, -1};
    std::size_t i = 2;
    while (i + 9 < b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return {-1, -1};
        unsigned marker = static_cast<unsigned char>(b[i + 1]);
        // JPEG lengths are big-endian, so le() does not fit here.
        std::size_t len = static_cast<unsigned char>(b[i + 2]) << 8 | static_cast<unsigned char>(b[i + 3]);
        if (marker >= 0xC0 && marker <= 0xC3) {
            // After the marker and the length comes one byte of sample precision, which puts the
            // height at offset 5 and the width at offset 7.
            int h = static_cast<unsigned char>(b[i + 5]) << 8 | static_cast<unsigned char>(b[i + 6]);
            int w = static_cast<unsigned char>(b[i + 7]) << 8 | static_cast<unsigned char>(b[i + 8]);
            return {w, h};
        }
        // The length counts its own two bytes but not the two marker bytes, hence the extra 2 to
        // land on the next marker.
        i += 2 + len;
    }
    return {-1, -1};
}

// A line needs at least one wall to count, so blank and spaces-only lines end a board.
bool isBoardLine(const std::string& l) {
    return !l.empty() && l.find('#') != std::string::npos && l.find_first_not_of(" -_@#*+$.") == std::string::npos;
}

// The first level of a collection as a player would need it: one player, as
// many goals as boxes (at least one), and the player's area closed by walls.
::testing::AssertionResult firstLevelIsPlayable(const std::string& text) {
    std::vector<std::string> lines = files::splitLines(text), board;
    if (lines.empty() || isBoardLine(lines[0])) return ::testing::AssertionFailure() << "no title line";
    // Skips everything up to the first board line, then stops at the first other line after it, so
    // later levels are not looked at.
    for (const auto& l : lines) {
        if (isBoardLine(l))
            board.push_back(l);
        else if (!board.empty())
            break;
    }
    if (board.empty()) return ::testing::AssertionFailure() << "no level";
    int players = 0, boxes = 0, goals = 0, pr = 0, pc = 0;
    for (int r = 0; r < int(board.size()); ++r)
        for (int c = 0; c < int(board[r].size()); ++c) {
            char ch = board[r][c];
            // '+' is a player on a goal and '*' a box on a goal, so each of them adds to two
            // counts.
            if (ch == '@' || ch == '+') players++, pr = r, pc = c;
            if (ch == '$' || ch == '*') boxes++;
            if (ch == '.' || ch == '+' || ch == '*') goals++;
        }
    if (players != 1 || boxes == 0 || boxes != goals)
        return ::testing::AssertionFailure() << players << " players, " << boxes << " boxes, " << goals << " goals";
    // Flood fill from the player's cell. Only walls stop it, so boxes are passed through as if
    // they were floor.
    std::vector<std::pair<int, int>> todo = {{pr, pc}};
    std::set<std::pair<int, int>> seen;
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // Rows may differ in length, so the column is checked against its own row. Stepping past
        // any edge means that no wall closed the area.
        if (r < 0 || r >= int(board.size()) || c < 0 || c >= int(board[r].size()))
            return ::testing::AssertionFailure() << "open at row " << r + 1;
        // The insert also marks the cell as seen. Without that test two neighbouring floor cells
        // would queue each other forever.
        if (board[r][c] == '#' || !seen.insert({r, c}).second) continue;
        todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
    }
    return ::testing::AssertionSuccess();
}

class DefaultFilesTest : public GameTest {
protected:
    // Starts the game again in the same folder. The window is closed first because its handle is
    // read from the globals that the next call frees.
    void restart() {
        ui::closeWindow(G().mainWindow);
        freeGlobals();
        boot();
    }
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> s;
        for (const char* f : kDefaultFiles) s[f] = dir.read(f);
        return s;
    }
    // Counts through a second store object opened on the file, not through the game's own. A
    // failed open gives -1, which cannot be mistaken for an empty store.
    int recordCountOf(const std::string& name, const std::string& password) {
        recstore::RecordStore s;
        if (s.open(dir.gamePath(name), password) != recstore::OpenResult::Ok) return -1;
        return s.recordCount();
    }
};

}  // namespace

TEST_F(DefaultFilesTest, FirstStartWritesEveryFileInItsFormat) {
    boot();
    for (const char* f : kDefaultFiles) ASSERT_TRUE(dir.exists(f)) << f;
    EXPECT_EQ(dir.read("qvtxz.ski"), defaultSettingsText());

    const std::string skin = dir.read("qv.bmp");
    Bmp s = bmpHeader(skin);
    // 54 header bytes plus 96 rows of 96 * 3 = 288 bytes: 54 + 27648 = 27702.
    EXPECT_EQ(skin.size(), 27702u);
    EXPECT_EQ(s.fileSize, skin.size());
    EXPECT_EQ(s.width, 96u);
    EXPECT_EQ(s.height, 96u);
    EXPECT_EQ(s.bits, 24u);

    const std::string back = dir.read("bj.jpg");  // BMP data under a .jpg name
    Bmp b = bmpHeader(back);
    // BMP rows are padded to a multiple of 4, so 113 * 3 = 339 becomes 340, and 54 + 112 * 340 =
    // 38134.
    EXPECT_EQ(back.size(), 38134u);
    EXPECT_EQ(b.width, 113u);
    EXPECT_EQ(b.height, 112u);
    EXPECT_EQ(b.bits, 24u);

    EXPECT_EQ(jpegSize(dir.read("logo.jpg")), std::make_pair(452, 74));

    const std::string collection = dir.read("qv.txz");
    EXPECT_NE(collection.find("http://"), std::string::npos);
    // Puts the name in the first line. If it is missing, find() gives npos, which is less than
    // nothing, and the check fails.
    EXPECT_LT(collection.find("Tovik"), collection.find("\r\n"));
    EXPECT_TRUE(firstLevelIsPlayable(collection));

    // The store is enciphered, empty, and open from the very first run on.
    const std::string db = dir.read("qvtxz.edb");
    // A plain SQLite file begins with this text, so its absence shows that the header is
    // enciphered too.
    EXPECT_NE(db.substr(0, 15), "SQLite format 3");
    EXPECT_EQ(G().app.recordsDbOpen, 1);
    EXPECT_EQ(G().app.recordsDb->columnCount(), 13);
    EXPECT_EQ(G().app.recordsDb->recordCount(), 0);
    EXPECT_EQ(G().convert.convertDb->columnCount(), 8);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DefaultFilesTest, TheSkinFollowsTheTileLayout) {
    const std::string skin = *res::bytes("defaults/qv.bmp");
    // 288 is already a multiple of 4, so the rows of this bitmap have no padding.
    const int s = 24, row = 96 * 3;
    // BMP rows are stored from the bottom up, hence 95 - y. The three bytes are blue, green, red,
    // which le() turns into 0xRRGGBB.
    auto pixel = [&](int x, int y) { return le(skin, 54 + (95 - y) * row + x * 3, 3); };
    // The split marker: top-left pixel in the background colour, the marker
    // colour at top-row offset s - 2, then the first marker pixels give the
    // split point.
    const uint32_t p0 = pixel(3 * s, 3 * s), p = pixel(4 * s - 2, 3 * s);
    ASSERT_NE(p, p0);
    int j = 0, k = 0;
    // Stops at the first match. Offset 22 holds the marker colour by definition, so this scan
    // finds something by then; the layout wants it at 12.
    for (int m = 1; m <= s && !j; ++m)
        if (pixel(3 * s + m, 3 * s) == p) j = m;
    for (int m = 1; m <= s && !k; ++m)
        if (pixel(3 * s, 3 * s + m) == p) k = m;
    EXPECT_EQ(j, s / 2);
    EXPECT_EQ(k, s / 2);

    // Every tile the board uses is a picture of its own.
    const std::pair<int, int> used[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1},
                                        {3, 1}, {0, 2}, {1, 2}, {2, 2}, {0, 3}, {1, 3}};
    std::set<std::string> tiles;
    for (auto [tx, ty] : used) {
        std::string t;
        // Joins the tile's 24 strips of 72 bytes from top to bottom. For tile (1, 1) the first
        // strip starts at 54 + 71 * 288 + 72 = 20574.
        for (int y = 0; y < s; ++y) t += skin.substr(54 + (95 - (ty * s + y)) * row + tx * s * 3, s * 3);
        tiles.insert(t);
    }
    // The set drops equal tiles, so two tiles with the same picture would leave fewer than 12.
    EXPECT_EQ(tiles.size(), std::size(used));
}

TEST_F(DefaultFilesTest, TheLevelOpenedSoundIsCarried) {
    auto wav = res::bytes("sounds/level_opened.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 11932u);
    EXPECT_EQ(wav->substr(0, 4), "RIFF");
    EXPECT_EQ(wav->substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(*wav, 20, 2), 1u);     // PCM
    EXPECT_EQ(le(*wav, 22, 2), 1u);     // mono
    EXPECT_EQ(le(*wav, 24, 4), 8000u);  // samples per second
    EXPECT_EQ(le(*wav, 34, 2), 8u);     // bits per sample
    // The data size sits at offset 40 only when the header is the plain 44 bytes, so this also
    // rules out extra chunks before the samples: 11932 - 44 = 11888.
    EXPECT_EQ(le(*wav, 40, 4), wav->size() - 44);
}

TEST_F(DefaultFilesTest, SecondStartChangesNothingAndKeepsTheRecords) {
    boot();
    auto& a = G().app;
    a.levelLines.redim(1, 101);
    a.levelLines(1, 1) = "####";
    a.levelLines(1, 2) = "#@$.#";
    a.levelLines(1, 3) = "####";
    a.currentLevel = 1;
    lookUpLevelRecord();
    ASSERT_TRUE(addLevelRecord(3, 1, "rrR"));  // the first run records its solve
    // Taken after the record is added, so a second start that recreated or rewrote the store would
    // show up as changed bytes.
    const auto before = snapshot();

    restart();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(G().app.recordsDbOpen, 1);
    EXPECT_EQ(G().app.recordsDb->recordCount(), 1);
}

TEST_F(DefaultFilesTest, ThePlayersFilesAreKeptAndMissingOnesReturn) {
    dir.write("qv.txz", "my own levels\r\n");
    dir.write("qvtxz.ski", "sound=0\r\n");
    dir.write("qvtxz.edt", "left over from an old version");
    boot();
    EXPECT_EQ(dir.read("qv.txz"), "my own levels\r\n");
    EXPECT_EQ(dir.read("qvtxz.ski"), "sound=0\r\n");
    ASSERT_EQ(G().app.recordsDbOpen, 1);
    // One record marks this store, so that one created afresh at the next start would be noticed
    // by its count of 0.
    G().app.recordsDb->append();

    // The old memo file going missing never costs the records.
    files::removeFile(dir.gamePath("qvtxz.edt"));
    files::removeFile(dir.gamePath("bj.jpg"));
    restart();
    EXPECT_EQ(G().app.recordsDb->recordCount(), 1);
    EXPECT_EQ(dir.read("bj.jpg"), *res::bytes("defaults/bj.jpg"));
}

TEST_F(DefaultFilesTest, AStoreThatRefusesTheKeyIsLeftUntouched) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Makes a valid store under a different password, whose bytes then stand in for the game's own
    // file.
    recstore::RecordStore::create(dir.gamePath("other.edb"), "zzzzzz999999", solutionRecordColumns());
    const Case cases[] = {
        {"another password", dir.read("other.edb")},
        {"not a database", std::string(2048, 'x')},
    };
    for (const Case& c : cases) {
        dir.write("qvtxz.edb", c.bytes);
        dialogs.boxes.clear();
        // The first case finds no running game, so there is no window for restart() to close; the
        // later one does.
        if (globalsReady()) {
            restart();
        } else {
            boot();
        }
        EXPECT_EQ(G().app.recordsDbOpen, 0) << c.what;
        EXPECT_FALSE(G().app.recordsDb->isOpen());
        EXPECT_EQ(dir.read("qvtxz.edb"), c.bytes) << c.what;
        // Stops the test here on a wrong count, because the next lines index the first box.
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Error);
        EXPECT_NE(dialogs.texts()[0].find("qvtxz.edb"), std::string::npos);
        // Nothing is recorded in this run, and nothing is lost.
        EXPECT_FALSE(addLevelRecord(1, 1, "R"));
    }
}

TEST_F(DefaultFilesTest, TheConversionTableIsEmptyAtEveryStart) {
    boot();
    const std::string name = "转换数据库.edb";
    ASSERT_TRUE(dir.exists(name));
    ASSERT_TRUE(G().convert.convertDb->append());
    ASSERT_TRUE(G().convert.convertDb->writeText(1, 2, "12"));
    // Proves that the row reached the file, so the 0 after the restart comes from clearing and not
    // from a write that never landed.
    EXPECT_EQ(recordCountOf(name, ""), 1);  // no password on this one
    restart();
    EXPECT_EQ(recordCountOf(name, ""), 0);
    EXPECT_TRUE(G().convert.convertDb->isOpen());
    EXPECT_EQ(G().convert.convertDb->recordCount(), 0);
}

TEST_F(DefaultFilesTest, FirstStartMakesTheFoldersTheGameWritesInto) {
    dir.write("save/keep.sav", "mine");  // an existing folder and its files stay
    boot();
    for (const char* folder : {"save", "Author", "Generator", "txz", "music", "skin", "back", "xsb", "box", "slc",
                               "xml", "map", "user", "tools", "bmp"})
        EXPECT_TRUE(files::dirExists(files::runDir() + "\\" + folder)) << folder;
    EXPECT_EQ(dir.read("save/keep.sav"), "mine");
}

TEST_F(DefaultFilesTest, FirstStartWritesEightTunesTheMusicOptionPlays) {
    dir.write("music/music2.mid", testing_support::oneNoteMidi());  // the player's own tune stays
    boot();
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "music/music" + std::to_string(i) + ".mid";
        ASSERT_TRUE(dir.exists(name)) << name;
        const std::string bytes = dir.read(name);
        if (i == 2) {
            EXPECT_EQ(bytes, testing_support::oneNoteMidi());
            continue;
        }
        // A missing resource turns into an empty string; the header check below then fails even if
        // the file is empty as well.
        EXPECT_EQ(bytes, res::bytes("music/music" + std::to_string(i) + ".mid").value_or("")) << name;
        EXPECT_EQ(bytes.substr(0, 4), "MThd") << name;
        // Each tune on its own is playable.
        const std::string tune = files::runDir() + "\\music\\music" + std::to_string(i) + ".mid";
        sound::playMusicList({tune});
        EXPECT_TRUE(sound::musicListActive()) << name;
        // Polls for the track name instead of expecting it as soon as playMusicList returns.
        EXPECT_TRUE(testing_support::waitUntil([&] { return sound::currentMusicTrack() == tune; })) << name;
        sound::stopMusic();
    }
}

TEST(DefaultSkin, BlackNoticesReadOnItsFloor) {
    // The floor tile is the skin's top-left 24 x 24; its contrast with black
    // text, as relative luminance gives it, must be that of readable print.
    const pic::Picture skin = pic::Picture::fromBytes(res::bytes("defaults/qv.bmp").value_or(""));
    ASSERT_EQ(skin.width(), 96);
    // Undoes the sRGB curve, since luminance is a weighted sum of linear light, not of stored
    // values.
    auto linear = [](int c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    double darkest = 1.0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int p = skin.pixel(x, y);
            const double l = 0.2126 * linear(p >> 16 & 0xFF) + 0.7152 * linear(p >> 8 & 0xFF) + 0.0722 * linear(p & 0xFF);
            darkest = std::min(darkest, l);
        }
    // Black has luminance 0, so the ratio is (L + 0.05) / 0.05, and 7 needs L of at least 0.30. An
    // even grey of 149 just passes with about 7.01, while 148 gives about 6.92.
    EXPECT_GE((darkest + 0.05) / 0.05, 7.0);
}
