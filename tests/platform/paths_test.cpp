// Paths in every character a Linux name holds: a game path keeps the names of
// the disk exactly (GBK where GBK has the character, GB18030's four bytes
// where it has not), while every GBK text the game already holds reads as
// before. And only regular files are read: a FIFO, a device or a folder is
// refused at once.
#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"
#include "support/game_fixture.h"
#include "support/hang_guard.h"

namespace {

namespace fs = std::filesystem;

// Names GBK cannot write: Korean, an emoji, a Danish letter, and one whose
// second GBK byte is the byte of "\" (衆 is D0 5C).
const char* const kNames[] = {"한국어", "😀", "ø", "衆", "a=b", "설정 😀 ø 衆.txt"};

// What glibc's own GBK decoder reads, or nothing for bytes it refuses.
std::optional<std::string> iconvGbk(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    char* o = out.data();
    const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

// The texts the game already holds (its literals, level files, settings,
// records) are GBK: every character GBK has reads through the game's decoder
// exactly as GBK reads it, and a path writes it as GBK writes it.
TEST(Codepage, EveryGbkCharacterReadsAndWritesAsGbkDoes) {
    int characters = 0, differing = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::optional<std::string> gbkReads = iconvGbk(pair);
            if (!gbkReads) continue;
            ++characters;
            if (cp::gbkToUtf8(pair) != *gbkReads || cp::utf8ToGb18030(*gbkReads) != pair ||
                cp::utf8ToGbk(*gbkReads) != pair || cp::gb18030CharLength(pair, 0) != 2) {
                if (++differing <= 10) ADD_FAILURE() << std::hex << lead << " " << trail;
            }
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(characters, 20000);
    // GBK's euro sign is one byte, which GB18030 writes otherwise.
    EXPECT_EQ(iconvGbk("\x80"), "€");
    EXPECT_EQ(cp::gbkToUtf8("a\x80z"), "a€z");
    EXPECT_EQ(cp::gbkToUtf8(cp::utf8ToGb18030("€")), "€");
}

TEST(Codepage, CharactersGbkLacksGoIntoPathsAndComeBackWhole) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string inside = cp::utf8ToGb18030(name);
        EXPECT_EQ(cp::gbkToUtf8(inside), name);
        EXPECT_EQ(inside.find('?'), std::string::npos);
        // Walked character by character, the walk ends on the text's end.
        std::size_t at = 0;
        while (at < inside.size()) at += cp::gb18030CharLength(inside, at);
        EXPECT_EQ(at, inside.size());
    }
    EXPECT_EQ(cp::gb18030CharLength(cp::utf8ToGb18030("😀"), 0), 4u);
    // The game's own texts stay GBK: what GBK lacks is "?" there.
    EXPECT_EQ(cp::utf8ToGbk("한"), "?");
    // Bytes that are no UTF-8 name no character.
    for (const char* bytes : {"\xFF", "a\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(cp::isUtf8(bytes)) << bytes;
    for (const char* name : kNames) EXPECT_TRUE(cp::isUtf8(name)) << name;
}

// Where a typed text must go out in GBK alone, the characters of it GBK
// lacks are named, each once, in the order they come; the rest go out as
// GBK writes them (the euro sign as its one byte).
TEST(Codepage, CharactersGbkLacksAreNamedForAPeerThatReadsGbkAlone) {
    const struct {
        const char* text;
        const char* lacking;
    } cases[] = {
        {"你好𠀀😀a😀12𠀀", "𠀀😀"},
        {"李€ abc 推箱子 12", ""},
        {"한글 ø", "한글ø"},
        // Two-byte codes of GB18030 that GBK lacks, the second time asked again.
        {"︐a︐ḿ推ḿ", "︐ḿ"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cp::gbkToUtf8(cp::charactersGbkLacks(cp::utf8ToGb18030(c.text))), c.lacking);
    }
    EXPECT_EQ(cp::gb18030ToGbk(cp::utf8ToGb18030("李€ abc")), cp::utf8ToGbk("李€ abc"));
    EXPECT_EQ(cp::utf8ToGbk("€"), "\x80");
}

// A run directory and files whose names GBK cannot write: every game path
// names the file of the disk it was made from, a write lands there, and the
// names come back from a listing and a message as the disk has them.
TEST(Files, PathsInAnyCharacterNameTheirFilesOfTheDisk) {
    testing_support::TempRunDir outer;
    const std::string run = outer.native() + "/게임 😀 ø 衆";
    fs::create_directories(run);
    files::setRunDirNative(run);
    EXPECT_TRUE(files::runDirNamed());
    EXPECT_EQ(files::toNative(files::runDir()), run);
    EXPECT_EQ(files::displayPath(files::runDir()), cp::utf8ToGb18030(run));
    EXPECT_EQ(cp::gbkToUtf8(files::displayPath(files::runDir())), run);
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::string inside = cp::utf8ToGb18030(name);
        const std::string path = files::runDir() + "\\" + inside + "\\" + inside;
        EXPECT_EQ(files::fromNative(run + "/" + name + "/" + name), path);
        EXPECT_EQ(files::toNative(path), run + "/" + name + "/" + name);
        EXPECT_EQ(files::fileNameOf(path), inside);
        EXPECT_EQ(files::folderOf(path), files::runDir() + "\\" + inside);
        ASSERT_TRUE(files::makeFolder(files::folderOf(path)));
        ASSERT_TRUE(files::writeBytesAtomic(path, name));
        EXPECT_EQ(files::readBytes(path), name);
        EXPECT_TRUE(fs::is_regular_file(fs::path(run) / name / name));
        EXPECT_EQ(files::listDirectory(files::folderOf(path)), std::vector<std::string>{inside});
    }
    // Nothing was made beside the run directory.
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(outer.native())) beside.push_back(e.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"게임 😀 ø 衆"});
}

