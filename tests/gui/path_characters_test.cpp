// The game where the player keeps it and with the files the player has,
// whatever their names: a run directory and files named in characters GBK
// lacks work through every door and come back at the next start; a path the
// settings file cannot give back whole is refused before it is used; a name
// that is no UTF-8 is said to be unreadable; and a FIFO is refused at once at
// every door, never waited on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/settings.h"
#include "convert/convert_state.h"
#include "display/display_state.h"
#include "play/play_state.h"
#include "platform/capture.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "root/globals.h"
#include "support/game_fixture.h"
#include "support/hang_guard.h"
#include "support/input.h"
#include "sheet_import_fixture.h"

using testing_support::GameTest;
using testing_support::pressKey;
using testing_support::triggerMenuItem;

namespace {

namespace fs = std::filesystem;

const std::string kCorridors = "#######\r\n#@ $ .#\r\n#######\r\nTitle: one\r\n\r\n"
                               "########\r\n#@  $ .#\r\n########\r\nTitle: two\r\n";

std::string bmpBytes(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PathCharacters : public testing_support::SheetImportTest {
protected:
    // The run directory becomes a folder of this name in the test's own.
    void useRunDir(const std::string& nameUtf8) {
        runName = nameUtf8;
        run = dir.native() + "/" + nameUtf8;
        fs::create_directories(run);
        files::setRunDirNative(run);
    }
    std::string native(const std::string& nameUtf8) const { return run + "/" + nameUtf8; }
    // The game path of a file, as a dialog or a drop gives it.
    std::string path(const std::string& nameUtf8) const { return files::fromNative(native(nameUtf8)); }
    void write(const std::string& nameUtf8, const std::string& bytes) const {
        fs::create_directories(fs::path(native(nameUtf8)).parent_path());
        std::ofstream(native(nameUtf8), std::ios::binary) << bytes;
    }
    std::string read(const std::string& nameUtf8) const { return files::readBytes(path(nameUtf8)).value_or("<none>"); }
    void fifo(const std::string& nameUtf8) const {
        fs::create_directories(fs::path(native(nameUtf8)).parent_path());
        ASSERT_EQ(::mkfifo(native(nameUtf8).c_str(), 0600), 0);
    }
    void start() {
        boot();
        area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
    }
    void restartGame() {
        dialogs.boxes.clear();
        restart();
        area = testing_support::mainWindowControl("游戏区");
        ASSERT_NE(area, nullptr);
    }
    // Files dropped on the main window, each by the bytes of its native path.
    void dropNatives(const std::vector<std::string>& natives) {
        EXPECT_TRUE(testing_support::dropFiles(area, natives).drop);
    }
    void choose(const std::string& gamePath, const char* menuItem) {
        dialogs.fileChoices.push_back(gamePath);
        triggerMenuItem(menuItem);
        EXPECT_TRUE(dialogs.fileChoices.empty()) << menuItem;
    }
    // The default settings with the skin and the background by their whole
    // paths, as every settings file held them before.
    std::string settingsNaming(const std::string& skinUtf8, const std::string& backUtf8) const {
        std::string settings = defaultSettingsText();
        for (const auto& [key, name] : {std::pair{"skin=", skinUtf8}, std::pair{"back=", backUtf8}}) {
            const std::size_t at = settings.find(key);
            settings.replace(at, settings.find("\r\n", at) - at, key + path(name));
        }
        return settings;
    }
    std::string settingValue(const std::string& key) const {
        for (const SettingsLine& l : readSettingsLines())
            if (l.kind == SettingsLineKind::Entry && l.key == key) return l.value;
        return "<none>";
    }
    std::string runName, run;
    QWidget* area = nullptr;
};

const char* const kOpenLevels = "打开磁盘XSB关卡集文件";
const char* const kChooseSkin = "更换推箱子皮肤文件_Ctrl+K";
const char* const kChooseBackground = "更换推箱子背景文件_Ctrl+B";

}  // namespace

// A run directory named in Korean, with an emoji, a Danish letter and a
// character whose GBK bytes hold the byte of "\": the first start writes
// every default file into it and makes no other folder; the skin, the
// background, the collection and the moves chosen there come back at the
// next start, from settings and progress files written into it.
TEST_F(PathCharacters, TheGameRunsInARunDirectoryOfAnyNameAndKeepsWhatWasChosenThere) {
    useRunDir("게임 폴더 😀 ø 衆");
    const std::string skin = bmpBytes(96, 96, QColor(40, 90, 160));
    const std::string background = bmpBytes(40, 30, QColor(200, 30, 30));
    write("skin/피부 😀.bmp", skin);
    write("back/배경 😀 ø.jpg", background);
    write("xsb/레벨 😀 ø 衆.xsb", kCorridors);
    start();
    for (const char* name : {"qvtxz.ski", "qvtxz.edb", "qv.bmp", "bj.jpg", "qv.txz", "logo.jpg", "转换数据库.edb",
                             "music/music8.mid"})
        EXPECT_TRUE(fs::is_regular_file(native(name))) << name;
    for (const char* name : {"save", "xsb", "skin", "back", "tools"}) EXPECT_TRUE(fs::is_directory(native(name))) << name;
    EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{runName});
    EXPECT_EQ(G().app.recordsDbOpen, 1);

