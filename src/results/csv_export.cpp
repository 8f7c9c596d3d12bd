// The result table as CSV text.
#include "results/csv_export.h"

#include <algorithm>

#include "results/column_fitting.h"
#include "results/column_sort.h"
#include "results/row_texts.h"

namespace quarn {
namespace {

// `text` without its blanks (the digit groups of the sizes).
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// `number` with its first `decimalSeparator` replaced by ".".
std::string WithPointDecimal(std::string number, std::string_view decimalSeparator) {
  const std::size_t at =
      decimalSeparator.empty() ? std::string::npos : number.find(decimalSeparator);
  if (at != std::string::npos) number.replace(at, decimalSeparator.size(), ".");
  return number;
}

// The time text "YYYY.MM.DD HH:MM:SS" (the time separator the locale's, of any length) as
// "YYYY-MM-DD HH:MM:SS"; empty for the date error or any other text.
std::string IsoTime(std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (text == kTimeErrorText || blank == std::string_view::npos) return {};
  std::string date(text.substr(0, blank));
  for (std::size_t i = 1; i < date.size(); ++i) {  // a sign of the year stays
    if (date[i] == '.') date[i] = '-';
  }
  const std::string_view time = text.substr(blank + 1);
  if (time.size() < 6 || (time.size() - 6) % 2 != 0) return {};
  const std::size_t separator = (time.size() - 6) / 2;
  std::string out = date + ' ';
  out.append(time.substr(0, 2)).append(":");
  out.append(time.substr(2 + separator, 2)).append(":");
  out.append(time.substr(4 + 2 * separator, 2));
  return out;
}

// `text` with an apostrophe in front when a spreadsheet would read it as a formula.
std::string NeverAFormula(std::string_view text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

}  // namespace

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
  if (row >= grid.FixedRows() && IsAlignedColumn(col)) {
    const std::size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  }
  return text;
}

std::string CsvCellText(const StringGrid& grid, int col, int row,
                        std::string_view decimalSeparator) {
  if (row < grid.FixedRows()) {
    return std::string(col >= 0 && col < kResultColumnCount ? kResultColumns[col].title
                                                            : grid.Cell(col, row));
  }
  const std::string_view text = ExportedCellText(grid, col, row);
  switch (col) {
    case kColSizeBytes:
      return WithoutBlanks(text);
    case kColSizeMb:
      return WithPointDecimal(WithoutBlanks(text), decimalSeparator);
    case kColModified:
      return IsoTime(text);
    case kColAttributes:
      return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
    case kColFile:
    case kColFolder:
    case kColExtension:
      return NeverAFormula(text);
    default:
      return std::string(text);
  }
}

void WriteGridCsv(const StringGrid& grid, std::ostream& out, std::string_view decimalSeparator) {
  std::string line;
  for (int row = 0; row < grid.RowCount(); ++row) {
    line.clear();
    for (int col = 0; col < grid.ColCount(); ++col) {
      if (col > 0) line.push_back(',');
      line += CsvField(CsvCellText(grid, col, row, decimalSeparator));
    }
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

}  // namespace quarn
