// Column widths from the widest text, and size columns right-aligned by leading blanks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/row_texts.h"
#include "results/string_grid.h"

namespace quarn {

// The width of a UTF-8 text as the grid shows it (pixels in the window, characters on a
// terminal).
using TextWidth = std::function<int(std::string_view text)>;

// A width that may decline to measure a text (nullopt), e.g. one that only the window's thread
// can measure; TextWidth measures it later.
using PartialTextWidth = std::function<std::optional<int>(std::string_view text)>;

// The widest text of each column, measured row by row as the rows are made (a text shared with
// the row above is not measured again, nor a folder measured before), so that fitting the
// widths later costs nothing more.
class ColumnWidest {
 public:
  // Nothing measured yet, for a grid of `columnCount` columns.
  explicit ColumnWidest(int columnCount);
  // Measures the texts of data row `row` of `grid`; the texts `width` declines are kept for Fit.
  void MeasureRow(const StringGrid& grid, int row, const PartialTextWidth& width);
  // Measures `text`, the cell of column `col` in grid row `row`; kept for Fit when `width`
  // declines it.
  void MeasureText(int col, int row, std::string_view text, const PartialTextWidth& width);
  // Measures `text`, the text of folder `folder` (of the grid's folder table) in column `col`
  // of grid row `row`, unless that folder was measured before.
  void MeasureFolder(int col, int row, std::uint32_t folder, std::string_view text,
                     const PartialTextWidth& width);
  // Sets every column's width to max(10, its widest text, title included) + 10; `width`
  // measures the titles and the texts declined before.
  void Fit(StringGrid& grid, const TextWidth& width) const;
  // The width Fit would give column `col` from the texts measured so far, the title and the
  // declined texts left out.
  int WidthSoFar(int col) const;

 private:
  // True the first time `folder` is seen, which marks it seen.
  bool FirstSight(std::uint32_t folder);

  std::vector<int> widest_;
  std::vector<std::pair<int, int>> declined_;  // (column, row)
  std::vector<bool> measuredFolders_;          // by folder index
  std::string scratch_;                        // a folder's text, made to be measured
};

// Padding modes of PadColumnCells.
inline constexpr int kPadCentre = 1;
inline constexpr int kPadRight = 2;

// The widest text of each column of the data rows of `grid`, every text measured by `width`.
ColumnWidest MeasureColumns(const StringGrid& grid, const TextWidth& width);

// Sets every column's width to max(10, its widest text, title included) + 10.
void FitColumnWidths(StringGrid& grid, const TextWidth& width);

// Adds blanks to the texts of `column` in the data rows until each is at least as wide as the
// column's width - 10: in front (mode 2) or on both sides (mode 1); other modes add nothing.
// The result is exactly that of adding one step at a time and measuring after each.
void PadColumnCells(StringGrid& grid, int column, int mode, const TextWidth& width);

// Right-aligns the cells of the aligned columns (IsAlignedColumn) to their column's width by
// leading blanks.
void AlignSizeColumns(StringGrid& grid, const TextWidth& width);

// Fits every column's width to the widest texts `widest` measured (`width` measures the titles
// and the texts it declined), then right-aligns the cells of the aligned columns: the look of a
// filled result table.
void FitAndAlignColumns(StringGrid& grid, const ColumnWidest& widest, const TextWidth& width);

// FitAndAlignColumns with every text of the grid measured by `width`.
void FitAndAlignColumns(StringGrid& grid, const TextWidth& width);

// The number of characters of a UTF-8 text (bytes that are not continuation bytes): the
// width of a text on a terminal with a monospace font.
int CharacterCount(std::string_view text);

}  // namespace quarn
