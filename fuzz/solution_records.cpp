// Solution records read back from the database: a row of any bytes is
// written to a record store, read back unchanged, and goes through what the
// game makes of a stored row (the moves and pushes counts, the record's level
// file, the notations of its answers, the grid edit check, the import of its
// answer). The collection import plans the rows of any collection bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/solution_records.h"
#include "platform/files.h"
#include "scratch.h"
#include "platform/record_store.h"
#include "records/collection_import.h"
#include "records/level_database.h"
#include "records/move_notations.h"

namespace {
recstore::RecordStore* store = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    files::setRunDirNative(fuzz_game::scratchFolder());
    const std::string path = files::runDir() + "\\records.edb";
    // Without a password: the same table, without the cipher's key stretching.
    if (!recstore::RecordStore::create(path, "", solutionRecordColumns())) std::abort();
    store = new recstore::RecordStore;
    if (store->open(path, "") != recstore::OpenResult::Ok) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Fields separated by the byte 0x1F; the key is never empty.
    SolutionRow row;
    std::size_t from = 0;
    for (int column = 1; column <= 13 && from <= bytes.size(); ++column) {
        std::size_t end = bytes.find('\x1f', from);
        if (end == std::string::npos) end = bytes.size();
        row[column] = bytes.substr(from, end - from);
        from = end + 1;
    }
    if (row[1].empty()) row[1] = "k";
    if (!store->appendRecord(std::vector<std::string>(row.fields.begin(), row.fields.end()))) std::abort();
    const int r = store->recordCount();
    const auto back = store->readRecords(r, 1);
    if (back.size() != 1 || back[0].size() != 13) std::abort();
    SolutionRow read;
    for (int column = 1; column <= 13; ++column) {
        read[column] = back[0][static_cast<std::size_t>(column - 1)];
        if (read[column] != row[column]) std::abort();
    }
    if (store->findFirstByKey(read[1]) == 0) std::abort();
    if (!store->remove(r)) std::abort();

    (void)movesOf(read[3]);
    (void)pushesOf(read[4]);
    (void)exportedRecordText(read);
    for (int column : {5, 6, 7}) {
        (void)arrowText(read[column]);
        (void)chineseDirectionText(read[column]);
        (void)numpadText(read[column]);
        (void)runLengthText(read[column]);
        (void)importableMoves(read[column]);
    }
    (void)gridEditAccepted(read[8]);

    const ImportPlan plan = planCollectionImport(bytes, [](const std::string& key) { return key.size() % 2 == 0; },
                                                 "2026-12-14");
    for (const SolutionRow& planned : plan.rows)
        if (planned[1].empty()) std::abort();
    (void)importSummaryText(plan.summary);
    return 0;
}
