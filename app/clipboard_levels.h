#pragma once
// Levels that arrive without a file dialog: clipboard text opened as it is,
// text copied from web pages filtered down to its levels, dropped files.
#include <functional>
#include <string>
#include <string_view>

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
    // The clipboard filters: a run still open at the end of the text is
    // written too.
    Filter,
    // The web-level catcher: a key line ("Title:", "Author:", ...) ends a run
    // too and is kept with its level, written after the trailer; a run still
    // open at the end of the text, or ended there only by headings and empty
    // lines, is written only when it is a closed level the game can load.
    Catcher,
};

// The levels in a copied text, each followed by the trailer line trailer(N)
// for the N-th level written; every line ends in CR LF.
//
// Runs. A line with "#" and two bytes other than half- and full-width spaces
// either joins the current run, when it is a level line, or ends it. A line
// with words but no "#" (a heading) ends the run. An empty line (or one of
// blanks) ends a run whose rows stood one under the other; a run whose rows
// each came after one empty line (a page with a paragraph per row) ends at
// two empty lines in a row instead, and reads so only while its rows keep
// coming one empty line apart: a row right under the one before leaves the
// rows before that one as a run of their own (a "#" rule above levels) and
// starts a run of the two, whose rows stand one under the other. A run takes
// at most 5000 rows; one that has more is dropped whole.
//
// Levels. A run with more than one player ("@" or "+") is cut into
// consecutive pieces, each a board the game opens (closed, with a box) with
// exactly one player and of at most 100 lines, each cut as early as the
// pieces after it allow; every piece is a level, even one of fewer than 4
// lines. A run that cannot be cut so is one level, as is a run with one
// player or none: written when it has 4 to 100 lines and a line ended it,
// or at the end of the text as the rules say.
//
// Key lines. The catcher's key lines belong to the run before them, as in a
// level file, unless the text has them before its first run and none after
// its last: then each belongs to the run after it. The key lines of a run cut
// into levels that stood before it go with its first level, those after it
// with its last.
std::string filterClipboardLevelRuns(const std::string& text, const std::function<std::string(int)>& trailer,
                                     RunRules rules = RunRules::Filter);

void cmdOpenClipboardLevel();
void cmdOpenFilteredClipboardLevels();
void cmdSaveFilteredClipboardLevels();
// The message of an output file that could not be written.
void showFileWriteFailure(const std::string& path);

void bindClipboardCommands(int mainWindow);
