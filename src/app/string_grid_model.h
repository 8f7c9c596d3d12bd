// A read-only Qt table model over the result StringGrid: row 0 of the grid is the header.
#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <string>
#include <string_view>

#include "results/string_grid.h"

namespace quarn {

// The most bytes of a cell text the view is given to paint: more than any column shows on any
// screen. The view lays out the whole text it is given at every repaint, and a folder
// thousands of levels deep is a megabyte; sorting, copying and saving use the whole text (a
// folder cell's is made no further than this for painting).
inline constexpr std::size_t kPaintedCellBytes = 4096;

// Shows the data rows of a StringGrid (rows 1..) and its title row as the horizontal header.
// Cells are read from the grid on demand, never copied.
class StringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  StringGridModel(StringGrid& grid, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // The cell text (cut to kPaintedCellBytes and ended by "\u2026" when longer) for the display
  // role, the whole text for the tooltip role; nothing for other roles.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The formats a drag of rows carries: file URIs and the paths as text.
  QStringList mimeTypes() const override;
  // The rows of `indexes` (each once, in row order) as "text/uri-list" (file URIs, bytes
  // percent-encoded) and as text, the full paths one a line.
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

  // The full path of grid row `row`: its Folder and File cells, as bytes, made absolute
  // against the working folder.
  std::string FullPath(int row) const;

  // Call before the grid's rows change wholesale.
  void BeginGridChange() { beginResetModel(); }
  // Call after the grid's rows changed wholesale.
  void EndGridChange() { endResetModel(); }
  // Call before `count` rows are added at the grid's end.
  void BeginAppendRows(int count) {
    beginInsertRows(QModelIndex(), rowCount(), rowCount() + count - 1);
  }
  // Call after the rows announced by BeginAppendRows were added.
  void EndAppendRows() { endInsertRows(); }
  // Call after texts of the data rows changed in place.
  void CellsChanged();
  // Call after the title row changed.
  void TitlesChanged();

 private:
  // FullPath against the given working folder, read once for many rows.
  std::string FullPath(int row, std::string_view workingFolder) const;

  StringGrid& grid_;
};

}  // namespace quarn
