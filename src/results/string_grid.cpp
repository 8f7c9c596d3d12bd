// A grid of UTF-8 text cells, the model behind the result table.
#include "results/string_grid.h"

#include <algorithm>
#include <cstddef>

namespace quarn {
namespace {

// Width of a column until the window sets its own.
constexpr int kDefaultColWidth = 64;

}  // namespace

StringGrid::StringGrid(int columnCount)
    : colCount_(std::max(columnCount, 0)),
      colWidths_(static_cast<std::size_t>(colCount_), kDefaultColWidth),
      cells_(static_cast<std::size_t>(colCount_)) {}

void StringGrid::SetRowCount(int rowCount) {
  rowCount_ = std::max(rowCount, 0);
  // Row-major storage: resizing keeps the cells of the rows that remain.
  cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
  if (currentRow_ >= rowCount_) currentRow_ = 0;
}

const std::string& StringGrid::Cell(int col, int row) const {
  static const std::string kEmpty;
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return kEmpty;
  return cells_[static_cast<std::size_t>(row) * colCount_ + col];
}

void StringGrid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_) return;
  cells_[static_cast<std::size_t>(row) * colCount_ + col] = std::move(text);
}

}  // namespace quarn
