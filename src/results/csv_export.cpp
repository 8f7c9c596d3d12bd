// The result table as CSV text.
#include "results/csv_export.h"

#include <optional>

#include "results/result_columns.h"
#include "results/row_texts.h"
#include "search/platform.h"
#include "search/walk.h"

namespace quarn {
namespace {

// `text` with an apostrophe in front when a spreadsheet would read it as a formula.
std::string NeverAFormula(std::string_view text) {
  // An apostrophe of the name's own gets one too: "'=x" and "=x" stay apart.
  constexpr std::string_view kFormulaStarts = "=+-@\t\r'";
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

}  // namespace

std::string CsvField(std::string_view text, char fieldSeparator) {
  // LibreOffice Calc's import dialog splits at commas, semicolons and tabs alike by default.
  if (text.find_first_of(",;\t\"\r\n") == std::string_view::npos &&
      text.find(fieldSeparator) == std::string_view::npos) {
    return std::string(text);
  }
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

std::string_view ExportedCellText(const StringGrid& grid, int col, int row, std::string& scratch) {
  std::string_view text = grid.CellText(col, row, scratch);
  if (row >= grid.FixedRows() && IsAlignedColumn(col)) {
    const std::size_t first = text.find_first_not_of(' ');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
  }
  return text;
}

std::string CsvCellText(const StringGrid& grid, int col, int row, const Separators& shown) {
  const bool known = col >= 0 && col < kResultColumnCount;
  if (row < grid.FixedRows()) {
    return std::string(known ? kResultColumns[col].title : grid.Cell(col, row));
  }
  std::string scratch;
  const std::string_view text = ExportedCellText(grid, col, row, scratch);
  switch (known ? kResultColumns[col].csv : CsvCell::kAsShown) {
    case CsvCell::kAsShown:
      return std::string(text);
    case CsvCell::kPlainNumber:
      return WithoutDigitGroups(text);
    case CsvCell::kIsoTime: {
      const std::optional<LocalDateTime> time = ParseFileTime(text, shown.time);
      return time ? FormatIsoTime(*time) : std::string();
    }
    case CsvCell::kWords:
      return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
    case CsvCell::kNeverAFormula:
      return NeverAFormula(text);
  }
  return std::string(text);
}

bool WriteGridCsv(const StringGrid& grid, const Separators& shown, const CsvForm& form,
                  const std::function<bool(std::string_view)>& write) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::string text = form.byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      if (col > 0) text.push_back(form.fieldSeparator);
      text += CsvField(CsvCellText(grid, col, row, shown), form.fieldSeparator);
    }
    text += "\r\n";
    if (text.size() >= kPiece) {
      if (!write(text)) return false;
      text.clear();
    }
  }
  return text.empty() || write(text);
}

std::string SuggestedCsvFileName(std::string_view baseFolder, std::string_view date) {
  std::string_view folder = TrimControlChars(baseFolder);
  const std::string_view separators = kPathPartSeparators;
  while (!folder.empty() && separators.find(folder.back()) != std::string_view::npos) {
    folder.remove_suffix(1);
  }
  const std::size_t cut = folder.find_last_of(separators);
  std::string_view name = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
  if (name.empty() || name == "." || name == "..") name = "Found files";
  return std::string(name) + " " + std::string(date) + ".csv";
}

}  // namespace quarn
