// Two players of one group play the real game from one folder they share,
// each as a user of their own with a umask of their own (the game driver on
// the offscreen platform, its items chosen in turn, every box answered and
// logged): what one saves the other can still read and write, a file the
// game makes takes the player's umask and a file a save replaces keeps its
// mode and group, and a file one may not read is told as such, once, and
// never taken for an empty one nor written over. Skipped where the tests are
// not root (support/players.h).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/acl.h"
#include "support/game_fixture.h"
#include "support/players.h"
#include "support/sanitizers.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

constexpr const char* kF8 = "背景音乐播放_选中开启_F8键";
constexpr const char* kRotation = "主角行走自动旋转方向_选中旋转";
constexpr const char* kPaste = "打开剪辑板关卡_Ctrl+V键_不包含过滤纠错";
constexpr const char* kSaveSlot1 = "保存当前进度为档案一";
// Two levels to paste, each solved by the pushes to its right.
const std::string kLevel1 = "#####\n#@$.#\n#####\n";
const std::string kLevel2 = "######\n#@$ .#\n######\n";

// The boxes of a driver's log, by title, in order; and their texts.
std::vector<std::string> linesAfter(const std::string& log, const std::string& word) {
    std::vector<std::string> found;
    std::size_t at = 0;
    for (std::size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
        if (log.compare(at, word.size(), word) == 0) found.push_back(log.substr(at + word.size(), end - at - word.size()));
    return found;
}
std::vector<std::string> boxTitles(const std::string& log) { return linesAfter(log, "box "); }
std::vector<std::string> boxTexts(const std::string& log) { return linesAfter(log, "says "); }

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = actingAsOthersRefused(); !why.empty()) GTEST_SKIP() << why;
        shareFolder(dir.native());
        std::string templ = (fs::temp_directory_path() / "tovik-homes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        homes_ = templ;
        ::chmod(homes_.c_str(), 0755);
    }
    void TearDown() override {
        std::error_code ec;
        if (!homes_.empty()) fs::remove_all(homes_, ec);
    }

    std::string at(const std::string& name) const { return dir.native() + "/" + name; }

    // The player's game in the shared folder (or another run directory),
    // the items chosen in turn; the driver's log. The game must end by
    // itself, as its window closes.
    std::string play(const Player& who, mode_t umask, std::vector<std::string> items, const std::string& clipboard = {},
                     const std::string& runDir = {}) {
        const std::string run = runDir.empty() ? dir.native() : runDir;
        std::vector<char*> argv{const_cast<char*>(TOVIK_GAME_DRIVER)};
        for (std::string& item : items) argv.push_back(item.data());
        argv.push_back(nullptr);
        const std::string home = homes_ + "/" + std::to_string(who.uid);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TOVIK_HOME", run.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("TOVIK_DRIVER_ANSWER_YES", "1", 1);
            ::setenv("TOVIK_DRIVER_IN_TURN", "1", 1);
            if (!clipboard.empty()) ::setenv("TOVIK_DRIVER_CLIPBOARD", clipboard.c_str(), 1);
            if (!becomePlayer(who, umask, home)) std::_Exit(126);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        using namespace std::chrono;
        const auto end = steady_clock::now() + seconds(60 * kSanitizerSlowdown);
        int status = 0;
        bool ended = false;
        while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && steady_clock::now() < end)
            std::this_thread::sleep_for(milliseconds(20));
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        std::string log;
        if (std::ifstream in(run + "/driver.log", std::ios::binary); in)
            log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(run + "/driver.log");
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "player " << who.uid << " status " << status << "\n" << log;
        EXPECT_NE(log.find("\ndone\n"), std::string::npos) << log;
        return log;
    }

    // Every file and folder of the shared folder but the driver's log, by
    // its path inside it.
    std::map<std::string, FileMode> modesInside() const {
        std::map<std::string, FileMode> modes;
        for (const auto& e : fs::recursive_directory_iterator(dir.native()))
            if (e.path().filename() != "driver.log")
                modes[fs::relative(e.path(), dir.native()).string()] = modeOf(e.path().string());
        return modes;
    }
    bool isFolder(const std::string& name) const { return fs::is_directory(at(name)); }

    TempRunDir dir;
    std::string homes_;
};

}  // namespace

