#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <atomic>
#include <bit>
#include <optional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/arrays.h"
#include "platform/codepage.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "support/game_fixture.h"

TEST(Arrays, OneBasedAccessIsCheckedInEveryDimension) {
    rt::Array1<int> a(3);
    a(1) = 7;
    a(3) = 9;
    EXPECT_EQ(a(1), 7);
    EXPECT_THROW(a(0), std::out_of_range);
    EXPECT_THROW(a(4), std::out_of_range);

    rt::Array2<int> b(2, 5);
    b(2, 5) = 1;
    EXPECT_THROW(b(3, 1), std::out_of_range);
    EXPECT_THROW(b(1, 6), std::out_of_range);
    EXPECT_THROW(b(0, 0), std::out_of_range);
    EXPECT_EQ(b.at(0, 0, 6), 6);

    rt::Array3<int> c(1, 1, 2);
    EXPECT_THROW(c(1, 1, 3), std::out_of_range);
}

TEST(Arrays, RedimGivesZeroOrEmptyElements) {
    rt::Array2<std::string> s(2, 2);
    s(1, 1) = "x";
    s.redim(3, 1);
    EXPECT_EQ(s.rows(), 3);
    EXPECT_EQ(s(1, 1), "");
    rt::Array1<int> e;
    e.redim(0);
    EXPECT_EQ(e.size(), 0);
    EXPECT_THROW(e(1), std::out_of_range);
}

TEST(Codepage, CaptionRoundTripsThroughGbk) {
    const std::string caption = "Tovik推箱子Ver3.95";
    std::string g = cp::utf8ToGbk(caption);
    EXPECT_EQ(g.size(), 18u);  // 12 ASCII bytes and three characters of two bytes
    EXPECT_EQ(g, std::string("Tovik\xCD\xC6\xCF\xE4\xD7\xD3Ver3.95"));
    EXPECT_EQ(cp::gbkToUtf8(g), caption);
    EXPECT_EQ(gbk("推箱子"), std::string("\xCD\xC6\xCF\xE4\xD7\xD3"));
}