    choose(path("skin/피부 😀.bmp"), kChooseSkin);
    choose(path("back/배경 😀 ø.jpg"), kChooseBackground);
    choose(path("xsb/레벨 😀 ø 衆.xsb"), kOpenLevels);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/피부 😀.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, background);
    EXPECT_EQ(G().app.collectionFileName, cp::utf8ToGb18030("레벨 😀 ø 衆.xsb"));
    pressKey(area, Qt::Key_PageDown);  // level 2, remembered under the file's name
    pressKey(area, Qt::Key_Right);
    pressKey(area, Qt::Key_Right);
    EXPECT_EQ(read("ing.sav"), path("xsb/레벨 😀 ø 衆.xsb") + "\r\n2\r\nrr\r\n");
    EXPECT_EQ(read("save/레벨 😀 ø 衆.xsb.num"), "2\r\n");
    // What the player reads names the file as the disk does.
    dialogs.boxes.clear();
    pressKey(area, Qt::Key_F2);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("关卡文件名：레벨 😀 ø 衆.xsb"), std::string::npos) << dialogs.texts()[0];

    restartGame();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/피부 😀.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, background);
    EXPECT_EQ(G().app.collectionPath, path("xsb/레벨 😀 ø 衆.xsb"));
    EXPECT_EQ(G().app.currentLevel, 2);
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().play.moveCount, 2);
    EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{runName});
}

// Level files and skins of any name, dropped or chosen, open as any other:
// the name the game keeps is the name on the disk.
TEST_F(PathCharacters, LevelsAndSkinsOfAnyNameOpenByDropAndByDialog) {
    useRunDir("run");
    start();
    const std::string skin = bmpBytes(96, 96, QColor(40, 90, 160));
    for (const std::string name : {"레벨 한국어.xsb", "😀.txt", "ø.sok", "衆.xsb", "a=b.xsb"}) {
        SCOPED_TRACE(name);
        write("dropped/" + name, kCorridors);
        write("chosen/" + name, kCorridors);
        dialogs.boxes.clear();
        dropNatives({native("dropped/" + name)});
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(G().app.collectionPath, path("dropped/" + name));
        EXPECT_EQ(G().app.collectionFileName, cp::utf8ToGb18030(name));
        EXPECT_EQ(ui::gamePathFromOutside(native("chosen/" + name)), path("chosen/" + name));
        choose(path("chosen/" + name), kOpenLevels);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(G().app.collectionPath, path("chosen/" + name));
        EXPECT_EQ(G().app.levelCount, 2);
    }
    for (const std::string name : {"피부 한국어 😀.bmp", "衆.bmp"}) {
        SCOPED_TRACE(name);
        write("skins/" + name, skin);
        dialogs.boxes.clear();
        dropNatives({native("skins/" + name)});
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(G().display.skinPath, path("skins/" + name));
        EXPECT_EQ(settingValue("skin"), "skins\\" + cp::utf8ToGb18030(name));
        choose(files::runDir() + "\\qv.bmp", kChooseSkin);
        choose(path("skins/" + name), kChooseSkin);
        EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
        EXPECT_EQ(settingValue("skin"), "skins\\" + cp::utf8ToGb18030(name));
    }
}

