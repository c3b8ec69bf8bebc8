/*
 * Drives the record table window through Qt key and mouse events, and checks thumbnail drawing,
 * export text and the edit filter by direct calls. The fixture boots the game with its record
 * store open, fills the store with rows whose boards follow from their number, then opens the
 * window and runs a test body inside the window's event loop. What a body does shows up in the
 * store, in the recorded message boxes and in the thumbnail's pixels. Answers and file choices for
 * dialogs have to be queued before the click that asks for them. Records and columns count from 1
 * in the store and from 0 in the Qt model.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "app/collection.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "display/preview_window.h"
#include "platform/canvas_control.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/record_grid.h"
#include "platform/resources.h"
#include "records/collection_import.h"
#include "records/level_database.h"
#include "records/records_commands.h"
#include "records/records_state.h"
#include "support/game_fixture.h"
#include "support/input.h"
#include "support/memory_limit.h"
#include "support/sanitizers.h"

using testing_support::GameTest;

namespace {

// Captions and message boxes carry GBK text while the literals here are UTF-8, so the text is
// converted before it is compared.
std::string u8(const std::string& gbkText) { return cp::gbkToUtf8(gbkText); }
QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

// Three boards of different width, row n with n boxes.
std::string boardOf(int n) {
    // One player, then n boxes, then n goals, so a line is 2*n+3 cells wide with its walls: board
    // 1 has the middle line #@$.# and is 5 wide, board 2 has #@$$..# and is 7 wide. The pixel
    // positions in the tests below rest on this layout.
    const std::string inner = "@" + std::string(static_cast<std::size_t>(n), '$') + std::string(static_cast<std::size_t>(n), '.');
    const std::string wall(inner.size() + 2, '#');
    return wall + "\r\n#" + inner + "#\r\n" + wall + "\r\n";
}

pic::Picture tile(const char* file) { return pic::Picture::fromBytes(*res::bytes(std::string("panel/") + file)); }

// Fixture for the tests that need the window. The widget pointers are set by whileOpen and are
// meant for use inside its body.
class LevelDatabase : public GameTest {
protected:
    // The base fixture is set up first because booting builds on it. The widget that booting
    // returns is the one that later receives Ctrl+O.
    void SetUp() override {
        GameTest::SetUp();
        area = bootToGameArea();
        ASSERT_EQ(G().app.recordsDbOpen, 1);
    }
    // Rows 1..n: board n, author "A<n>", first answer of n letters.
    void addRows(int n, int from = 1) {
        // The rows are collected and appended in a single call, which matters for the test that
        // adds 3000 of them.
        std::vector<SolutionRow> rows;
        for (int i = from; i < from + n; ++i) {
            // The numbers 3 and 2*i+3 are the height and width of boardOf(i): row 2 is stored as 3
            // by 7. The source column is not set here, and a later test relies on reading it back
            // empty.
            SolutionRow r = newSolutionRow(recordKey(boardOf(i)), boardOf(i), i, i, std::string(static_cast<std::size_t>(i), 'R'),
                                           3, 2 * i + 3, "2026年1月2日");
            r[recAuthor] = "A" + std::to_string(i);
            rows.push_back(r);
        }
        ASSERT_TRUE(appendSolutionRows(rows));
    }
    // Opens the window with Ctrl+O (or the menu item) and runs body while it
    // is shown; closes it afterwards as its close box does.
    void whileOpen(const std::function<void()>& body, bool byMenu = false) {
        // The key press or menu call does not return until the window has closed, so the work is
        // scheduled beforehand and runs from the window's own event loop. This flag shows
        // afterwards that it did run.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            // Cleared so that a second opening in the same test cannot leave the guard holding the
            // pointer of the first window.
            win = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == "LevelDatabaseWindow") win = top;
            ASSERT_NE(win, nullptr);
            view = win->findChild<QTableView*>(qs("表格1"));
            ASSERT_NE(view, nullptr);
            // A failed ASSERT inside body leaves body alone, so the close below still runs and the
            // event loop can end.
            body();
            win->close();
        });
        // Ends a window that stays open, so that a stuck test fails instead of hanging. As a local
        // object it is destroyed on return and cannot fire into a later opening.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the window did not close";
            if (win) win->close();
        });
        guard.start(10000 * testing_support::kSanitizerSlowdown);  // longer in a sanitized build
        if (byMenu)
            testing_support::triggerMenuItem("Pellow手关卡数据库管理_Ctrl+O键");
        else
            testing_support::pressKey(area, Qt::Key_O, Qt::ControlModifier);
        // Without this check a shortcut that opens nothing would pass, since none of the
        // expectations in body would have run.
        EXPECT_TRUE(ran);
        EXPECT_EQ(G().records.levelDbWindow, 0);
    }
    ui::WindowId w() const { return G().records.levelDbWindow; }
    // The record under the cursor, counted from 1; 0 when the table has no rows.
    int cursor() const { return recgrid::cursorRecord(w(), gbk("表格1")); }
    QPushButton* button(const char* name) const { return win->findChild<QPushButton*>(qs(name)); }
    pic::Picture thumbnail() const { return ui::canvasPicture(w(), gbk("画板1")); }
    // Takes store numbering and subtracts 1 for the model: record 3, column 2 is index(2, 1). The
    // click goes to the viewport, since that is the widget in which an item view receives its
    // mouse events.
    void clickCell(int record, int column) {
        const QRect r = view->visualRect(view->model()->index(record - 1, column - 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Returns the open editor, or nullptr when the column refuses to be edited; callers use both
    // outcomes.
    QLineEdit* editCell(int record, int column) {
        clickCell(record, column);
        QTest::keyClick(view, Qt::Key_F2);
        // A closed editor lingers hidden until it is deleted.
        for (QLineEdit* e : view->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    recstore::RecordStore& db() { return *G().app.recordsDb; }
    QWidget* area = nullptr;
    QWidget* win = nullptr;
    QTableView* view = nullptr;
};

// Compares one 5 by 5 tile with the picture at pixel offset ax, ay. The cell in column c and row
// r, both from 0, starts at 5*c, 5*r.
bool samePixels(const pic::Picture& a, int ax, int ay, const pic::Picture& tile) {
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (a.pixel(ax + x, ay + y) != tile.pixel(x, y)) return false;
    return true;
}

}  // namespace

TEST(LevelDatabaseThumbnail, CharactersWithoutATileRepeatThePreviousOne) {
    const pic::Picture wall = tile("tile_wall.png"), floor = tile("tile_floor.png"), box = tile("tile_box.png");
    // The longest line has 4 characters and there are 3 lines, so at 5 pixels a cell the picture
    // is 20 by 15.
    const std::vector<std::string> lines = {"_#_#", "-_$", "#"};
    const pic::Picture p = composeBoardThumbnail(lines, UntiledCharacter::RepeatPrevious);
    ASSERT_EQ(p.width(), 20);
    ASSERT_EQ(p.height(), 15);
    EXPECT_EQ(p.pixel(2, 2), 0) << "nothing picked yet: nothing drawn";
    EXPECT_TRUE(samePixels(p, 10, 0, wall)) << "a _ after a wall is a wall";
    EXPECT_TRUE(samePixels(p, 5, 5, floor)) << "a _ after a floor is a floor";
    EXPECT_TRUE(samePixels(p, 10, 5, box));
    EXPECT_EQ(p.pixel(17, 7), 0) << "past a short line nothing is drawn";
    // The preview draws the same characters as floor.
    const pic::Picture q = composeBoardThumbnail(lines, UntiledCharacter::Floor);
    EXPECT_TRUE(samePixels(q, 0, 0, floor));
    // Column 3 of the second line lies past its three characters. In this mode the gap is filled
    // with floor, where the other mode left the pixels at 0.
    EXPECT_TRUE(samePixels(q, 15, 5, floor));
}

// A board larger than a board may be (a line of 100,000 walls among 99
// rows, or more lines than a board has) is drawn as one that cannot be read,
// at no cost beyond its text: today's picture of it would take gigabytes.
TEST(LevelDatabaseThumbnail, ABoardLargerThanABoardMayBeIsDrawnAsNone) {
    // The picture of an empty board gives the size that the oversized boards are compared with.
    const pic::Picture none = composeBoardThumbnail({}, UntiledCharacter::RepeatPrevious);
    std::vector<std::string> wide(99, "#   #");
    wide[1] = std::string(100'000, '#');
    const std::vector<std::string> tall(102, "#");
    for (const UntiledCharacter untiled : {UntiledCharacter::RepeatPrevious, UntiledCharacter::Floor}) {
        // 128 MiB for both boards in one mode. Drawn in full, the wide board alone would be
        // 500,000 by 495 pixels.
        const testing_support::MemoryLimit limit(128u << 20);
        for (const std::vector<std::string>* lines : {&std::as_const(wide), &tall}) {
            const pic::Picture p = composeBoardThumbnail(*lines, untiled);
            EXPECT_EQ(p.width(), none.width());
            EXPECT_EQ(p.height(), none.height());
        }
    }
    // The limit is inclusive: 101 lines of 101 cells are still drawn, 101 * 5 = 505 pixels wide,
    // while the 102 lines above are refused.
    const std::vector<std::string> largest(101, std::string(101, '#'));
    EXPECT_EQ(composeBoardThumbnail(largest, UntiledCharacter::Floor).width(), 505);
}

TEST(LevelDatabaseExport, TheRecordAsALevelFile) {
    SolutionRow r;
    r[recBoard] = "####\r\n#@$.#\r\n####\r\n";
    r[recAuthor] = "Ann";
    // An empty adapter still gets its author+ line in the expected text.
    r[recAdapter] = "";
    r[recSource] = "lane";
    r[recFirstLurd] = "rR";
    const std::string head = "####\r\n#@$.#\r\n####\r\n\r\nauthor:Ann\r\nauthor+:\r\ntitle:lane\r\nsolution:rR\r\n";
    std::string t = exportedRecordText(r);
    EXPECT_EQ(t.substr(0, head.size()), head);
    // The trailer's wording is left open; it is just required to be a single line.
    EXPECT_EQ(std::count(t.begin() + static_cast<long>(head.size()), t.end(), '\n'), 1) << "one trailer line";
    r[recBestMovesLurd] = "rRl";
    r[recBestPushesLurd] = "lrR";
    t = exportedRecordText(r);
    // The order is fixed: first solution, then best by moves, then best by pushes.
    EXPECT_NE(t.find("solution:rR\r\nsolution:rRl\r\nsolution:lrR\r\n"), std::string::npos);
    r[recFirstLurd] = "";
    // An empty first solution keeps its line, with nothing after the colon.
    EXPECT_NE(exportedRecordText(r).find("title:lane\r\nsolution:\r\n"), std::string::npos);
}

TEST(LevelDatabaseEdits, OneLineOfTextOnly) {
    EXPECT_TRUE(gridEditAccepted(gbk("作者甲")));
    EXPECT_TRUE(gridEditAccepted(""));
    for (const char* bad : {"a\r\nsolution:uu", "a\nb", "a\rb"}) EXPECT_FALSE(gridEditAccepted(bad)) << bad;
    // The length is passed because a plain literal would end at the zero byte and arrive as the
    // acceptable text "a".
    EXPECT_FALSE(gridEditAccepted(std::string("a\0b", 3)));
}

TEST_F(LevelDatabase, CtrlOOpensTheGridAndThePictureFollowsTheCursor) {
    addRows(3);
    whileOpen([&] {
        EXPECT_EQ(win->size(), QSize(909, 495));
        EXPECT_EQ(u8(ui::caption(w())).rfind("TovikPellow手数据库管理_请勿更改", 0), 0u);
        EXPECT_EQ(view->model()->rowCount(), 3);
        EXPECT_EQ(view->model()->columnCount(), 13);
        EXPECT_EQ(view->model()->headerData(7, Qt::Horizontal).toString(), qs("作者"));
        // Model row 1 is record 2, and model column 7 is store column 8, the author.
        EXPECT_EQ(view->model()->data(view->model()->index(1, 7)).toString(), qs("A2"));
        EXPECT_EQ(cursor(), 1);
        EXPECT_EQ(G().records.dbWindowRow, 1);
        const pic::Picture wall = tile("tile_wall.png"), box = tile("tile_box.png");
        // The middle line of board 1 is #@$.#, so its fourth cell, at pixel 15, 5, is the goal. In
        // board 2 the same cell holds the second box, which makes it a good spot to see the
        // picture change.
        EXPECT_TRUE(samePixels(thumbnail(), 15, 5, tile("tile_goal.png")));
        EXPECT_EQ(thumbnail().pixel(27, 2), 0) << "level 1 is 5 cells wide";

        QTest::keyClick(view, Qt::Key_Down);
        EXPECT_EQ(cursor(), 2);
        EXPECT_TRUE(samePixels(thumbnail(), 15, 5, box)) << "level 2 has two boxes";
        EXPECT_TRUE(samePixels(thumbnail(), 30, 0, wall)) << "and is 7 cells wide";

        clickCell(3, 2);
        EXPECT_EQ(cursor(), 3);
        EXPECT_EQ(G().records.dbWindowRow, 3);
        // Board 3 is 9 cells wide, so its last wall starts at pixel 40.
        EXPECT_TRUE(samePixels(thumbnail(), 40, 0, wall));
        // A screenshot is saved when this variable names a folder; otherwise the step is skipped.
        const char* shot = std::getenv("TOVIK_SHOTS");
        if (shot) win->grab().save(QString::fromUtf8(shot) + "/level_database.png");
    });
    // The menu item opens the same window, the cursor on record 1 again.
    whileOpen([&] { EXPECT_EQ(cursor(), 1); }, true);
}

TEST_F(LevelDatabase, DeleteAsksDeletesAndTheBoardFindsItsRowAgain) {
    addRows(4);
    // The level of row 3 is on the board.
    dir.write("three.xsb", boardOf(3));
    ASSERT_TRUE(openCollection(dir.gamePath("three.xsb")));
    ASSERT_EQ(G().app.levelRecordNo, db().recordCount() - 1);
    // Opening the level finds its row: with 4 records this is 3. The expectations below are
    // written relative to it.
    const int rowOfLevel = G().app.levelRecordNo;
    whileOpen([&] {
        clickCell(rowOfLevel - 1, 1);
        // One No is queued for the first click. The second click finds the queue used up and gets
        // the default answer, Yes.
        dialogs.answers.push_back(ui::Answer::No);
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text, boardOf(2));
        EXPECT_EQ(u8(dialogs.boxes[0].title), "是否删除这条关卡数据？");
        EXPECT_EQ(dialogs.boxes[0].icon, ui::Icon::Question);
        EXPECT_EQ(view->model()->rowCount(), 4);

        QTest::mouseClick(button("按钮3"), Qt::LeftButton);  // Yes
        EXPECT_EQ(view->model()->rowCount(), 3);
        EXPECT_EQ(cursor(), rowOfLevel - 2) << "the row before the deleted one";
        // Deleting record 2 moves the later rows up, so board 3 is now record 2.
        EXPECT_EQ(recgrid::field(w(), gbk("表格1"), rowOfLevel - 1, recBoard), boardOf(3));
    });
    // One of 4 rows is gone, which leaves 3, the same number as rowOfLevel.
    EXPECT_EQ(db().recordCount(), rowOfLevel + 0);
    EXPECT_EQ(G().app.levelRecordFound, 1);
    EXPECT_EQ(G().app.levelRecordNo, rowOfLevel - 1) << "looked up again after the window closed";

    // Deleting the level's own row: the board learns that it has none.
    whileOpen([&] {
        // Record 2 is now the row of the level on the board, not its neighbour as in the first
        // round.
        clickCell(rowOfLevel - 1, 1);
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);
    });
    EXPECT_EQ(G().app.levelRecordFound, 0);
}

TEST_F(LevelDatabase, AnEmptyTableHasNoCursorAndNothingToDeleteOrExport) {
    ASSERT_EQ(db().recordCount(), 0);
    whileOpen([&] {
        EXPECT_EQ(cursor(), 0);
        EXPECT_FALSE(button("按钮3")->isEnabled());
        EXPECT_FALSE(button("按钮7")->isEnabled());
        // The handlers are called directly, past the disabled buttons, to show that they do
        // nothing by themselves when there is no cursor.
        onDeleteRecordClicked();
        onExportRecordClicked();
        EXPECT_TRUE(dialogs.boxes.empty());
    });
    addRows(2);
    whileOpen([&] {
        EXPECT_TRUE(button("按钮3")->isEnabled());
        clickCell(1, 1);
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);
        // There is no row before the first one, so the cursor stays at 1, which now holds board 2.
        EXPECT_EQ(cursor(), 1) << "the first row left";
        EXPECT_EQ(recgrid::field(w(), gbk("表格1"), 1, recBoard), boardOf(2));
        EXPECT_TRUE(samePixels(thumbnail(), 15, 5, tile("tile_box.png")));
        QTest::mouseClick(button("按钮3"), Qt::LeftButton);
        EXPECT_EQ(cursor(), 0);
        EXPECT_FALSE(button("按钮3")->isEnabled());
        EXPECT_FALSE(button("按钮7")->isEnabled());
        // With the last row gone the picture is cleared too; this pixel belonged to the player's
        // cell.
        EXPECT_EQ(thumbnail().pixel(5, 5), 0);
    });
    EXPECT_EQ(db().recordCount(), 0);
}

TEST_F(LevelDatabase, OnlyAuthorAdapterAndSourceCanBeEditedAndOnlyAsOneLine) {
    addRows(2);
    whileOpen([&] {
        QLineEdit* e = editCell(2, recAuthor);
        ASSERT_NE(e, nullptr);
        e->selectAll();
        testing_support::pressKey(e, Qt::Key_unknown, Qt::NoModifier, 0, qs("作者乙"));  // typed through an input method
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits after the key
        EXPECT_EQ(u8(db().readText(2, recAuthor)), "作者乙");

        // A pasted text with a line break is refused, the field keeps its value:
        // in the export it would add a key line of its own.
        e = editCell(1, recSource);
        ASSERT_NE(e, nullptr);
        clip::setText(gbk("lane\r\nsolution:uuuu"));
        e->clear();
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        // Makes sure the line break reached the editor. Had it been stripped on pasting, the
        // refusal below would not be tested.
        ASSERT_EQ(e->text(), qs("lane\r\nsolution:uuuu")) << "the editor keeps the line break";
        QTest::keyClick(e, Qt::Key_Return);
        // The commit, then the refusal after it (later on a busy machine).
        for (int waited = 0; dialogs.boxes.empty() && waited < 3000; waited += 10) QTest::qWait(10);
        // The source was never filled by addRows, so empty means unchanged.
        EXPECT_EQ(db().readText(1, recSource), "");
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(u8(dialogs.boxes[0].title), "修改无效");

        // The other columns open no editor.
        for (int column : {recKey, recBoard, recBestMoves, recFirstLurd, recRows, recDate}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(editCell(1, column), nullptr);
            // Tries the model directly as well, because a column without an editor could still
            // accept a value through setData.
            EXPECT_FALSE(view->model()->setData(view->model()->index(0, column - 1), "x"));
        }
    });
    EXPECT_EQ(db().readText(1, recKey), recordKey(boardOf(1)));
}

// An author with characters GBK lacks, typed into the cell, is stored whole
// (GB18030's four bytes each) and shows whole; a value longer than a cell
// shows is cut between characters, never inside one of four bytes.
TEST_F(LevelDatabase, CharactersGbkLacksAreStoredAndShownWhole) {
    addRows(1);
    // In GB18030 the value is 2 + 61 * 4 = 246 bytes. The cell is expected to show ab and 60 of
    // the characters, 242 bytes, followed by an ellipsis.
    std::string longSource = "ab";
    for (int i = 0; i < 61; ++i) longSource += "😀";
    std::string shownSource = "ab";
    for (int i = 0; i < 60; ++i) shownSource += "😀";
    shownSource += "…";
    whileOpen([&] {
        const struct {
            int column;
            std::string typed, shown;
        } cases[] = {{recAuthor, "作者😀𠀀", "作者😀𠀀"}, {recSource, longSource, shownSource}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.column);
            QLineEdit* e = editCell(1, c.column);
            ASSERT_NE(e, nullptr);
            e->selectAll();
            testing_support::pressKey(e, Qt::Key_unknown, Qt::NoModifier, 0, qs(c.typed.c_str()));
            QTest::keyClick(e, Qt::Key_Return);
            QApplication::processEvents();  // the editor commits after the key
            // The store must hold the full text even where the cell shows a shortened one.
            EXPECT_EQ(db().readText(1, c.column), cp::utf8ToGb18030(c.typed));
            EXPECT_EQ(view->model()->data(view->model()->index(0, c.column - 1)).toString().toStdString(), c.shown);
        }
    });
}

TEST_F(LevelDatabase, ExportWritesALevelFileThatImportsToTheSameRow) {
    // A record of the import, with a title and authors.
    dir.write("lane.xsb", "#######\r\n#@ $ .#\r\n#######\r\ntitle:lane\r\nauthor:Ann\r\nauthor+:Bo\r\nsolution:rRR\r\n");
    ASSERT_TRUE(openCollection(dir.gamePath("lane.xsb")));
    cmdImportCollectionToDb();
    ASSERT_EQ(db().recordCount(), 1);
    // Every column from key to date is kept, so the row that comes back at the end can be compared
    // field by field.
    std::vector<std::string> before;
    for (int c = recKey; c <= recDate; ++c) before.push_back(db().readText(1, c));

    // Drops whatever boxes the import raised, so that the check after the export sees the export
    // alone.
    dialogs.boxes.clear();
    dialogs.fileChoices.push_back(dir.gamePath("out.xsb"));
    whileOpen([&] { QTest::mouseClick(button("按钮7"), Qt::LeftButton); });
    EXPECT_TRUE(dialogs.boxes.empty()) << "no message after an export";
    const std::string file = dir.read("out.xsb");
    // A prefix comparison, which leaves the trailer line after the solution out of it.
    EXPECT_EQ(file.rfind("#######\r\n#@ $ .#\r\n#######\r\n\r\nauthor:Ann\r\nauthor+:Bo\r\ntitle:lane\r\nsolution:rRR\r\n", 0), 0u);

    // The exported level is the same row: a duplicate while the row stands...
    ASSERT_TRUE(openCollection(dir.gamePath("out.xsb")));
    // The exported file is matched to the existing row, so the text written keeps the level's
    // identity.
    EXPECT_EQ(G().app.levelRecordNo, 1);
    cmdImportCollectionToDb();
    EXPECT_NE(u8(dialogs.boxes.back().text).find("文件中发现重复关卡1个"), std::string::npos);
    // ...and the row itself again once it was deleted.
    db().remove(1);
    cmdImportCollectionToDb();
    ASSERT_EQ(db().recordCount(), 1);
    for (int c = recKey; c <= recDate; ++c) EXPECT_EQ(db().readText(1, c), before[static_cast<std::size_t>(c - 1)]) << c;
}

TEST_F(LevelDatabase, AnExportThatCannotBeWrittenSaysSo) {
    addRows(1);
    // The folder does not exist, so the file cannot be created.
    dialogs.fileChoices.push_back(dir.gamePath("missing") + "\\out.xsb");
    whileOpen([&] { QTest::mouseClick(button("按钮7"), Qt::LeftButton); });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(u8(dialogs.boxes[0].title), "导出失败");
    // A cancelled dialog writes nothing and says nothing.
    dialogs.boxes.clear();
    dialogs.fileChoices.push_back("");
    whileOpen([&] { QTest::mouseClick(button("按钮7"), Qt::LeftButton); });
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(LevelDatabase, WithoutTheDatabaseFileTheGridStaysEmpty) {
    // The store is closed before its file is removed, so the window meets a missing file and not
    // an open store.
    G().app.recordsDb->close();
    std::filesystem::remove(files::toNative(files::runDir() + "\\qvtxz.edb"));
    whileOpen([&] {
        // The grid may have no model at all in this state, which counts as zero rows.
        EXPECT_EQ(view->model() ? view->model()->rowCount() : 0, 0);
        EXPECT_FALSE(button("按钮3")->isEnabled());
    });
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(u8(dialogs.boxes[0].text), "未发现默认数据库");
    EXPECT_EQ(u8(dialogs.boxes[0].title), "读取错误");
}

TEST_F(LevelDatabase, RowsAreReadAsTheyScrollIntoView) {
    // Enough rows that reading the whole table on opening would far exceed the bounds below.
    addRows(3000);
    whileOpen([&] {
        EXPECT_EQ(view->model()->rowCount(), 3000);
        const long first = recgrid::recordsRead(w(), gbk("表格1"));
        EXPECT_GT(first, 0);
        EXPECT_LE(first, 128) << "the first page, not the table";
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(cursor(), 3000);
        EXPECT_EQ(u8(recgrid::field(w(), gbk("表格1"), 3000, recAuthor)), "A3000");
        // Jumping to the end may read up to 256 more records. The rows jumped over must stay
        // unread, or the count would approach 3000.
        EXPECT_LE(recgrid::recordsRead(w(), gbk("表格1")), first + 256);
    });
}