TEST(Codepage, BrokenBytesBecomeQuestionMarks) {
    EXPECT_EQ(cp::gbkToUtf8(std::string("a\xFF") + "b"), "a?b");
    EXPECT_EQ(cp::big5ToGbk(cp::utf8ToBig5("推箱子")), gbk("推箱子"));
    // Conversions follow one another without a trace of the one before: a
    // text cut inside a character, then whole texts, in every direction.
    struct Case {
        std::string (*convert)(std::string_view);
        std::string in, out;
    };
    const std::string cut = gbk("推").substr(0, 1);
    const Case cases[] = {
        {cp::gbkToUtf8, "a" + cut, "a?"},
        {cp::gbkToUtf8, gbk("推箱子"), "推箱子"},
        {cp::utf8ToGbk, "推\xE7", gbk("推") + "?"},
        {cp::utf8ToGbk, "推箱子", gbk("推箱子")},
        {cp::utf8ToGbk, std::string("a\0b", 3), std::string("a\0b", 3)},
        {cp::gbkToUtf8, std::string("A\0\x7F", 3), std::string("A\0\x7F", 3)},
        {cp::big5ToGbk, cp::utf8ToBig5("推箱子") + cut, gbk("推箱子") + "?"},
        {cp::big5ToGbk, cp::utf8ToBig5("推箱子"), gbk("推箱子")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

TEST(Digest, Md5IsLowercaseHex) {
    EXPECT_EQ(digest::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(digest::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Files, LinesEndInCrLfOrLf) {
    struct Case {
        std::string in;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(files::splitLines(c.in), c.lines) << c.in;
    EXPECT_EQ(files::joinLinesCrLf({"x", ""}), "x\r\n\r\n");
}

TEST(Files, GamePathsMapToTheRunDirectory) {
    testing_support::TempRunDir dir;
    std::string name = gbk("关卡") + ".txt";
    std::string path = files::runDir() + "\\save\\" + name;
    dir.write("save/关卡.txt", "x");
    EXPECT_TRUE(files::fileExists(path));
    EXPECT_EQ(files::readBytes(path).value(), "x");
    EXPECT_EQ(files::fileNameOf(path), name);
    EXPECT_EQ(files::fileNameOf("a/b\\..\\c.txz"), "c.txz");
    EXPECT_FALSE(files::fileExists("C:\\Documents and Settings\\qv.bmp"));
    EXPECT_TRUE(files::writeBytesAtomic(path, "new"));
    EXPECT_EQ(dir.read("save/关卡.txt"), "new");
    EXPECT_FALSE(dir.exists("save/关卡.txt.tmp~"));
}

// A read takes the whole file even when it holds more than its stated size
// (a file still growing, or one of the system's that states none), and a
// folder or a missing file reads as nothing.
TEST(Files, AReadGoesOnPastTheStatedSizeToTheEnd) {
    testing_support::TempRunDir dir;
    const std::string proc = files::fromNative("/proc/self/status");  // stated size 0
    ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
    const std::optional<std::string> bytes = files::readBytes(proc);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->starts_with("Name:")) << *bytes;
    EXPECT_NE(bytes->find("\nPid:"), std::string::npos);
    EXPECT_NE(bytes->back(), '\0');
    const std::optional<files::FileBytes> mapped = files::readFileBytes(proc);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_TRUE(mapped->view().starts_with("Name:"));
    EXPECT_NE(mapped->view().find("\nPid:"), std::string_view::npos);

    dir.write("save/x.txt", "x");
    EXPECT_FALSE(files::readBytes(files::runDir() + "\\save").has_value());
    EXPECT_FALSE(files::readFileBytes(files::runDir() + "\\save").has_value());
    EXPECT_FALSE(files::readBytes(files::runDir() + "\\missing.txt").has_value());
    EXPECT_FALSE(files::readBytes("").has_value());
}

// An append log grows by whole records: a missing file is created, a file it
// cannot read is never replaced, and a record that cannot be written whole
// leaves the file as it was.
TEST(Files, AnAppendLogAddsWholeRecordsOrNone) {
    testing_support::TempRunDir dir;
    const std::string path = files::runDir() + "\\log.txt";
    files::AppendLog log;
    EXPECT_FALSE(log.append("x")) << "not open";
    dir.write("log.txt", "old");
    ASSERT_TRUE(log.create(path));
    EXPECT_EQ(dir.read("log.txt"), "") << "created empty";
    EXPECT_TRUE(log.append("one\r\n"));
    EXPECT_TRUE(log.append("two\r\n"));
    EXPECT_EQ(dir.read("log.txt"), "one\r\ntwo\r\n");
    EXPECT_FALSE(dir.exists("log.txt.tmp~"));
    // Removed meanwhile: the next record starts it again.
    std::filesystem::remove(dir.native() + "/log.txt");
    EXPECT_TRUE(log.append("three\r\n"));
    EXPECT_EQ(dir.read("log.txt"), "three\r\n");
    log.close();
    EXPECT_FALSE(log.append("four\r\n"));

    // Something that is no readable file stays what it is.
    std::filesystem::create_directory(dir.native() + "/folder.txt");
    EXPECT_FALSE(files::appendBytesWhole(files::runDir() + "\\folder.txt", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.native() + "/folder.txt"));
    std::filesystem::create_symlink("/dev/null", dir.native() + "/device.txt");
    EXPECT_FALSE(files::appendBytesWhole(files::runDir() + "\\device.txt", "x"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.native() + "/device.txt"));
}

// The names in a folder that end like a temporary file of a write.
std::vector<std::string> temporaryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().ends_with(".tmp~")) names.push_back(e.path().filename().string());
    return names;
}

// Games appending to one log at the same time (their web-level catchers):
// every record of each lands, whole, in its order, none written over by
// another's append.
TEST(Files, AppendsFromTwoWritersAtOnceAllLand) {
    testing_support::TempRunDir dir;
    const std::string path = files::runDir() + "\\log.txt";
    constexpr int kWriters = 4, kRecords = 12;
    std::vector<std::thread> writers;
    std::atomic<int> failed = 0;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int r = 0; r < kRecords; ++r)
                if (!files::appendBytesWhole(path, "w" + std::to_string(w) + " r" + std::to_string(r) + "\r\n")) ++failed;
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(failed, 0);
    std::istringstream lines(dir.read("log.txt"));
    std::vector<int> next(kWriters, 0);
    int w = 0, r = 0;
    char letter = 0;
    while (lines >> letter >> w >> letter >> r) {
        ASSERT_TRUE(w >= 0 && w < kWriters);
        ASSERT_EQ(r, next[w]++) << "writer " << w << ": a record lost or out of order";
    }
    EXPECT_EQ(next, std::vector<int>(kWriters, kRecords)) << dir.read("log.txt");
    EXPECT_TRUE(temporaryFilesIn(dir.native()).empty());
}

// Two games saving one file at nearly the same moment: every order of their
// steps (a write in two halves) leaves the file at its old content or one
// writer's whole content at every moment, never cut or empty; both writes
// succeed and the one renamed last is the file; no temporary file is left.
TEST(Files, TwoWritersInterleavedAtEveryStepLeaveOneWholeVersion) {
    testing_support::TempRunDir dir;
    const std::string path = files::runDir() + "\\qvtxz.ski";
    const std::string old = "old settings\r\n";
    const std::string texts[2] = {std::string(3000, 'a') + "\r\n", std::string(2000, 'b') + "\r\n"};
    constexpr int kSteps = 4;  // begin, first half, second half, commit
    // Each order of the 8 steps is a bit mask: bit i set when step i is writer B's.
    for (unsigned mask = 0; mask < 256; ++mask) {
        if (std::popcount(mask) != kSteps) continue;
        SCOPED_TRACE("order " + std::to_string(mask));
        dir.write("qvtxz.ski", old);
        std::optional<files::AtomicWrite> writers[2];
        writers[0].emplace(path);
        writers[1].emplace(path);
        int done[2] = {0, 0};
        int lastCommitted = -1;
        for (int i = 0; i < 2 * kSteps; ++i) {
            const int w = (mask >> i) & 1;
            const std::string& t = texts[w];
            bool ok = false;
            switch (done[w]++) {
            case 0: ok = writers[w]->begin(); break;
            case 1: ok = writers[w]->write(t.substr(0, t.size() / 2)); break;
            case 2: ok = writers[w]->write(t.substr(t.size() / 2)); break;
            case 3:
                ok = writers[w]->commit();
                lastCommitted = w;
                break;
            }
            ASSERT_TRUE(ok) << "writer " << w << ", step " << done[w];
            const std::string now = dir.read("qvtxz.ski");
            ASSERT_TRUE(now == old || now == texts[0] || now == texts[1])
                << "after writer " << w << ", step " << done[w] << ": " << now.size() << " bytes";
        }
        EXPECT_EQ(dir.read("qvtxz.ski"), texts[lastCommitted]);
        EXPECT_EQ(temporaryFilesIn(dir.native()), std::vector<std::string>{});
    }
}

// A write's temporary file is its own: the target's name, this process's id,
// a random part; it is gone once the write has ended either way, also for a
// name near the longest a folder takes.
TEST(Files, AWriteHasATemporaryFileOfItsOwn) {
    testing_support::TempRunDir dir;
    const std::string path = files::runDir() + "\\ing.sav";
    std::optional<files::AtomicWrite> a(std::in_place, path), b(std::in_place, path);
    ASSERT_TRUE(a->begin());
    ASSERT_TRUE(b->begin());
    const std::regex own("ing\\.sav\\." + std::to_string(::getpid()) + "\\.[0-9a-f]{8}\\.tmp~");
    for (const std::string& temp : {a->temporaryPath(), b->temporaryPath()}) {
        EXPECT_EQ(std::filesystem::path(temp).parent_path(), std::filesystem::path(dir.native()));
        EXPECT_TRUE(std::regex_match(std::filesystem::path(temp).filename().string(), own)) << temp;
    }
    EXPECT_NE(a->temporaryPath(), b->temporaryPath());
    ASSERT_TRUE(a->write("never committed"));
    a.reset();
    EXPECT_EQ(temporaryFilesIn(dir.native()).size(), 1u) << "the uncommitted write took its file away";
    ASSERT_TRUE(b->write("whole"));
    ASSERT_TRUE(b->commit());
    EXPECT_EQ(dir.read("ing.sav"), "whole");
    EXPECT_EQ(temporaryFilesIn(dir.native()), std::vector<std::string>{});

    std::string longName;
    while (longName.size() < 240) longName += "关";  // 3 bytes a character on the disk
    longName += ".txt";
    EXPECT_TRUE(files::writeBytesAtomic(files::runDir() + "\\" + cp::utf8ToGbk(longName), "x"));
    EXPECT_EQ(dir.read(longName), "x");
    EXPECT_EQ(temporaryFilesIn(dir.native()), std::vector<std::string>{});
}

// At the start, temporary files whose writer was killed are removed: only
// names of that pattern, only in the run directory and its folders, and never
// one whose writer still runs (its process id) or still holds its lock (a
// writer whose process this game cannot see).
TEST(Files, OnlyLeftoversOfWritersThatAreGoneAreRemoved) {
    testing_support::TempRunDir dir;
    const auto temporaryOf = [](const std::string& target, pid_t writer, const char* random = "0123abcd") {
        return target + "." + std::to_string(writer) + "." + random + ".tmp~";
    };
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(running, 0);
    std::filesystem::create_directories(dir.native() + "/save/deep");
    std::filesystem::create_directories(dir.native() + "/../outside-" + std::to_string(::getpid()));
    const std::string outside = dir.native() + "/../outside-" + std::to_string(::getpid()) + "/keep.txt";
    {
        std::ofstream(outside) << "outside";
    }
    const std::string locked = temporaryOf("qv.txz", gone, "89abcdef");
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {temporaryOf("qvtxz.ski", gone), true},
        {"save/" + temporaryOf("file1.sav", gone), true},
        {temporaryOf("转换数据库.edb", gone), true},
        {temporaryOf("转换数据库.edb", gone) + "-journal", true},  // goes with its file
        {temporaryOf("ing.sav", ::getpid()), false},             // this game writes it
        {"save/" + temporaryOf("file2.sav", running), false},    // another game writes it
        {locked, false},                                          // someone holds its lock
        {"save/deep/" + temporaryOf("x.txt", gone), false},     // no folder of the run directory
        {"notes.tmp~", false},
        {"a.tmp~", false},
        {temporaryOf("a", gone, "0123ABCD"), false},
        {temporaryOf("a", gone, "0123abc"), false},
        {"a.0" + std::to_string(gone) + ".0123abcd.tmp~", false},
        {"." + std::to_string(gone) + ".0123abcd.tmp~", false},
        {temporaryOf("a", gone) + ".txt", false},
    };
    for (const auto& c : cases) dir.write(c.name, "half");
    const std::string link = temporaryOf("link", gone);
    std::filesystem::create_symlink(outside, dir.native() + "/" + link);
    const int lockFd = ::open((dir.native() + "/" + locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(files::removeLeftoverTemporaries(), 3);
    for (const auto& c : cases) EXPECT_EQ(dir.exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.native() + "/" + link));
    EXPECT_EQ(dir.read(link), "outside");

    ::close(lockFd);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_EQ(files::removeLeftoverTemporaries(), 2) << "the unlocked one and the ended writer's";
    EXPECT_FALSE(dir.exists(locked));
    std::filesystem::remove_all(std::filesystem::path(outside).parent_path());
}

TEST(Toolkit, StandardButtonsAndDialogsSpeakChinese) {
    QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                                                         QMessageBox::Cancel);
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel}) {
        const QString text = box.button(b)->text();
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; }))
            << text.toStdString();
    }
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QString("File &name:"));
}