// A skin or a background in a folder "a=b": the settings file would give
// the path back only up to its second "=", so the next start would lose it
// without a word. It is refused before it is used, with a message that
// names the file and the "=" and says the file was not used, and the next
// start has what the player had. A level file of such a name opens, and the
// resume file gives it back whole.
TEST_F(PathCharacters, APathTheSettingsFileCannotGiveBackIsRefusedBeforeItIsUsed) {
    useRunDir("run");
    const std::string blue = bmpBytes(96, 96, QColor(40, 90, 160));
    const std::string red = bmpBytes(40, 30, QColor(200, 30, 30));
    write("skin/blue.bmp", blue);
    write("a=b/skin.bmp", bmpBytes(128, 128, QColor(10, 200, 10)));
    write("back/red.jpg", red);
    write("a=b/back.jpg", bmpBytes(40, 30, QColor(10, 200, 10)));
    write("a=b/levels.xsb", kCorridors);
    start();
    choose(path("skin/blue.bmp"), kChooseSkin);
    choose(path("back/red.jpg"), kChooseBackground);
    ASSERT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    const std::string settings = read("qvtxz.ski");

    struct Door {
        const char* what;
        std::function<void()> use;
        std::string file;  // native
    };
    const Door doors[] = {
        {"skin chosen", [&] { choose(path("a=b/skin.bmp"), kChooseSkin); }, native("a=b/skin.bmp")},
        {"skin dropped", [&] { dropNatives({native("a=b/skin.bmp")}); }, native("a=b/skin.bmp")},
        {"background chosen with Ctrl+B",
         [&] {
             dialogs.fileChoices.push_back(path("a=b/back.jpg"));
             pressKey(area, Qt::Key_B, Qt::ControlModifier, 56);
         },
         native("a=b/back.jpg")},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.what);
        dialogs.boxes.clear();
        door.use();
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.texts()[0].find("文件“" + door.file + "”的路径含有“=”"), std::string::npos)
            << dialogs.texts()[0];
        EXPECT_NE(dialogs.texts()[0].find("没有使用这个文件"), std::string::npos) << dialogs.texts()[0];
        EXPECT_EQ(dialogs.titles()[0], "文件未使用");
        EXPECT_EQ(read("qvtxz.ski"), settings);
        EXPECT_EQ(G().display.skinPath, path("skin/blue.bmp"));
        EXPECT_EQ(G().app.backgroundPicture, red);
    }

    dialogs.boxes.clear();
    dropNatives({native("a=b/levels.xsb")});
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    pressKey(area, Qt::Key_Right);
    restartGame();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/blue.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, red);
    EXPECT_EQ(G().app.collectionPath, path("a=b/levels.xsb"));
    ASSERT_TRUE(playToEnd());
    EXPECT_EQ(G().play.moveCount, 1);
}

