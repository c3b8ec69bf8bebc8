/*
 * Fills a QTableView with rows of text and reads back what it shows. setGridCells wraps the shared
 * rows in a fresh model, parented to the view, and swaps it in for the old one. The readers,
 * gridCells and gridRowCaptions, ask whatever model the view holds, so they get the same texts as
 * the screen. A control that is missing or of another class makes the setter do nothing and the
 * readers return an empty list.
 */
#include "platform/grid.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/qt_bridge.h"

namespace ui {
namespace {

// The rows as a table model: read-only, each text made when it is asked for.
class GridModel : public QAbstractTableModel {
public:
    GridModel(std::shared_ptr<const GridRows> rows, QStringList captions, std::vector<std::size_t> rowNumbers,
              QObject* parent)
        : QAbstractTableModel(parent),
          rows_(std::move(rows)),
          captions_(std::move(captions)),
          rowNumbers_(std::move(rowNumbers)) {
        // The grid is as wide as its longest row or its captions, whichever is more: 2 captions
        // over rows of 1 and 3 cells give 3 columns.
        std::size_t columns = static_cast<std::size_t>(captions_.size());
        for (const auto& row : *rows_) columns = std::max(columns, row.size());
        columns_ = static_cast<int>(std::min<std::size_t>(columns, std::numeric_limits<int>::max()));
        rowCount_ = static_cast<int>(std::min<std::size_t>(rows_->size(), std::numeric_limits<int>::max()));
    }

    // A valid parent is a cell, and cells have no children in a flat table.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rowCount_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : columns_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::vector<std::string>& row = (*rows_)[static_cast<std::size_t>(index.row())];
        const auto c = static_cast<std::size_t>(index.column());
        // Rows may be shorter than the grid is wide; the missing cells are blank and read back as
        // empty strings.
        if (c >= row.size() || row[c].empty()) return {};
        return qtb::q(row[c]);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        // Columns beyond the captions show their number counted from 1: with 2 captions, section 2
        // shows "3".
        if (orientation == Qt::Horizontal)
            return section < captions_.size() ? captions_[section] : QString::number(section + 1);
        const auto r = static_cast<std::size_t>(section);
        return r < rowNumbers_.size() ? QString::number(rowNumbers_[r]) : QString::number(section + 1);
    }

private:
    std::shared_ptr<const GridRows> rows_;
    QStringList captions_;
    std::vector<std::size_t> rowNumbers_;
    // Counted once in the constructor; data() indexes rows_ unchecked on the strength of them, so
    // the rows must not shrink.
    int columns_ = 0, rowCount_ = 0;
};

QTableView* gridView(WindowId w, const std::string& name) {
    return qobject_cast<QTableView*>(qtb::findControl(w, name));
}

}  // namespace

void setGridCells(WindowId w, const std::string& name, const std::vector<std::string>& columnCaptions,
                  std::shared_ptr<const GridRows> rows, std::vector<std::size_t> rowNumbers) {
    QTableView* view = gridView(w, name);
    if (!view) return;
    // The model's constructor dereferences the pointer, so null becomes an empty table.
    if (!rows) rows = std::make_shared<const GridRows>();
    QStringList captions;
    for (const std::string& c : columnCaptions) captions << qtb::q(c);
    // Both are fetched before setModel, which gives the view a new selection model.
    QAbstractItemModel* oldModel = view->model();
    QItemSelectionModel* oldSelection = view->selectionModel();
    view->setModel(new GridModel(std::move(rows), std::move(captions), std::move(rowNumbers), view));
    // The view owns neither what it showed before nor its selection of it.
    delete oldSelection;
    // Only a model parented to the view is deleted; one owned elsewhere stays with its owner.
    if (oldModel && oldModel->parent() == view) delete oldModel;
}

std::vector<std::vector<std::string>> gridCells(WindowId w, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    QTableView* view = gridView(w, name);
    if (!view || !view->model()) return rows;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        std::vector<std::string> row;
        // Goes through the model, so short rows come back padded to columnCount().
        for (int c = 0; c < m->columnCount(); ++c) row.push_back(qtb::g(m->index(r, c).data().toString()));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> gridRowCaptions(WindowId w, const std::string& name) {
    std::vector<std::string> captions;
    QTableView* view = gridView(w, name);
    if (!view || !view->model()) return captions;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) captions.push_back(qtb::g(m->headerData(r, Qt::Vertical).toString()));
    return captions;
}

}  // namespace ui
