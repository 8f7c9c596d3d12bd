// The result table as CSV text.
#include "results/csv_export.h"

#include <algorithm>

#include "results/column_fitting.h"

namespace quarn {

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field;
  field.reserve(text.size() + 2);
  field.push_back('"');
  for (const char c : text) {
    if (c == '"') field.push_back('"');
    field.push_back(c);
  }
  field.push_back('"');
  return field;
}

std::string_view ExportedCellText(const StringGrid& grid, int col, int row) {
  std::string_view text = grid.Cell(col, row);
  if (row >= grid.FixedRows() && std::ranges::find(kAlignedColumns, col) != kAlignedColumns.end()) {
    const std::size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  }
  return text;
}

void WriteGridCsv(const StringGrid& grid, std::ostream& out) {
  std::string line;
  for (int row = 0; row < grid.RowCount(); ++row) {
    line.clear();
    for (int col = 0; col < grid.ColCount(); ++col) {
      if (col > 0) line.push_back(',');
      line += CsvField(ExportedCellText(grid, col, row));
    }
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace quarn
