#include "platform/grid.h"

#include <QTableWidget>

#include <algorithm>

#include "platform/qt_bridge.h"

namespace ui {

void setGridCells(WindowId w, const std::string& name, const std::vector<std::string>& columnCaptions,
                  const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& rowCaptions) {
    auto* t = qobject_cast<QTableWidget*>(qtb::findControl(w, name));
    if (!t) return;
    std::size_t cols = columnCaptions.size();
    for (const auto& row : rows) cols = std::max(cols, row.size());
    t->clear();
    t->setRowCount(static_cast<int>(rows.size()));
    t->setColumnCount(static_cast<int>(cols));
    QStringList captions;
    for (const std::string& c : columnCaptions) captions << qtb::q(c);
    t->setHorizontalHeaderLabels(captions);
    if (!rowCaptions.empty()) {
        QStringList rowLabels;
        for (const std::string& c : rowCaptions) rowLabels << qtb::q(c);
        t->setVerticalHeaderLabels(rowLabels);
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty()) {
                auto* item = new QTableWidgetItem(qtb::q(rows[r][c]));
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                t->setItem(static_cast<int>(r), static_cast<int>(c), item);
            }
}

std::vector<std::vector<std::string>> gridCells(WindowId w, const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    auto* t = qobject_cast<QTableWidget*>(qtb::findControl(w, name));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* item = t->item(r, c);
            row.push_back(item ? qtb::g(item->text()) : std::string());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> gridRowCaptions(WindowId w, const std::string& name) {
    std::vector<std::string> captions;
    auto* t = qobject_cast<QTableWidget*>(qtb::findControl(w, name));
    if (!t) return captions;
    for (int r = 0; r < t->rowCount(); ++r) {
        const QTableWidgetItem* item = t->verticalHeaderItem(r);
        captions.push_back(item ? qtb::g(item->text()) : std::to_string(r + 1));
    }
    return captions;
}

}  // namespace ui
