#pragma once
// The solutions of a whole collection into the solution records: a plain
// reading of the collection's levels into rows, then one transaction.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/level_text.h"
#include "app/solution_records.h"

// What the import reads of one level.
struct ImportLevel {
    std::string boardText;  // each board line followed by CR LF
    int rows = 0, cols = 0;
    bool boardCut = false;  // more board lines than a level may have
    std::string title, author, adapter;
    // At most ten, in file order: "solution:" values (with the LURD lines
    // right after the key line) and runs of bare LURD lines, each run joined.
    std::vector<std::string> solutions;
};
ImportLevel readImportLevel(std::span<const std::string> boardLines, std::span<const std::string> extraLines);

// The moves of a solution as the row keeps them: blanks dropped; empty when
// anything but the letters u d l r U D L R is left (or nothing is).
std::string importableMoves(std::string_view solution);

struct ImportSummary {
    int levels = 0;
    int added = 0;       // a new row each
    int rejected = 0;    // a new board without a solution that fits
    int duplicates = 0;  // the board has a row already, or came earlier in the file
};
struct ImportPlan {
    ImportSummary summary;
    std::vector<SolutionRow> rows;
};
// The rows that the levels of a collection add. keyStored tells whether the
// store holds a row with that key already; date goes into column 13.
ImportPlan planCollectionImport(int levelCount, const LineTable& boards, const LineTable& extras,
                                const std::function<bool(const std::string&)>& keyStored, const std::string& date);
// The same from the bytes of a collection file.
ImportPlan planCollectionImport(std::string_view collectionBytes,
                                const std::function<bool(const std::string&)>& keyStored, const std::string& date);

// "此关卡集共有3个关卡\r\n其中成功导入答案关卡1个\r\n..."
std::string importSummaryText(const ImportSummary& s);

// The menu command: imports the open collection and reopens it.
void cmdImportCollectionToDb();
