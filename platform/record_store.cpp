#define SQLITE_HAS_CODEC 1
#include "platform/record_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/codepage.h"
#include "platform/files.h"

namespace recstore {

namespace {

constexpr const char* kTable = "records";
constexpr const char* kKeyIndex = "records_key";

// Column names are our own constants, never outside text; quoting them still
// keeps a name with a quote from changing the statement.
std::string quoteIdent(const std::string& utf8) {
    std::string q = "\"";
    for (char c : utf8) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(sqlite3* db, const std::string& sql) { reset(db, sql); }
    ~Stmt() { sqlite3_finalize(s); }
    void reset(sqlite3* db, const std::string& sql) {
        sqlite3_finalize(s);
        s = nullptr;
        if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    }
    // The statement ready for a new run: prepared once, reset and unbound.
    sqlite3_stmt* reuse(sqlite3* db, const std::string& sql) {
        if (!s) reset(db, sql);
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        return s;
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A result code of the library as the file error that caused it; nothing
// for a cause that is no file's. The system's error number where the library
// kept one (the journal's folder that refused it, a read error).
files::FileError fileErrorOf(int code, int systemErrno, bool reading) {
    switch (code & 0xff) {
    case SQLITE_READONLY: return {EACCES, false};
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return {systemErrno ? systemErrno : EACCES, reading};
    case SQLITE_FULL: return {ENOSPC, false};
    case SQLITE_IOERR: return {systemErrno ? systemErrno : EIO, reading};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {EBUSY, reading};
    default: return {};
    }
}

// Another connection (a second game on the same run directory, the database
// window's own) may hold the file's write lock for a moment: a write waits
// this long for it before it fails.
constexpr int kLockWaitMs = 10000;

// The library must be SQLCipher: a plain SQLite would ignore the key and
// write the records in clear.
bool cipherActive(sqlite3* db) {
    Stmt st(db, "PRAGMA cipher_version");
    return st && sqlite3_step(st.s) == SQLITE_ROW && sqlite3_column_text(st.s, 0) != nullptr;
}

bool applyKey(sqlite3* db, const std::string& password) {
    if (password.empty()) return true;
    // The C call takes the key as bytes: no SQL text is made from it.
    return sqlite3_key(db, password.data(), static_cast<int>(password.size())) == SQLITE_OK;
}

}  // namespace

struct RecordStore::Impl {
    sqlite3* db = nullptr;
    std::vector<std::string> columnNames;  // UTF-8, as in the table
    std::vector<bool> blobColumns;         // declared as bytes
    // rowid of record i at [i - 1]; record numbers follow rowid order.
    std::vector<sqlite3_int64> rowids;
    bool rowidsValid = false;
    sqlite3_int64 dataVersion = -1;
    std::map<int, sqlite3_stmt*> updates;  // column -> prepared UPDATE
    Stmt versionQuery, keyQuery, insertRow, readPage;
    files::FileError writeError;  // of the last write that failed

    // The write's outcome: a failure keeps its cause before a rollback
    // replaces the library's last result.
    bool wrote(bool ok) {
        if (!ok && db) writeError = fileErrorOf(sqlite3_extended_errcode(db), sqlite3_system_errno(db), false);
        return ok;
    }

    ~Impl() { closeDb(); }

    void closeDb() {
        for (auto& [c, s] : updates) sqlite3_finalize(s);
        updates.clear();
        for (Stmt* st : {&versionQuery, &keyQuery, &insertRow, &readPage}) st->reset(nullptr, "");
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        columnNames.clear();
        blobColumns.clear();
        rowids.clear();
        rowidsValid = false;
    }

    // Another connection (the database window's own) may have changed the
    // table since we last numbered the records.
    void refreshNumbering() {
        sqlite3_stmt* v = versionQuery.reuse(db, "PRAGMA data_version");
        sqlite3_int64 now = (v && sqlite3_step(v) == SQLITE_ROW) ? sqlite3_column_int64(v, 0) : -2;
        if (v) sqlite3_reset(v);
        if (rowidsValid && now == dataVersion) return;
        dataVersion = now;
        rowids.clear();
        // The key index is far smaller than the table with its long values;
        // reading the rowids from it and sorting them is the cheaper pass.
        Stmt st(db, std::string("SELECT rowid FROM ") + kTable + " INDEXED BY " + kKeyIndex);
        if (!st) st.reset(db, std::string("SELECT rowid FROM ") + kTable);
        while (st && sqlite3_step(st.s) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(st.s, 0));
        std::sort(rowids.begin(), rowids.end());
        rowidsValid = true;
    }

    sqlite3_int64 rowidOf(int record) {
        refreshNumbering();
        if (record < 1 || record > static_cast<int>(rowids.size())) return 0;
        return rowids[record - 1];
    }

    bool write(int record, int column, const std::string& value, bool asBytes) {
        if (!db || column < 1 || column > static_cast<int>(columnNames.size())) return false;
        sqlite3_int64 rowid = rowidOf(record);
        if (rowid == 0) return false;
        sqlite3_stmt*& st = updates[column];
        if (!st) {
            std::string sql = std::string("UPDATE ") + kTable + " SET " + quoteIdent(columnNames[column - 1]) +
                              " = ?1 WHERE rowid = ?2";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
        }
        sqlite3_reset(st);
        // A non-null pointer also for an empty value: empty, not NULL.
        const char* p = value.data() ? value.data() : "";
        if (asBytes && column != 1)
            sqlite3_bind_blob(st, 1, p, static_cast<int>(value.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(st, 1, p, static_cast<int>(value.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, rowid);
        bool ok = wrote(sqlite3_step(st) == SQLITE_DONE);
        sqlite3_clear_bindings(st);
        sqlite3_reset(st);
        return ok;
    }
};

RecordStore::RecordStore() : d(std::make_unique<Impl>()) {}
RecordStore::~RecordStore() = default;

bool RecordStore::create(const std::string& gamePath, const std::string& password, const std::vector<Column>& columns) {
    if (columns.empty()) return false;
    // Built in a temporary file of its own, then renamed over the target.
    files::AtomicWrite write(gamePath);
    if (!write.begin()) return false;
    const std::string& temp = write.temporaryPath();

    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok && !password.empty()) ok = cipherActive(db) && applyKey(db, password);
    if (ok) {
        std::string sql = std::string("CREATE TABLE ") + kTable + " (";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            if (i) sql += ", ";
            sql += quoteIdent(cp::gbkToUtf8(c.name));
            if (c.kind == ColumnKind::Bytes)
                sql += " BLOB";
            else
                sql += c.width > 0 ? " TEXT(" + std::to_string(c.width) + ")" : std::string(" TEXT");
        }
        sql += ")";
        std::string index = std::string("CREATE INDEX ") + kKeyIndex + " ON " + kTable + " (" +
                            quoteIdent(cp::gbkToUtf8(columns[0].name)) + ")";
        ok = exec(db, "BEGIN") && exec(db, sql.c_str()) && exec(db, index.c_str()) && exec(db, "COMMIT");
    }
    if (db) sqlite3_close_v2(db);
    return ok && write.commit();
}

OpenResult RecordStore::open(const std::string& gamePath, const std::string& password, files::FileError* why) {
    close();
    // Whether the file is there and may be read is asked before the library
    // opens it: the library tells a file it may not open as it tells one
    // that is no database. Asked without opening it: closing a descriptor of
    // the file would let go of the locks another connection of this process
    // holds on it.
    auto unreadable = [&](files::FileError cause) {
        if (why) *why = cause;
        return OpenResult::Unreadable;
    };
    // The library writes the file in place, and follows links: it is given
    // the file's real path, which holds no link another user made.
    files::FileError walked;
    const std::string native = files::realPath(gamePath, &walked);
    if (native.empty()) return walked.missing() ? OpenResult::Missing : unreadable(walked);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        const files::FileError error{errno};
        return error.missing() ? OpenResult::Missing : unreadable(error);
    }
    if (!S_ISREG(st.st_mode)) return unreadable({files::FileError::kNotRegular});
    if (const files::FileError refused = files::readRefusal(gamePath)) return unreadable(refused);
    sqlite3* db = nullptr;
    // No CREATE flag: a file that vanished in between is not made anew.
    if (const int code = sqlite3_open_v2(native.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); code != SQLITE_OK) {
        const files::FileError cause = fileErrorOf(code, db ? sqlite3_system_errno(db) : 0, true);
        sqlite3_close_v2(db);
        if (cause && !cause.missing()) return unreadable(cause);
        return cause.missing() ? OpenResult::Missing : OpenResult::Refused;
    }
    sqlite3_busy_timeout(db, kLockWaitMs);
    if (!password.empty() && !cipherActive(db)) {
        sqlite3_close_v2(db);
        return OpenResult::NotEnciphered;
    }
    // Only reads until the key has proved right, so a refused file is left
    // exactly as it was.
    std::vector<std::string> names;
    std::vector<bool> blobs;
    bool ok = applyKey(db, password);
    if (ok) {
        Stmt st(db, std::string("PRAGMA table_info(") + kTable + ")");
        while (st && sqlite3_step(st.s) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1)));
            const unsigned char* type = sqlite3_column_text(st.s, 2);
            blobs.push_back(type && std::string(reinterpret_cast<const char*>(type)) == "BLOB");
        }
        ok = st && !names.empty();
    }
    if (ok) {
        std::string index = std::string("CREATE INDEX IF NOT EXISTS ") + kKeyIndex + " ON " + kTable + " (" +
                            quoteIdent(names[0]) + ")";
        ok = exec(db, index.c_str());
    }
    if (!ok) {
        // A read that failed is no wrong password.
        const int code = sqlite3_extended_errcode(db);
        const files::FileError cause =
            (code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_PERM
                ? fileErrorOf(code, sqlite3_system_errno(db), true)
                : files::FileError{};
        sqlite3_close_v2(db);
        return cause ? unreadable(cause) : OpenResult::Refused;
    }
    d->db = db;
    d->writeError = {};
    d->columnNames = std::move(names);
    d->blobColumns = std::move(blobs);
    d->rowidsValid = false;
    return OpenResult::Ok;
}

void RecordStore::close() { d->closeDb(); }
bool RecordStore::isOpen() const { return d->db != nullptr; }
files::FileError RecordStore::lastWriteError() const { return d->writeError; }
int RecordStore::columnCount() const { return static_cast<int>(d->columnNames.size()); }

int RecordStore::recordCount() {
    if (!d->db) return 0;
    d->refreshNumbering();
    return static_cast<int>(d->rowids.size());
}

std::string RecordStore::readText(int record, int column) {
    if (!d->db || column < 1 || column > columnCount()) return {};
    sqlite3_int64 rowid = d->rowidOf(record);
    if (rowid == 0) return {};
    Stmt st(d->db, std::string("SELECT ") + quoteIdent(d->columnNames[column - 1]) + " FROM " + kTable +
                       " WHERE rowid = ?1");
    if (!st) return {};
    sqlite3_bind_int64(st.s, 1, rowid);
    if (sqlite3_step(st.s) != SQLITE_ROW) return {};
    const void* p = sqlite3_column_blob(st.s, 0);
    int n = sqlite3_column_bytes(st.s, 0);
    return p ? std::string(static_cast<const char*>(p), n) : std::string();
}

bool RecordStore::append() {
    if (!d->db) return false;
    d->refreshNumbering();
    std::string sql = std::string("INSERT INTO ") + kTable + " DEFAULT VALUES";
    if (!d->wrote(exec(d->db, sql.c_str()))) return false;
    d->rowids.push_back(sqlite3_last_insert_rowid(d->db));
    return true;
}

bool RecordStore::appendRecord(const std::vector<std::string>& values) {
    if (!d->db) return false;
    d->refreshNumbering();
    const int n = columnCount();
    std::string sql = std::string("INSERT INTO ") + kTable + " VALUES (";
    for (int c = 1; c <= n; ++c) sql += (c > 1 ? ", ?" : "?") + std::to_string(c);
    sqlite3_stmt* st = d->insertRow.reuse(d->db, sql + ")");
    if (!st) return false;
    for (int c = 1; c <= n; ++c) {
        const std::string& v = c <= static_cast<int>(values.size()) ? values[static_cast<std::size_t>(c - 1)] : std::string();
        const char* p = v.data() ? v.data() : "";
        if (c != 1 && d->blobColumns[static_cast<std::size_t>(c - 1)])
            sqlite3_bind_blob(st, c, p, static_cast<int>(v.size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(st, c, p, static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    const bool ok = d->wrote(sqlite3_step(st) == SQLITE_DONE);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (ok) d->rowids.push_back(sqlite3_last_insert_rowid(d->db));
    return ok;
}

std::vector<std::vector<std::string>> RecordStore::readRecords(int first, int count) {
    std::vector<std::vector<std::string>> out;
    if (!d->db || count <= 0) return out;
    const sqlite3_int64 from = d->rowidOf(first);
    if (from == 0) return out;
    std::string sql = "SELECT ";
    for (int c = 1; c <= columnCount(); ++c) sql += (c > 1 ? ", " : "") + quoteIdent(d->columnNames[static_cast<std::size_t>(c - 1)]);
    sql += std::string(" FROM ") + kTable + " WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2";
    sqlite3_stmt* st = d->readPage.reuse(d->db, sql);
    if (!st) return out;
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int(st, 2, count);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row(static_cast<std::size_t>(columnCount()));
        for (int c = 0; c < columnCount(); ++c) {
            const void* p = sqlite3_column_blob(st, c);
            const int n = sqlite3_column_bytes(st, c);
            if (p) row[static_cast<std::size_t>(c)].assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
        }
        out.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return out;
}

bool RecordStore::writeText(int record, int column, const std::string& value) { return d->write(record, column, value, false); }
bool RecordStore::writeBytes(int record, int column, const std::string& value) { return d->write(record, column, value, true); }

bool RecordStore::remove(int record) {
    if (!d->db) return false;
    sqlite3_int64 rowid = d->rowidOf(record);
    if (rowid == 0) return false;
    Stmt st(d->db, std::string("DELETE FROM ") + kTable + " WHERE rowid = ?1");
    if (!st) return false;
    sqlite3_bind_int64(st.s, 1, rowid);
    if (!d->wrote(sqlite3_step(st.s) == SQLITE_DONE)) return false;
    d->rowids.erase(d->rowids.begin() + (record - 1));
    return true;
}

int RecordStore::findFirstByKey(const std::string& key) {
    if (!d->db) return 0;
    d->refreshNumbering();
    // Keys are written as text; the index gives the lowest rowid of a key,
    // which is the lowest record number.
    sqlite3_stmt* st = d->keyQuery.reuse(d->db, std::string("SELECT rowid FROM ") + kTable + " WHERE " +
                                                     quoteIdent(d->columnNames[0]) + " = ?1 ORDER BY rowid LIMIT 1");
    if (!st) return 0;
    sqlite3_bind_text(st, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    const sqlite3_int64 rowid = found ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (!found) return 0;
    auto it = std::lower_bound(d->rowids.begin(), d->rowids.end(), rowid);
    if (it == d->rowids.end() || *it != rowid) return 0;
    return static_cast<int>(it - d->rowids.begin()) + 1;
}

// The write lock is taken at the start: a batch that first reads and then
// writes would otherwise meet another connection's write with no wait.
bool RecordStore::beginBatch() { return d->db && d->wrote(exec(d->db, "BEGIN IMMEDIATE")); }
bool RecordStore::commitBatch() {
    if (!d->db) return false;
    if (d->wrote(exec(d->db, "COMMIT"))) return true;
    rollbackBatch();
    return false;
}

void RecordStore::rollbackBatch() {
    if (!d->db) return;
    exec(d->db, "ROLLBACK");
    d->rowidsValid = false;  // appended records are gone again
}

}  // namespace recstore
