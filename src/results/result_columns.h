// The result table's columns: every fact about a column in one table (titles, design width,
// whether a title click sorts it, whether its cells are right-aligned, its quarn-find name).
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
};

// The columns of the result table, by ResultColumn.
inline constexpr std::array<ResultColumnFacts, kResultColumnCount> kResultColumns = {{
    {"N", "N", 31, "", {}, false},
    {"File", "File", 126, "file", {"name"}, false},
    {"Folder", "Folder", 148, "folder", {"dir"}, false},
    {"Size, b", "Size, byte", 57, "size", {}, true},
    {"Size, Mb", "Size, Mb", 59, "", {}, true},
    {"Modified", "Modifed ", 109, "modified", {"time", "date"}, false},
    {"Extention", "Extention", 64, "ext", {"extension"}, false},
    {"Attributes", "Attributes", 64, "attr", {"attributes"}, false},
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