// A game kept in a folder whose path holds "=" ("游戏 a=b"): the settings
// file keeps the files inside the run directory by their path from there, so
// the run directory's own "=" never reaches it. The default skin, a skin of
// "skin", the run directory's own "qv.bmp" chosen with Ctrl+K and a
// background of "back" are all used and come back at the next start in the
// same folder. A file outside the run directory whose path holds "=" is
// still refused, naming the file.
TEST_F(PathCharacters, EverySkinAndBackgroundCommandWorksInARunDirectoryWhosePathHoldsAnEqualsSign) {
    useRunDir("游戏 a=b");
    const std::string red = bmpBytes(40, 30, QColor(200, 30, 30));
    write("skin/blue.bmp", bmpBytes(96, 96, QColor(40, 90, 160)));
    write("back/red.jpg", red);
    start();
    const std::string standard = path("qv.bmp");

    choose(path("skin/blue.bmp"), kChooseSkin);
    choose(path("back/red.jpg"), kChooseBackground);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/blue.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, red);
    EXPECT_EQ(settingValue("skin"), "skin\\blue.bmp");
    EXPECT_EQ(settingValue("back"), "back\\red.jpg");
    restartGame();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/blue.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, red);

    triggerMenuItem("Tovik默认皮肤");
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, standard);
    EXPECT_EQ(settingValue("skin"), "qv.bmp");
    restartGame();
    EXPECT_EQ(G().display.skinPath, standard);

    choose(path("skin/blue.bmp"), kChooseSkin);
    choose(standard, kChooseSkin);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, standard);
    EXPECT_EQ(settingValue("skin"), "qv.bmp");
    restartGame();
    EXPECT_EQ(G().display.skinPath, standard);
    EXPECT_EQ(G().app.backgroundPicture, red);

    // Outside the run directory the path itself is stored: "=" in it is
    // still refused, and names the file.
    const std::string outside = dir.native() + "/x=y/green.bmp";
    fs::create_directories(dir.native() + "/x=y");
    std::ofstream(outside, std::ios::binary) << bmpBytes(96, 96, QColor(10, 200, 10));
    choose(files::fromNative(outside), kChooseSkin);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("文件“" + outside + "”的路径含有“=”"), std::string::npos) << dialogs.texts()[0];
    EXPECT_EQ(G().display.skinPath, standard);
    EXPECT_EQ(settingValue("skin"), "qv.bmp");
}

// A settings file of an older game holds whole paths: they still name their
// files.
TEST_F(PathCharacters, WholePathsOfAnOlderSettingsFileStillWork) {
    useRunDir("run");
    const std::string red = bmpBytes(40, 30, QColor(200, 30, 30));
    write("skin/blue.bmp", bmpBytes(96, 96, QColor(40, 90, 160)));
    write("back/red.jpg", red);
    write("qvtxz.ski", settingsNaming("skin/blue.bmp", "back/red.jpg"));
    start();
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().front();
    EXPECT_EQ(G().display.skinPath, path("skin/blue.bmp"));
    EXPECT_EQ(G().app.backgroundPicture, red);
}

// A FIFO where the player names a file: every door refuses it at once, with
// the message it gives for a file that cannot be read, and nothing waits for
// a writer that never comes.
TEST_F(PathCharacters, AFifoIsRefusedAtOnceAtEveryDoor) {
    useRunDir("run");
    for (const char* name : {"pipe.xls", "pipe.xsb", "pipe.box", "back/pipe.jpg", "pipe.bmp", "pipe.png", "edited.xsb"})
        fifo(name);
    start();
    struct Door {
        const char* what;
        std::function<void()> use;
        const char* message;
    };
    const Door doors[] = {
        {"the workbook import window",
         [&] {
             withImportWindow([&] {
                 dialogs.fileChoices.push_back(path("pipe.xls"));
                 click("按钮1");
                 EXPECT_EQ(G().convert.sheetLoaded, 0);
             });
         },
         "无法读取此表格文件："},
        {"a level file dropped", [&] { dropNatives({native("pipe.xsb")}); }, "关卡文件无法读取："},
        {"a level file chosen", [&] { choose(path("pipe.xsb"), kOpenLevels); }, "关卡文件无法读取："},
        {"a level file to convert", [&] { choose(path("pipe.box"), "BOX文件转XSB文件"); }, "无法读取文件："},
        {"a background chosen", [&] { choose(path("back/pipe.jpg"), kChooseBackground); },
         "请使用BMP或JPG格式文件作为背景"},
        {"a skin dropped", [&] { dropNatives({native("pipe.bmp")}); }, "载入非标准皮肤"},
        {"a picture for the shot tool",
         [&] {
             capture::setGrabHook([] { return pic::Picture(); });
             dialogs.answers.push_back(ui::Answer::Yes);
             dialogs.fileChoices.push_back(path("pipe.png"));
             EXPECT_TRUE(testing_support::whileModalOpen(
                 [] { triggerMenuItem("关卡截图转换XSB文件辅助小工具"); }, [](QWidget* w) {
                     auto* b = w->findChild<QAbstractButton*>(QString::fromUtf8("按钮2"));
                     ASSERT_NE(b, nullptr);
                     QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
                 }));
             capture::setGrabHook(nullptr);
         },
         "无法读取图片文件"},
        {"the edited level's file",
         [&] {
             pressKey(area, Qt::Key_F4);
             choose(path("edited.xsb"), "保存编辑的关卡");
         },
         "无法写入文件："},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.what);
        dialogs.boxes.clear();
        {
            const testing_support::HangGuard guard(door.what);
            door.use();
        }
        bool said = false;
        for (const std::string& text : dialogs.texts()) said = said || text.find(door.message) != std::string::npos;
        EXPECT_TRUE(said) << (dialogs.texts().empty() ? std::string("no message") : dialogs.texts().back());
    }
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
    EXPECT_EQ(G().display.skinPath, files::runDir() + "\\qv.bmp");
}

