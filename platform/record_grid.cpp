/*
 * Shows a record store in a window's table view and lets the rest of the program reach it by
 * window and grid name. The table model owns the store, reads records in pages as the view asks
 * for cells, and writes an edit to the store before it touches the cached copy. The free functions
 * look the view and its model up on each call and return a neutral result when either is absent,
 * so bindGrid has to succeed first. Records and columns count from 1, Qt's rows and columns from
 * 0.
 */
#include "platform/record_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include <map>

#include "platform/qt_bridge.h"

namespace recgrid {

namespace {

constexpr int kPageRows = 64;      // records read in one pass
// At 64 records a page, at most 2048 records are held at once.
constexpr int kKeptPages = 32;     // pages kept before the cache starts again
constexpr std::size_t kShownBytes = 240;  // a cell shows the start of a long value

// The start of a value as one line: a character of two or four bytes (what
// GBK lacks, typed into a cell) is never cut, line breaks show as blanks.
QString shownText(const std::string& value) {
    // The limit is tested before each character, so the head may run a little past it: a four-byte
    // character that starts at byte 239 ends at 243.
    std::size_t end = 0;
    while (end < value.size() && end < kShownBytes) end += cp::gb18030CharLength(value, end);
    std::string head = value.substr(0, std::min(end, value.size()));
    for (char& c : head)
        if (c == '\r' || c == '\n') c = ' ';
    QString s = qtb::q(head);
    if (end < value.size()) s += QChar(0x2026);
    return s;
}

class RecordTableModel : public QAbstractTableModel {
public:
    RecordTableModel(QObject* parent, std::vector<GridColumn> columns, EditRule rule)
        : QAbstractTableModel(parent), columns_(std::move(columns)), rule_(std::move(rule)) {}

    // Runs before the view has the model, so the new count needs no reset signal.
    recstore::OpenResult open(const std::string& gamePath, const std::string& password, files::FileError* why) {
        const recstore::OpenResult r = store_.open(gamePath, password, why);
        if (r == recstore::OpenResult::Ok) count_ = store_.recordCount();
        return r;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
    // The smaller of the two counts, so a valid index fits both columns_ and the store: three
    // captions over a five-column store show three columns.
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::min<int>(static_cast<int>(columns_.size()), store_.columnCount());
    }

    // The editor gets the whole value and the cell its shortened form; an editor filled from the
    // short form would write the cut text back.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        const std::string* v = cached(index.row() + 1, index.column() + 1);
        if (!v) return {};
        return role == Qt::EditRole ? qtb::q(*v) : shownText(*v);
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return section + 1;
        return section < static_cast<int>(columns_.size()) ? qtb::q(columns_[static_cast<std::size_t>(section)].caption)
                                                            : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && columns_[static_cast<std::size_t>(index.column())].editable) f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
        const int record = index.row() + 1, column = index.column() + 1;
        const std::string text = qtb::g(value.toString());
        // Without an accept function every value passes. The refusal handler is copied into the
        // timer's lambda, so the later call needs nothing from this model.
        if (rule_.accept && !rule_.accept(record, column, text)) {
            // Told after the edit has ended, not from inside the editor's commit.
            if (auto refused = rule_.onRefused) QTimer::singleShot(0, [refused, record, column] { refused(record, column); });
            return false;
        }
        // A failed write returns before the cache changes, so the cell still shows its former
        // value.
        if (!store_.writeText(record, column, text)) return false;
        if (std::string* v = cached(record, column)) *v = text;
        emit dataChanged(index, index);
        return true;
    }

    bool removeRecord(int record) {
        if (record < 1 || record > count_) return false;
        // Qt must hear of the removal before the count changes; record 3 is row 2.
        beginRemoveRows({}, record - 1, record - 1);
        const bool ok = store_.remove(record);
        pages_.clear();  // the records behind it have moved up
        count_ = store_.recordCount();
        // Qt has no way to call off a removal once begun, so it is closed even when the store
        // refused it.
        endRemoveRows();
        if (!ok) {
            // Nothing was deleted after all: show the store as it is.
            beginResetModel();
            endResetModel();
        }
        return ok;
    }

    std::string field(int record, int column) const {
        const std::string* v = cached(record, column);
        return v ? *v : std::string();
    }

