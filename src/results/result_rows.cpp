// Filling the result grid from the found paths.
#include "results/result_rows.h"

#include <cstddef>

namespace quarn {
namespace {

// Writes the eight cells of grid row `row` for `path`.
void WriteRow(StringGrid& grid, int row, std::string_view path, const RowFacts& rowFacts,
              const Separators& separators) {
  std::array<std::string, kResultColumnCount> cells = MakeRowCells(row, path, rowFacts, separators);
  for (int col = 0; col < kResultColumnCount; ++col) grid.SetCell(col, row, std::move(cells[col]));
}

}  // namespace

int FillRows(StringGrid& grid, const std::vector<std::string>& foundFiles, FileFactsSource& facts,
             const Separators& separators, const RowFilter& filter) {
  // Sized once for the most rows it can get, cut once at the end.
  grid.SetRowCount(static_cast<int>(foundFiles.size()) + 1);
  int nextRow = 1;
  for (std::size_t i = 0; i < foundFiles.size(); ++i) {
    const std::string& path = foundFiles[i];
    const RowFacts rowFacts = MakeRowFacts(path, facts.Read(path), separators);
    if (!filter) {
      WriteRow(grid, static_cast<int>(i) + 1, path, rowFacts, separators);
      ++nextRow;
    } else if (filter(rowFacts)) {
      WriteRow(grid, nextRow, path, rowFacts, separators);
      ++nextRow;
    }
  }
  grid.SetRowCount(nextRow);
  return nextRow - 1;
}

std::string CountLabelText(std::size_t foundCount, int rowsWritten) {
  return std::to_string(foundCount) + "            in grid: " + std::to_string(rowsWritten);
}

}  // namespace quarn
