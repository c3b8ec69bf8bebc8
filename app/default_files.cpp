#include "app/default_files.h"

#include "app/globals.h"
#include "app/settings.h"
#include "app/solution_records.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"

namespace {

void writeMissingResource(const std::string& name, const char* resource) {
    const std::string path = files::runDir() + "\\" + name;
    if (files::fileExists(path)) return;
    if (auto bytes = res::bytes(resource)) files::writeBytesAtomic(path, *bytes);
}

// The folders of the run directory that the game reads and writes into.
constexpr const char* kRunFolders[] = {"save", "Author", "Generator", "txz", "music", "skin", "back",
                                       "xsb",  "box",    "slc",       "xml", "map",   "user", "tools", "bmp"};
constexpr int kMusicTunes = 8;

}  // namespace

void writeMissingDefaultFiles() {
    auto& a = G().app;
    const std::string run = files::runDir();
    for (const char* folder : kRunFolders) {
        const std::string path = run + "\\" + folder;
        if (!files::dirExists(path)) files::makeFolder(path);
    }
    if (!files::fileExists(run + "\\qvtxz.ski")) files::writeBytesAtomic(run + "\\qvtxz.ski", defaultSettingsText());

    // An existing database is never written over, whatever else is missing:
    // it holds every record the player has. A new one is opened at once, so
    // the very first run records its solves too.
    const std::string db = run + "\\qvtxz.edb";
    if (!files::fileExists(db) && createRecordsDb(db) && !a.recordsDbOpen) a.recordsDbOpen = openRecordsDb(db) ? 1 : 0;

    writeMissingResource("qv.bmp", "defaults/qv.bmp");
    writeMissingResource("bj.jpg", "defaults/bj.jpg");
    writeMissingResource("qv.txz", "defaults/qv.txz");
    writeMissingResource("logo.jpg", "defaults/logo.jpg");
    for (int i = 1; i <= kMusicTunes; ++i) {
        const std::string name = "music" + std::to_string(i) + ".mid";
        writeMissingResource("music\\" + name, ("music/" + name).c_str());
    }
}

const std::vector<recstore::Column>& convertDbColumns() {
    using recstore::ColumnKind;
    static const std::vector<recstore::Column> cols = {
        {gbk("关卡数据"), ColumnKind::Bytes, 0}, {gbk("横向宽度"), ColumnKind::Text, 2},
        {gbk("纵向高度"), ColumnKind::Text, 2},  {gbk("箱子总数"), ColumnKind::Text, 3},
        {gbk("作者名称"), ColumnKind::Text, 100}, {gbk("改编作者"), ColumnKind::Text, 100},
        {gbk("关卡标题"), ColumnKind::Text, 50}, {gbk("创建时间"), ColumnKind::Text, 22},
    };
    return cols;
}

bool writeEmptyConvertDb(recstore::RecordStore& store) {
    const std::string path = convertDbPath();
    // The table open now stays open, as it is, until the new one is there.
    return recstore::RecordStore::create(path, "", convertDbColumns()) &&
           store.open(path, "") == recstore::OpenResult::Ok;
}

std::string convertDbPath() { return files::runDir() + "\\" + gbk("转换数据库.edb"); }
