// A read-only Qt table model over the result StringGrid: row 0 of the grid is the header.
#pragma once

#include <QAbstractTableModel>

#include "results/string_grid.h"

namespace quarn {

// Shows the data rows of a StringGrid (rows 1..) and its title row as the horizontal header.
// Cells are read from the grid on demand, never copied.
class StringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  StringGridModel(StringGrid& grid, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Call before the grid's rows change wholesale.
  void BeginGridChange() { beginResetModel(); }
  // Call after the grid's rows changed wholesale.
  void EndGridChange() { endResetModel(); }
  // Call after the title row changed.
  void TitlesChanged();

 private:
  StringGrid& grid_;
};

}  // namespace quarn
