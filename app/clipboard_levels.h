#pragma once
// Levels that arrive without a file dialog: clipboard text opened as it is,
// text copied from web pages filtered down to its levels, dropped files.
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"

// The collection file every clipboard open rewrites.
std::string clipboardCollectionPath();

// The clipboard's text for the level readers: a tab, a no-break space
// (U+00A0, the indent of levels copied from web pages) or a full-width space
// (U+3000, GBK A1 A1, the indent of Chinese pages) in a line that then reads
// as a board line is one blank; every other line comes as clip::text() gives
// it.
std::string clipboardLevelText();
// The tabs and full-width spaces of the lines that read as board lines once
// those are blanks, each made one blank; other lines and the line breaks stay
// as they are.
std::string levelLineSpacesAsBlanks(const std::string& text);

// What the two readers of runs do besides reading them alike.
enum class RunRules {
    // The clipboard filters.
    Filter,
    // The web-level catcher: a key line ("Title:", "Author:", ...) ends a run
    // too and is kept with its level, written after the trailer.
    Catcher,
};

// The levels in a copied text, each followed by the trailer line trailer(N)
// for the N-th level written; every line ends in CR LF. Only boards the game
// opens are written: closed, with one player and a box.
//
// Runs. A line with "#" and two bytes other than half- and full-width spaces
// either joins the current run, when it is a level line, or ends it. A line
// with words but no "#" (a heading) ends the run. An empty line (or one of
// blanks) ends a run whose rows stood one under the other; a run whose rows
// each came after one empty line (a page with a paragraph per row) ends at
// two empty lines in a row instead, and reads so only while its rows keep
// coming one empty line apart: a row right under the one before leaves the
// rows before that one as a run of their own (a "#" rule above levels) and
// starts a run of the two, whose rows stand one under the other. Rows that
// come one empty line apart right under a run of rows one under the other,
// which that empty line ended, join it: the row between them may be the top
// of the level below (a page whose preformatted level is followed by one of
// a paragraph per row, a single line break between them). A line of a lone
// "#" never ends a run; where a row of the run would stand it is a row of
// it, and so is every lone "#" of a stack of them right above the run's first
// row (lines one under the other, or each one empty line above the next in a
// copy whose rows are spaced so). One empty line after a run's first row it
// tells that the rows are spaced, as a second row would.
//
// Levels. A run that the game opens as one level, as a level file gives it
// (one player, its room shut, a box, no box, goal or player outside every
// wall, at most 101 lines of at most 101 cells), is that level, every row of
// it, but for the rules wider than the level at its top or bottom: solid rows
// of walls, up to three stacked at an end, each reaching at least as far as
// every row of the level at both ends and further at one end at least, that
// shut in no cell. Every level of a file or page that keeps its levels apart
// comes so. A run with a line longer than a board line is no one level, and
// no board is built for it. Any other
// run holds the levels of its players, however long it is: for each player in
// reading order, the rows of its room (the cells it reaches through all but
// walls) with the rows of walls right above and under it, when they make a
// board the game opens with that player alone, of at most 101 lines, below
// the level before; with them every row of the level's drawing around them:
// rows whose walls touch its own (stubs, tips, a lone "#") and the rooms they
// close off that the player cannot reach. Other rows are no level: a rule of
// walls, the rest of a level the copy begins or ends inside, another player's
// room (LevelCutter, app/clipboard_level_cutter.h). The time is linear in the
// text.
//
// Key lines. The catcher's key lines belong to the run before them, as in a
// level file, unless the text has them before its first run and none after
// its last: then each belongs to the run after it. The key lines of a run
// that stood before it go with its first level, those after it with its
// last; those of a run without a level are dropped with it.
std::string filterClipboardLevelRuns(const std::string& text, const std::function<std::string(int)>& trailer,
                                     RunRules rules = RunRules::Filter);

void cmdOpenClipboardLevel();
void cmdOpenFilteredClipboardLevels();
void cmdSaveFilteredClipboardLevels();
// The message of an output file that could not be written, with its cause
// where `error` has one (a file that cannot be read is not written over).
void showFileWriteFailure(const std::string& path, const files::FileError& error = {});
// Writes the file whole (files::writeBytesAtomic), telling a failure with its
// cause. True when the file holds the bytes.
bool writeFileOrSayWhy(const std::string& path, const std::string& bytes);

void bindClipboardCommands(int mainWindow);