// A run directory that no game path can name: bytes that are no UTF-8 or a
// "\" in a folder's name. The game must not start there (its files would go
// to another folder); the names it can name, it names exactly.
TEST(Files, ARunDirectoryNoGamePathNamesIsKnownAsSuch) {
    testing_support::TempRunDir outer;
    struct Case {
        std::string name;
        bool named;
    };
    const Case cases[] = {
        {"plain", true}, {"한국어 😀", true}, {"a=b", true}, {"\xFF\xFE", false}, {"a\\b", false}, {"a\xC3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string native = outer.native() + "/" + c.name;
        EXPECT_EQ(files::isNameable(native), c.named);
        files::setRunDirNative(native);
        EXPECT_EQ(files::runDirNamed(), c.named);
        if (c.named) {
            EXPECT_EQ(files::toNative(files::runDir()), native);
        }
    }
    files::setRunDirNative(outer.native());
    EXPECT_TRUE(files::runDirNamed());
}

// Every reader of the game opens a FIFO without a writer, a device and a
// folder without waiting and reads nothing from them; a regular file, and a
// link to one, still read. An append to a FIFO fails at once.
TEST(Files, OnlyRegularFilesAreReadAndNothingElseIsWaitedFor) {
    testing_support::TempRunDir dir;
    dir.write("level.xsb", "#####");
    ASSERT_EQ(::mkfifo((dir.native() + "/pipe.xsb").c_str(), 0600), 0);
    fs::create_directories(dir.native() + "/folder.xsb");
    fs::create_symlink(dir.native() + "/pipe.xsb", dir.native() + "/link-to-pipe.xsb");
    fs::create_symlink(dir.native() + "/level.xsb", dir.native() + "/link-to-level.xsb");
    struct Reader {
        const char* name;
        bool (*reads)(const std::string& path);
    };
    const Reader readers[] = {
        {"readBytes", [](const std::string& p) { return files::readBytes(p).has_value(); }},
        {"readBytes of a first part", [](const std::string& p) { return files::readBytes(p, 3).has_value(); }},
        {"readBytesWithin", [](const std::string& p) { return files::readBytesWithin(p, 100).has_value(); }},
        {"readFileBytes", [](const std::string& p) { return files::readFileBytes(p).has_value(); }},
        {"lastByteOf", [](const std::string& p) { return files::lastByteOf(p) >= 0; }},
        {"appendBytes", [](const std::string& p) { return files::appendBytes(p, ""); }},
    };
    const std::pair<std::string, bool> targets[] = {
        {dir.gamePath("pipe.xsb"), false},      {dir.gamePath("link-to-pipe.xsb"), false},
        {files::fromNative("/dev/zero"), false}, {files::fromNative("/dev/null"), false},
        {dir.gamePath("folder.xsb"), false},    {dir.gamePath("level.xsb"), true},
        {dir.gamePath("link-to-level.xsb"), true},
    };
    for (const Reader& r : readers)
        for (const auto& [path, regular] : targets) {
            const std::string what = std::string(r.name) + " of " + files::toNative(path);
            SCOPED_TRACE(what);
            const testing_support::HangGuard guard(what.c_str());
            EXPECT_EQ(r.reads(path), regular);
        }
}
