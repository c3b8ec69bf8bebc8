/*
 * Keeps each solved level's best move and push counts with their solutions in a keyed store, and
 * mirrors the current level's row in the shared app state. The level's lines become one text, the
 * digest of that text is the key, and the key leads to a record number, where 0 means no row.
 * lookUpLevelRecord has to run first for a level, because adding and improving use the key it
 * leaves in levelRecordKey. Record numbers can shift, so later reads and writes search by key
 * again instead of using the remembered number.
 */
#include "app/solution_records.h"

#include <cstdlib>
#include <ctime>

#include "app/globals.h"
#include "app/player_message.h"
#include "app/settings.h"
#include "platform/codepage.h"
#include "platform/digest.h"
#include "platform/ui.h"

using recstore::Column;
using recstore::ColumnKind;

const std::vector<Column>& solutionRecordColumns() {
    // The order must match RecordColumn, whose values count from 1: the entry at index 10 is
    // recRows = 11. The 32 on the key column is the length of an MD5 in hex digits.
    static const std::vector<Column> cols = {
        {"recKey", ColumnKind::Text, 32},      {"recBoard", ColumnKind::Bytes},
        {"recBestMoves", ColumnKind::Text},    {"recBestPushes", ColumnKind::Text},
        {"recBestMovesLurd", ColumnKind::Bytes}, {"recBestPushesLurd", ColumnKind::Bytes},
        {"recFirstLurd", ColumnKind::Bytes},   {"recAuthor", ColumnKind::Text},
        {"recAdapter", ColumnKind::Text},      {"recSource", ColumnKind::Text},
        {"recRows", ColumnKind::Text},         {"recCols", ColumnKind::Text},
        {"recDate", ColumnKind::Text},
    };
    return cols;
}

std::string boardText(int level) {
    const auto& a = G().app;
    std::string text;
    // Levels count from 1; a number outside the collection gives an empty text.
    if (level < 1 || level > a.levelLines.rows()) return text;
    for (const std::string_view line : a.levelLines.lineViews(level)) {
        // The board ends at the first empty line, so nothing stored after it affects the key.
        if (line.empty()) break;
        text += line;
        // The line ends are part of the digested bytes. With other line ends the same board would
        // get another key, and its stored row would no longer be found.
        text += "\r\n";
    }
    return text;
}

std::string recordKey(const std::string& boardText) { return digest::md5Hex(boardText); }

std::string movesPushesText(int moves, int pushes) { return std::to_string(moves) + "/" + std::to_string(pushes); }

namespace {

// strtol stops at the first character that is no digit and gives 0 when there is no number to
// read.
long leadingNumber(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

void showRefusedDbMessage() {
    ui::messageBox(gbk("解答记录数据库\"qvtxz.edb\"无法打开：密码不符，或文件不是本程序的数据库。\r\n"
                       "数据库文件保持原样，本次运行不记录解答。"),
                   gbk("数据库打开失败"), ui::Icon::Error);
}

// A database the player may not read is no wrong password: the message
// names the file and the cause.
void showUnreadableDbMessage(const std::string& path, const files::FileError& why) {
    ui::messageBox(gbk("解答记录数据库无法读取：\r\n") + files::displayPath(path) + "\r\n" + causeLine(why) +
                       gbk("\r\n数据库文件保持原样，本次运行不记录解答。"),
                   gbk("数据库打开失败"), ui::Icon::Error);
}

// Dereferences the pointer unchecked, so the store object must exist before openRecordsDb is
// called, not just once a file is open.
recstore::RecordStore& db() { return *G().app.recordsDb; }

// Takes the counts from the store, not from the caller's numbers, so the app state shows what the
// row really holds, even after a refused write.
void readBackBest(int r) {
    auto& a = G().app;
    a.bestMovesRecord = db().readText(r, recBestMoves);
    a.bestPushesRecord = db().readText(r, recBestPushes);
}

}  // namespace

// Without a slash, find gives npos and substr keeps the whole text, so "230" reads as 230 moves.
long movesOf(const std::string& mp) { return leadingNumber(mp.substr(0, mp.find('/'))); }

long pushesOf(const std::string& mp) {
    std::size_t slash = mp.find('/');
    return slash == std::string::npos ? 0 : leadingNumber(mp.substr(slash + 1));
}

std::string recordDateText() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become 2026 and month 1. Month and
    // day are not padded with zeros.
    return std::to_string(tm.tm_year + 1900) + gbk("年") + std::to_string(tm.tm_mon + 1) + gbk("月") +
           std::to_string(tm.tm_mday) + gbk("日");
}

bool createRecordsDb(const std::string& path) {
    return recstore::RecordStore::create(path, databasePassword(), solutionRecordColumns());
}

// Only reports the outcome; the caller has to set recordsDbOpen from it, or the lookups and
// appends here treat the store as closed.
bool openRecordsDb(const std::string& path) {
    files::FileError why;
    switch (db().open(path, databasePassword(), &why)) {
    case recstore::OpenResult::Ok:
        return true;
    // A missing file is reported by the return value alone, without a message.
    case recstore::OpenResult::Missing:
        return false;
    case recstore::OpenResult::Refused:
    case recstore::OpenResult::NotEnciphered:
        showRefusedDbMessage();
        return false;
    case recstore::OpenResult::Unreadable:
        showUnreadableDbMessage(path, why);
        return false;
    }
    return false;
}

