// The result table's columns: every fact about a column in one table (titles, design width,
// whether a title click sorts it, whether its cells are right-aligned, its quarn-find names, how
// the CSV holds it).
#pragma once

#include <array>
#include <string_view>

namespace quarn {

// Column indexes of the result grid.
enum ResultColumn : int {
  kColNumber = 0,
  kColFile,
  kColFolder,
  kColSizeBytes,
  kColSizeMb,
  kColModified,
  kColExtension,
  kColAttributes,
  kResultColumnCount
};

// How the CSV holds a column's cells (csv_export.cpp), data rather than the screen.
enum class CsvCell {
  kAsShown,        // the cell's text
  kPlainNumber,    // without the digit groups (WithoutDigitGroups)
  kIsoTime,        // YYYY-MM-DD HH:MM:SS (ParseFileTime, FormatIsoTime); empty for the error
  kWords,          // without the trailing blank of the attribute words
  kNeverAFormula,  // as stored, an apostrophe before a start a spreadsheet takes for a formula
};

// What the program knows of one column of the result table.
struct ResultColumnFacts {
  // The title as written after a search or a sort (column 0 is never rewritten), and the
  // CSV's title.
  std::string_view title;
  // The title the window starts with, before the first search.
  std::string_view designTitle;
  // The width in pixels the window starts with, before the first fit.
  int designWidth;
  // The name quarn-find's --sort takes besides the column's number; empty for the columns a
  // title click does not sort.
  std::string_view sortName;
  // The everyday names --sort also takes for the column (none ambiguous among the columns).
  std::array<std::string_view, 2> everydayNames;
  // The data cells are right-aligned by leading blanks (the two sizes).
  bool aligned;
  // What quarn-find's help calls the column among the fields of --rows.
  std::string_view rowsName;
  // How the CSV holds the column's data cells.
  CsvCell csv;
};

// The columns of the result table, by ResultColumn.
inline constexpr std::array<ResultColumnFacts, kResultColumnCount> kResultColumns = {{
    {"N", "N", 31, "", {}, false, "number", CsvCell::kAsShown},
    {"File", "File", 126, "file", {"name"}, false, "name", CsvCell::kNeverAFormula},
    {"Folder", "Folder", 148, "folder", {"dir"}, false, "folder", CsvCell::kNeverAFormula},
    {"Size, b", "Size, byte", 57, "size", {}, true, "size in bytes", CsvCell::kPlainNumber},
    {"Size, Mb", "Size, Mb", 59, "", {}, true, "size in Mb", CsvCell::kPlainNumber},
    {"Modified",
     "Modifed ",
     109,
     "modified",
     {"time", "date"},
     false,
     "modification time",
     CsvCell::kIsoTime},
    {"Extention",
     "Extention",
     64,
     "ext",
     {"extension"},
     false,
     "extension",
     CsvCell::kNeverAFormula},
    {"Attributes", "Attributes", 64, "attr", {"attributes"}, false, "attributes", CsvCell::kWords},
}};

// True for the columns a title click sorts: 1, 2, 3, 5, 6 and 7.
constexpr bool IsSortableColumn(int column) {
  return column >= 0 && column < kResultColumnCount &&
         !kResultColumns[static_cast<std::size_t>(column)].sortName.empty();
}

// True for the columns whose data cells are right-aligned by leading blanks: the two sizes.
constexpr bool IsAlignedColumn(int column) {
  return column >= 0 && column < kResultColumnCount &&
         kResultColumns[static_cast<std::size_t>(column)].aligned;
}

}  // namespace quarn