// The stored skin and background are FIFOs at the next start: the start
// does not wait on them and takes the run directory's own files.
TEST_F(PathCharacters, AStoredSkinOrBackgroundThatIsAFifoIsPassedOverAtStart) {
    useRunDir("run");
    fifo("skin.bmp");
    fifo("back.jpg");
    const std::string settings = settingsNaming("skin.bmp", "back.jpg");
    write("qvtxz.ski", settings);
    {
        const testing_support::HangGuard guard("the start");
        start();
    }
    EXPECT_EQ(G().display.skinPath, files::runDir() + "\\qv.bmp");
    EXPECT_EQ(G().app.backgroundPicture, read("bj.jpg"));
    EXPECT_EQ(read("qvtxz.ski"), settings);
}

// A name whose bytes are no UTF-8 names no character: the player is told
// that the name cannot be read, not that the game needs updating.
TEST_F(PathCharacters, ANameThatIsNoUtf8IsSaidToBeUnreadable) {
    useRunDir("run");
    start();
    const std::string name = native("\xB2\xE2\xCA\xD4.xsb");  // a GBK name, as an old archive unpacks it
    write("\xB2\xE2\xCA\xD4.xsb", kCorridors);
    dropNatives({name});
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("文件名无法读取"), std::string::npos) << dialogs.texts()[0];
    EXPECT_EQ(dialogs.titles()[0], "文件名错误");
    EXPECT_EQ(G().app.collectionFileName, "qv.txz");
    // A file dialog shows such bytes as U+FFFD, and its name then names no
    // file: the same message.
    dialogs.boxes.clear();
    EXPECT_EQ(ui::gamePathFromOutside(native("\uFFFD\uFFFD.xsb")), "");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.texts()[0].find("文件名无法读取"), std::string::npos) << dialogs.texts()[0];
    // A real file of that character is no such case.
    write("\uFFFD.xsb", kCorridors);
    EXPECT_EQ(ui::gamePathFromOutside(native("\uFFFD.xsb")), path("\uFFFD.xsb"));
}

// A run directory whose name is no UTF-8 or holds "\": no game path can
// name it, and the game would write into another folder. It says so, showing
// the path as the disk names it ("\" and all; bytes that are no UTF-8 as
// "?"), and ends, writing nothing anywhere.
TEST_F(PathCharacters, ARunDirectoryNoGamePathNamesIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {{"游戏\xFF", "游戏?"}, {"游戏\\存档", "游戏\\存档"}};  // a byte no UTF-8 has; a "\"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        dialogs.boxes.clear();
        useRunDir(c.name);
        EXPECT_THROW(boot(), testing_support::ProgramEnded);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.texts()[0].find("程序所在文件夹的路径无法读取"), std::string::npos) << dialogs.texts()[0];
        EXPECT_NE(dialogs.texts()[0].find("：\r\n" + dir.native() + "/" + c.shown), std::string::npos)
            << dialogs.texts()[0];
        EXPECT_EQ(namesIn(dir.native()), std::vector<std::string>{runName});
        EXPECT_TRUE(namesIn(run).empty());
        fs::remove(run);
    }
}
