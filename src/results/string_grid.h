// A grid of UTF-8 text cells, the model behind the result table; no GUI of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Cells addressed by (column, row); row 0 is the title row.
class StringGrid {
 public:
  // A grid of `columnCount` columns and one (title) row.
  explicit StringGrid(int columnCount);

  // Number of columns.
  int ColCount() const { return colCount_; }
  // Number of rows, the title row included.
  int RowCount() const { return rowCount_; }
  // Sets the number of rows; new rows are empty, cut rows are dropped.
  void SetRowCount(int rowCount);
  // Number of fixed (title) rows.
  int FixedRows() const { return 1; }

  // The text of a cell; empty for a cell outside the grid.
  const std::string& Cell(int col, int row) const;
  // Sets the text of a cell inside the grid; ignored outside it.
  void SetCell(int col, int row, std::string text);

  // Width of a column in pixels.
  int ColWidth(int col) const { return colWidths_[col]; }
  // Sets the width of a column in pixels.
  void SetColWidth(int col, int width) { colWidths_[col] = width; }

  // The current (focused) row; 0 when none.
  int CurrentRow() const { return currentRow_; }
  // Sets the current row.
  void SetCurrentRow(int row) { currentRow_ = row; }

 private:
  int colCount_;
  int rowCount_ = 1;
  int currentRow_ = 0;
  std::vector<int> colWidths_;
  std::vector<std::string> cells_;  // row-major, rowCount_ * colCount_
};

}  // namespace quarn