// umask 002, as players who share a folder set it: the first player's game
// makes every file 0664 and every folder 2775 (0666 and 0777 less the
// umask); the second player's saves (a setting, a paste, a slot, a solve)
// replace those files keeping their mode and group, so that the first
// player's next saves of the same files, and a solve, all succeed.
TEST_F(SharedFolder, UnderUmask002EachPlayersSavesLeaveEveryFileWritableToTheOther) {
    play(kPlayerA, 002, {});
    const auto made = modesInside();
    ASSERT_TRUE(made.contains("qvtxz.ski") && made.contains("qvtxz.edb") && made.contains("save")) << made.size();
    for (const auto& [name, m] : made)
        EXPECT_EQ(m, (FileMode{static_cast<mode_t>(isFolder(name) ? 02775 : 0664), kPlayerA.uid, kSharedGroup}))
            << name << ": " << describe(m);

    const std::string b = play(kPlayerB, 002, {kF8, kPaste, kSaveSlot1, "key:Right"}, kLevel1);
    EXPECT_EQ(boxTitles(b), (std::vector<std::string>{"恭喜你第一个破解该关卡", "恭喜你破解此关卡"})) << b;
    for (const char* name : {"qvtxz.ski", "剪辑板.xsb", "save/file1.sav", "ing.sav", "qvtxz.edb"}) {
        const FileMode m = modeOf(at(name));
        EXPECT_EQ(m.mode, 0664u) << name << ": " << describe(m);
        EXPECT_EQ(m.gid, kSharedGroup) << name << ": " << describe(m);
    }
    EXPECT_NE(dir.read("qvtxz.ski").find("music=1\r\n"), std::string::npos);

    const std::string a = play(kPlayerA, 002, {kF8, kPaste, kSaveSlot1, "key:Right", "key:Right"}, kLevel2);
    EXPECT_EQ(boxTitles(a), (std::vector<std::string>{"操作确认", "恭喜你第一个破解该关卡", "恭喜你破解此关卡"})) << a;
    EXPECT_EQ(modeOf(at("qvtxz.ski")), (FileMode{0664, kPlayerA.uid, kSharedGroup}));
    EXPECT_EQ(files::splitLines(dir.read("qvtxz.ski")).size(), 17u);
    EXPECT_NE(dir.read("qvtxz.ski").find("music=0\r\n"), std::string::npos);
    EXPECT_NE(dir.read("剪辑板.xsb").find("#@$ .#"), std::string::npos);
    EXPECT_NE(dir.read("save/file1.sav").find("#@$ .#"), std::string::npos);
    for (const char* name : {"qvtxz.ski", "剪辑板.xsb", "save/file1.sav", "ing.sav", "qvtxz.edb"})
        EXPECT_EQ(modeOf(at(name)).mode, 0664u) << name;
}

// umask 077: the game makes every file 0600 and every folder 2700. The
// first player shares them with the group (g=u, 0660 and 2770); the second
// player's saves, under a umask of 077 too, leave the settings file 0660
// and the group's, so that the first player can still read and change it,
// and what the second player makes is the second player's alone (the first
// player is told that its resume file cannot be read, and leaves it).
TEST_F(SharedFolder, UnderUmask077AFileSharedWithTheGroupStaysShared) {
    play(kPlayerA, 077, {});
    for (const auto& [name, m] : modesInside()) {
        EXPECT_EQ(m.mode, isFolder(name) ? 02700u : 0600u) << name << ": " << describe(m);
        ::chmod(at(name).c_str(), m.mode | (m.mode & 0700) >> 3);
    }

    const std::string b = play(kPlayerB, 077, {kF8, kPaste, kSaveSlot1, "key:Right"}, kLevel1);
    EXPECT_EQ(boxTitles(b), (std::vector<std::string>{"恭喜你第一个破解该关卡", "恭喜你破解此关卡"})) << b;
    EXPECT_EQ(modeOf(at("qvtxz.ski")), (FileMode{0660, kPlayerB.uid, kSharedGroup}));
    EXPECT_EQ(modeOf(at("qvtxz.edb")), (FileMode{0660, kPlayerA.uid, kSharedGroup}));
    EXPECT_EQ(modeOf(at("剪辑板.xsb")), (FileMode{0600, kPlayerB.uid, kSharedGroup}));
    EXPECT_EQ(modeOf(at("save/file1.sav")), (FileMode{0600, kPlayerB.uid, kSharedGroup}));

    // The resume file of the second player's solve is theirs alone: the
    // first player is told so, and it stays.
    const std::string resume = dir.read("ing.sav");
    const std::string a = play(kPlayerA, 077, {kF8});
    EXPECT_EQ(boxTitles(a), std::vector<std::string>{"进度未保存"}) << a;
    EXPECT_NE(a.find("无法读取进度记忆文件： / " + at("ing.sav") + " / 原因：没有读取权限"), std::string::npos) << a;
    EXPECT_EQ(dir.read("ing.sav"), resume);
    EXPECT_EQ(files::splitLines(dir.read("qvtxz.ski")).size(), 17u) << dir.read("qvtxz.ski");
    EXPECT_NE(dir.read("qvtxz.ski").find("music=0\r\n"), std::string::npos);
    EXPECT_EQ(modeOf(at("qvtxz.ski")), (FileMode{0660, kPlayerA.uid, kSharedGroup}));
}