std::string recordsWriteFailureCause() { return causeLine(db().lastWriteError()); }

void lookUpLevelRecord() {
    auto& a = G().app;
    // The found flag, counts and status are reset before the early returns, so a level without a
    // row does not show the counts of the level before it.
    a.levelRecordFound = 0;
    // The key is set even when no store is open.
    a.levelRecordKey = recordKey(boardText(a.currentLevel));
    a.bestMovesRecord.clear();
    a.bestPushesRecord.clear();
    a.recordStatusText = gbk("Pellow手无解");
    if (!a.recordsDbOpen) return;
    // The index gives the lowest record number with the key: the row a scan
    // from record 1 would stop at.
    int r = db().findFirstByKey(a.levelRecordKey);
    if (r == 0) return;
    a.recordStatusText = gbk("Pellow手有解");
    a.levelRecordFound = 1;
    readBackBest(r);
    a.firstSolutionText = db().readBytes(r, recFirstLurd);
    a.levelRecordNo = r;
}

SolutionRow newSolutionRow(const std::string& key, const std::string& boardText, int moves, int pushes,
                           const std::string& solution, int rows, int cols, const std::string& date) {
    SolutionRow row;
    // A first solve is the best in both moves and pushes, so both count columns start with the
    // same pair.
    const std::string mp = movesPushesText(moves, pushes);
    row[recKey] = key;
    row[recBoard] = boardText;
    row[recBestMoves] = mp;
    row[recBestPushes] = mp;
    row[recFirstLurd] = solution;
    row[recRows] = std::to_string(rows);
    row[recCols] = std::to_string(cols);
    row[recDate] = date;
    return row;
}

int findSolutionRow(const std::string& key) { return G().app.recordsDbOpen ? db().findFirstByKey(key) : 0; }

// Keys are not compared with the stored ones here. Of two rows with the same key, lookups would
// reach only the lower-numbered one, so callers check with findSolutionRow first.
bool appendSolutionRows(const std::vector<SolutionRow>& rows) {
    if (!G().app.recordsDbOpen || !db().beginBatch()) return false;
    // Rows reach the file whole or not at all: a half-written row would
    // stand for its level with missing counts.
    for (const SolutionRow& row : rows)
        if (!db().appendRecord({row.fields.begin(), row.fields.end()})) {
            // Also takes back the rows of this batch that were already appended.
            db().rollbackBatch();
            return false;
        }
    return db().commitBatch();
}

bool addLevelRecord(int moves, int pushes, const std::string& solution) {
    auto& a = G().app;
    const SolutionRow row = newSolutionRow(a.levelRecordKey, boardText(a.currentLevel), moves, pushes, solution,
                                           a.boardRows, a.boardCols, recordDateText());
    // Leaves before any app state is touched, so a refused append changes nothing on screen
    // either.
    if (!appendSolutionRows({row})) return false;
    // Appending puts the row last and records count from 1, so the record count is its number.
    const int r = db().recordCount();
    a.levelRecordFound = 1;
    a.levelRecordNo = r;
    readBackBest(r);
    // The solution windows show it at once, not a previous level's answer.
    a.firstSolutionText = solution;
    return true;
}

int improveLevelRecord(int moves, int pushes, const std::string& solution) {
    auto& a = G().app;
    const int r = a.recordsDbOpen ? db().findFirstByKey(a.levelRecordKey) : 0;
    if (r == 0) {
        a.levelRecordFound = 0;
        return -1;
    }
    a.levelRecordNo = r;
    // Each count column holds a full pair from its own solution, so the best moves come from the
    // first half of one and the best pushes from the second half of the other. With "230/78" in
    // both, a solve of 220/80 replaces only the moves pair and returns 1.
    const long best = movesOf(db().readText(r, recBestMoves));
    const long bestPush = pushesOf(db().readText(r, recBestPushes));
    const std::string mp = movesPushesText(moves, pushes);
    // Counts and solution are written together, so the counts always
    // describe the stored solution.
    auto writePair = [&](int countsColumn, int lurdColumn) {
        // Each pair has a batch of its own, so a refused pushes pair does not undo a moves pair
        // already committed.
        if (!db().beginBatch()) return false;
        // If the counts go in but the solution is refused, the rollback below restores the old
        // counts too.
        if (db().writeText(r, countsColumn, mp) && db().writeBytes(r, lurdColumn, solution)) return db().commitBatch();
        db().rollbackBatch();
        return false;
    };
    int improved = 0;
    bool refused = false;
    // A count of 0 (an imported "0/0") is no answer at all: any real solution beats it.
    if (moves < best || best <= 0) {
        if (writePair(recBestMoves, recBestMovesLurd)) improved += 1;
        else refused = true;
    }
    if (pushes < bestPush || bestPush <= 0) {
        if (writePair(recBestPushes, recBestPushesLurd)) improved += 2;
        else refused = true;
    }
    readBackBest(r);
    // A refusal outranks a success: the result is kImprovementRefused even when the other pair was
    // written.
    return refused ? kImprovementRefused : improved;
}

std::string levelRecordColumn(int column) {
    const auto& a = G().app;
    if (!a.recordsDbOpen || !a.levelRecordFound) return {};
    const int r = db().findFirstByKey(a.levelRecordKey);
    return r ? db().readBytes(r, column) : std::string();
}