    // A page dropped from the cache and read again counts again.
    long recordsRead() const { return read_; }

private:
    // The value from the page that holds the record, read when first needed.
    std::string* cached(int record, int column) const {
        // Record 130 lies on page 2 (129 / 64), which starts at record 129, at position 1 (129 %
        // 64). The returned pointer holds until pages_ is cleared, which a later call may do, so
        // use it at once.
        if (record < 1 || record > count_ || column < 1 || column > store_.columnCount()) return nullptr;
        const int page = (record - 1) / kPageRows;
        auto it = pages_.find(page);
        if (it == pages_.end()) {
            if (static_cast<int>(pages_.size()) >= kKeptPages) pages_.clear();
            auto rows = store_.readRecords(page * kPageRows + 1, kPageRows);
            read_ += static_cast<long>(rows.size());
            it = pages_.emplace(page, std::move(rows)).first;
        }
        const std::size_t i = static_cast<std::size_t>((record - 1) % kPageRows);
        // The last page is usually short: with 130 records, page 2 holds two rows.
        if (i >= it->second.size()) return nullptr;
        auto& row = it->second[i];
        return static_cast<std::size_t>(column) <= row.size() ? &row[static_cast<std::size_t>(column - 1)] : nullptr;
    }

    // Mutable, as is the cache, because Qt asks for cells through the const data(), which may have
    // to read a page.
    mutable recstore::RecordStore store_;
    std::vector<GridColumn> columns_;
    EditRule rule_;
    int count_ = 0;
    mutable std::map<int, std::vector<std::vector<std::string>>> pages_;
    mutable long read_ = 0;
};

QTableView* viewOf(ui::WindowId w, const std::string& grid) {
    return qobject_cast<QTableView*>(qtb::findControl(w, grid));
}

// The model class has no Q_OBJECT macro, so dynamic_cast tells it from other models. Null until
// bindGrid has succeeded.
RecordTableModel* modelOf(ui::WindowId w, const std::string& grid) {
    QTableView* v = viewOf(w, grid);
    return v ? dynamic_cast<RecordTableModel*>(v->model()) : nullptr;
}

}  // namespace

recstore::OpenResult bindGrid(ui::WindowId w, const std::string& grid, const std::string& gamePath,
                              const std::string& password, const std::vector<GridColumn>& columns, EditRule rule,
                              files::FileError* why) {
    QTableView* view = viewOf(w, grid);
    if (!view) return recstore::OpenResult::Missing;
    // The view is the model's parent, so the model and its store connection go when the view is
    // destroyed.
    auto* model = new RecordTableModel(view, columns, std::move(rule));
    const recstore::OpenResult r = model->open(gamePath, password, why);
    if (r != recstore::OpenResult::Ok) {
        delete model;
        return r;
    }
    // setModel gives the view a new selection model and leaves the old one to the caller. Deleting
    // it also drops handlers set by onCursorMoved, which must be set again after a new bindGrid.
    QItemSelectionModel* old = view->selectionModel();
    view->setModel(model);
    delete old;
    view->setWordWrap(false);
    view->verticalHeader()->setDefaultSectionSize(20);
    for (int c = 0; c < model->columnCount(); ++c) view->setColumnWidth(c, columns[static_cast<std::size_t>(c)].width);
    return r;
}

void onCursorMoved(ui::WindowId w, const std::string& grid, std::function<void()> handler) {
    QTableView* view = viewOf(w, grid);
    // A view has no selection model before it has a model, so a handler given before bindGrid is
    // dropped.
    if (!view || !view->selectionModel()) return;
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [handler = std::move(handler)] { handler(); });
}

int recordCount(ui::WindowId w, const std::string& grid) {
    RecordTableModel* m = modelOf(w, grid);
    return m ? m->rowCount() : 0;
}

int cursorRecord(ui::WindowId w, const std::string& grid) {
    QTableView* view = viewOf(w, grid);
    if (!view || !modelOf(w, grid)) return 0;
    const QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void setCursorRecord(ui::WindowId w, const std::string& grid, int record) {
    QTableView* view = viewOf(w, grid);
    RecordTableModel* m = modelOf(w, grid);
    if (!view || !m) return;
    if (record < 1 || record > m->rowCount()) {
        // Clears the current index as well as the selection, so cursorRecord then gives 0. A
        // record past the end lands here too.
        view->selectionModel()->clear();
        return;
    }
    // With no current cell the column is -1, which becomes the first column.
    const int column = std::max(0, view->currentIndex().column());
    const QModelIndex i = m->index(record - 1, column);
    view->setCurrentIndex(i);
    view->scrollTo(i);
}

std::string field(ui::WindowId w, const std::string& grid, int record, int column) {
    RecordTableModel* m = modelOf(w, grid);
    return m ? m->field(record, column) : std::string();
}

bool removeRecord(ui::WindowId w, const std::string& grid, int record) {
    RecordTableModel* m = modelOf(w, grid);
    return m && m->removeRecord(record);
}

// Each successful bindGrid brings a new model, so the count starts again from 0.
long recordsRead(ui::WindowId w, const std::string& grid) {
    RecordTableModel* m = modelOf(w, grid);
    return m ? m->recordsRead() : 0;
}

}  // namespace recgrid