// The first player's files, under a umask of 077, in a folder the second
// player may write: the second player's game is told, once each, that the
// settings file, the solution database and the level collection cannot be
// read and why (not as a wrong password, nor as a missing file), plays on
// on its defaults, and writes none of them over, however often a setting
// changes.
TEST_F(SharedFolder, FilesAnotherPlayerMayNotReadAreToldOnceAndNeverWrittenOver) {
    play(kPlayerA, 077, {kF8});
    const char* const theirs[] = {"qvtxz.edb", "qvtxz.ski", "qv.txz"};
    std::map<std::string, std::string> bytes;
    for (const char* name : theirs) bytes[name] = dir.read(name);

    const std::string b = play(kPlayerB, 077, {kF8, kRotation, kF8});
    EXPECT_EQ(boxTitles(b), (std::vector<std::string>{"数据库打开失败", "设置未保存", "打开关卡文件失败"})) << b;
    const std::vector<std::string> texts = boxTexts(b);
    EXPECT_EQ(texts.size(), 3u);
    const std::string said[] = {"解答记录数据库无法读取", "无法读取配置文件", "关卡文件无法读取"};
    for (std::size_t i = 0; i < 3 && i < texts.size(); ++i) {
        EXPECT_NE(texts[i].find(said[i]), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find(at(theirs[i])), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find("原因：没有读取权限"), std::string::npos) << texts[i];
    }
    EXPECT_EQ(b.find("密码不符"), std::string::npos) << b;
    EXPECT_EQ(b.find("找不到关卡"), std::string::npos) << b;
    for (const char* name : theirs) {
        EXPECT_EQ(dir.read(name), bytes[name]) << name;
        EXPECT_EQ(modeOf(at(name)), (FileMode{0600, kPlayerA.uid, kSharedGroup})) << name;
    }
}

// A run directory the player may not write (the game's folder of a system
// installation): the game plays, and every save is refused and said so,
// with its cause; nothing in the folder changes. A copy of the folder of
// the player's own, named by TOVIK_HOME, stores everything.
TEST_F(SharedFolder, ARunDirectoryThePlayerMayNotWriteStoresNothingAndSaysSo) {
    constexpr Player kRoot{0, 0};
    play(kPlayerA, 022, {});
    for (const auto& [name, m] : modesInside()) giveTo(at(name), kRoot, isFolder(name) ? 0755 : 0644);
    giveTo(dir.native(), kRoot, 0755);
    // The driver's log, which the player may write.
    dir.write("driver.log", "");
    giveTo(at("driver.log"), kPlayerB, 0644);
    const auto before = modesInside();
    const std::string b = play(kPlayerB, 022, {kF8, kPaste, kSaveSlot1, "key:Right"}, kLevel1);
    EXPECT_EQ(boxTitles(b), (std::vector<std::string>{"设置未保存", "写入失败", "操作失败", "进度未保存"})) << b;
    for (const std::string& text : boxTexts(b)) EXPECT_NE(text.find("原因：没有写入权限"), std::string::npos) << text;
    EXPECT_EQ(modesInside(), before);

    const std::string own = homes_ + "/own-run";
    fs::copy(dir.native(), own, fs::copy_options::recursive);
    for (const auto& e : fs::recursive_directory_iterator(own))
        giveTo(e.path().string(), kPlayerB, e.is_directory() ? 0755 : 0644);
    giveTo(own, kPlayerB, 0755);
    const std::string copied = play(kPlayerB, 022, {kF8, kPaste, kSaveSlot1, "key:Right"}, kLevel1, own);
    EXPECT_EQ(boxTitles(copied), (std::vector<std::string>{"恭喜你第一个破解该关卡", "恭喜你破解此关卡"})) << copied;
}

