#pragma once
// The record store: one table of numbered columns in one database file,
// records numbered from 1 in the order they were appended (deleting one
// renumbers the rest). A store opened with a password is enciphered
// (SQLCipher); one without a password is a plain table file.
//
// Values are written as text or as bytes and may be read back either way;
// an empty or never written value reads as "". Column 1 is the key: it is
// indexed and always kept as text. No value ever becomes part of
// an SQL text: every value travels as a bound parameter.
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace recstore {

enum class ColumnKind { Text, Bytes };

struct Column {
    std::string name;   // GBK
    ColumnKind kind = ColumnKind::Text;
    int width = 0;      // declared width of a text column; 0 for none
};

enum class OpenResult {
    Ok,
    Missing,       // no file of that name
    Refused,       // wrong password, or not a store of ours
    NotEnciphered, // the cipher is not active although a password was given
    Unreadable,    // the file is there but cannot be read (no permission, a read error)
};

class RecordStore {
public:
    RecordStore();
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Creates an empty store with these columns at the game path, replacing
    // a file of that name. The file appears whole or not at all.
    static bool create(const std::string& gamePath, const std::string& password,
                       const std::vector<Column>& columns);

    // Opens an existing store for reading and writing. On any refusal the
    // file is left as it was and the store stays closed. A file the player
    // may not read is Unreadable, with the cause in `why`, never a wrong
    // password; one the player may read but not write opens, and its writes
    // fail (lastWriteError).
    OpenResult open(const std::string& gamePath, const std::string& password, files::FileError* why = nullptr);
    void close();
    bool isOpen() const;
    // Why the last write that failed failed, as a file error: no permission
    // to write the file, or to make its journal beside it in the folder, a
    // full disk, another program holding the file; nothing where the cause is
    // of another kind.
    files::FileError lastWriteError() const;

    int columnCount() const;
    // The number of the last record; 0 when empty or not open.
    int recordCount();
    std::string readText(int record, int column);
    std::string readBytes(int record, int column) { return readText(record, column); }
    // Appends an empty record after the last one; false when it could not.
    bool append();
    // Appends a record holding these values, column 1 first (columns beyond
    // the values stay empty). A column created as bytes gets the value as
    // bytes, every other as text. One statement: the fast way to add many
    // records inside a batch.
    bool appendRecord(const std::vector<std::string>& values);
    // Reads `count` records from `first` on (fewer at the end), every column
    // as bytes, in one pass: what a grid needs for the rows it shows.
    std::vector<std::vector<std::string>> readRecords(int first, int count);
    bool writeText(int record, int column, const std::string& value);
    bool writeBytes(int record, int column, const std::string& value);
    bool remove(int record);
    // Writes between begin and commit reach the file together or, after a
    // rollback, not at all (one record's columns, a bulk import).
    bool beginBatch();
    bool commitBatch();
    void rollbackBatch();
    // The lowest record number whose column 1 equals the text byte for byte;
    // 0 when there is none. Uses the index on column 1.
    int findFirstByKey(const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace recstore
