#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <filesystem>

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