namespace {

// The folders of the links' tests: the first player's own folder (a home
// the second player may not enter) and links planted in the shared folder.
class SharedFolderLinks : public SharedFolder {
protected:
    void SetUp() override {
        SharedFolder::SetUp();
        if (IsSkipped()) return;
        own_ = homes_ + "/" + std::to_string(kPlayerA.uid);
        fs::create_directories(own_ + "/dotfiles");
        fs::create_directories(own_ + "/pics");
        for (const char* folder : {"", "/dotfiles", "/pics"}) giveTo(own_ + folder, kPlayerA, 0700);
    }
    std::string mine(const std::string& name) const { return own_ + "/" + name; }
    void ownFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(mine(name), std::ios::binary) << bytes;
        giveTo(mine(name), kPlayerA, 0600);
    }
    std::string readMine(const std::string& name) const {
        std::ifstream in(mine(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A link at the name in the shared folder, made by the player.
    void link(const std::string& name, const std::string& target, const Player& by) const {
        std::error_code ec;
        fs::remove_all(at(name), ec);
        fs::create_symlink(target, at(name));
        ASSERT_EQ(::lchown(at(name).c_str(), by.uid, by.gid), 0);
    }
    std::string own_;
};

const std::string kBashrc = "export PATH=$HOME/bin:$PATH\nalias ll='ls -l'\n";

}  // namespace

// The first player keeps the settings file and the clipboard collection in
// a dotfiles folder and links them in: a setting, a paste and a solve write
// the files there, and the links stay.
TEST_F(SharedFolderLinks, ThePlayersOwnLinksAreWrittenThroughAndKept) {
    play(kPlayerA, 002, {});
    fs::rename(at("qvtxz.ski"), mine("dotfiles/qvtxz.ski"));
    ownFile("dotfiles/剪辑板.xsb", "");
    link("qvtxz.ski", mine("dotfiles/qvtxz.ski"), kPlayerA);
    link("剪辑板.xsb", mine("dotfiles/剪辑板.xsb"), kPlayerA);
    const std::string a = play(kPlayerA, 002, {kF8, kPaste, "key:Right"}, kLevel1);
    EXPECT_EQ(boxTitles(a), (std::vector<std::string>{"恭喜你第一个破解该关卡", "恭喜你破解此关卡"})) << a;
    EXPECT_TRUE(fs::is_symlink(at("qvtxz.ski")));
    EXPECT_TRUE(fs::is_symlink(at("剪辑板.xsb")));
    EXPECT_NE(readMine("dotfiles/qvtxz.ski").find("music=1\r\n"), std::string::npos) << readMine("dotfiles/qvtxz.ski");
    EXPECT_NE(readMine("dotfiles/剪辑板.xsb").find("#@$.#"), std::string::npos);
    EXPECT_EQ(modeOf(mine("dotfiles/剪辑板.xsb")).mode, 0600u);
}

// setfacl -m u:nobody:rw save/file1.sav: the slot's save keeps the entry.
TEST_F(SharedFolderLinks, ASavedFileKeepsItsAclEntries) {
    play(kPlayerA, 002, {kPaste, kSaveSlot1}, kLevel1);
    if (!addUserAcl(at("save/file1.sav"), 65534, 6)) GTEST_SKIP() << "the file system keeps no ACLs";
    const std::string entries = aclOf(at("save/file1.sav"));
    const std::string b = play(kPlayerB, 002, {kPaste, kSaveSlot1}, kLevel2);
    EXPECT_NE(dir.read("save/file1.sav").find("#@$ .#"), std::string::npos) << b;
    EXPECT_EQ(aclOf(at("save/file1.sav")), entries);
    EXPECT_NE(entries.find("user:65534:rw-"), std::string::npos) << entries;
}

// The second player plants links to the first player's own files: the
// catcher's file to ~/.bashrc, the recording folder to ~/pics. The first
// player turns the catcher on and clears the recording's cache: neither
// file is touched, the catcher's file becomes the player's own, and the
// cache's clearing says why it leaves that folder alone.
TEST_F(SharedFolderLinks, LinksTheOtherPlayerPlantedLeadNowhere) {
    play(kPlayerA, 002, {});
    ownFile(".bashrc", kBashrc);
    for (const char* picture : {"10001.gif", "7.bmp", "jietu.gif", "holiday.jpg"})
        ownFile(std::string("pics/") + picture, "picture");
    link("qvpolice.txt", mine(".bashrc"), kPlayerB);
    link("bmp", mine("pics"), kPlayerB);
    const std::string a = play(kPlayerA, 002, {"开启剪辑板网页关卡捕快", "清除缓存文件和制作碎片_Alt+9键"});
    EXPECT_EQ(boxTitles(a), (std::vector<std::string>{"是否打开网页关卡捕快?", "清除缓存文件", "操作提示"})) << a;
    EXPECT_NE(a.find("动画制作目录bmp是其他用户建立的符号链接"), std::string::npos) << a;
    EXPECT_EQ(readMine(".bashrc"), kBashrc);
    for (const char* picture : {"10001.gif", "7.bmp", "jietu.gif", "holiday.jpg"})
        EXPECT_EQ(readMine(std::string("pics/") + picture), "picture") << picture;
    EXPECT_FALSE(fs::is_symlink(at("qvpolice.txt")));
    EXPECT_EQ(modeOf(at("qvpolice.txt")).uid, kPlayerA.uid);
    EXPECT_TRUE(fs::is_symlink(at("bmp")));
}
