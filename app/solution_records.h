#pragma once
// The solution record store "qvtxz.edb": one row per solved level, found by
// the digest of the level's board lines.
#include <array>
#include <string>
#include <vector>

#include "platform/record_store.h"

// The 13 columns of a solution record.
enum RecordColumn : int {
    recKey = 1,
    recBoard = 2,
    recBestMoves = 3,
    recBestPushes = 4,
    recBestMovesLurd = 5,
    recBestPushesLurd = 6,
    recFirstLurd = 7,
    recAuthor = 8,
    recAdapter = 9,
    recSource = 10,
    recRows = 11,
    recCols = 12,
    recDate = 13,
};
const std::vector<recstore::Column>& solutionRecordColumns();

// The board lines of a level of the open collection exactly as stored, each
// followed by CR LF.
std::string boardText(int level);
// MD5 of the BoardText bytes as 32 lowercase hex digits.
std::string recordKey(const std::string& boardText);
// "230/78".
std::string movesPushesText(int moves, int pushes);
// The number before / after the first "/" (a text that is no number reads 0).
long movesOf(const std::string& movesPushes);
long pushesOf(const std::string& movesPushes);
// Today's local date as "%d年%d月%d日".
std::string recordDateText();

// Writes an empty solution database (enciphered with the password setting).
bool createRecordsDb(const std::string& path);
// Opens the solution database with the password setting. A refused file
// (wrong password, not a database) gets a message and is left untouched; so
// does a file the player may not read, told as such with its cause.
bool openRecordsDb(const std::string& path);
// Why the database's last write failed, as a line of a message
// ("原因：没有写入权限"); empty where the cause is unknown.
std::string recordsWriteFailureCause();

// Looks the current level up by its record key and fills levelRecordKey,
// levelRecordFound, levelRecordNo, recordStatusText, bestMovesRecord,
// bestPushesRecord and firstSolutionText.
void lookUpLevelRecord();

// The first solve of the current level: appends its row (columns 3 and 4
// moves "/" pushes, 5 and 6 empty, 7 the solution) and sets the record
// fields, firstSolutionText included. False when the store refused the append; nothing is changed then.
bool addLevelRecord(int moves, int pushes, const std::string& solution);

// One row of the store, column c at [c] (1..13).
struct SolutionRow {
    std::array<std::string, 13> fields;
    std::string& operator[](int column) { return fields.at(static_cast<std::size_t>(column - 1)); }
    const std::string& operator[](int column) const { return fields.at(static_cast<std::size_t>(column - 1)); }
};
// A first solve's row: counts in 3 and 4, the solution in 7, 5 and 6 empty.
SolutionRow newSolutionRow(const std::string& key, const std::string& boardText, int moves, int pushes,
                           const std::string& solution, int rows, int cols, const std::string& date);

// The record number of the first row with this key; 0 without one or
// without an open store.
int findSolutionRow(const std::string& key);
// Appends the rows in one transaction: all of them reach the file, or none
// (false then).
bool appendSolutionRows(const std::vector<SolutionRow>& rows);

// A later solve: replaces columns 3 and 5 when the moves are fewer, 4 and 6
// when the pushes are fewer. Written to the row that holds the level's key
// now (rows renumber when the database window deletes one). Returns 1 moves,
// 2 pushes, 3 both, 0 nothing; -1 when no row holds the key any more
// (levelRecordFound is then 0 and nothing was written); kImprovementRefused
// when the store refused a better count (a full disk): that pair keeps its
// old record, a pair already written stays.
inline constexpr int kImprovementRefused = -2;
int improveLevelRecord(int moves, int pushes, const std::string& solution);

// A column of the current level's row, found by its key now; "" without one.
std::string levelRecordColumn(int column);
