// Column widths from the widest text, and size columns right-aligned by leading blanks.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "results/row_texts.h"
#include "results/string_grid.h"

namespace quarn {

// The width of a UTF-8 text as the grid shows it (pixels in the window, characters on a
// terminal).
using TextWidth = std::function<int(std::string_view text)>;

// Padding modes of PadColumnCells.
inline constexpr int kPadCentre = 1;
inline constexpr int kPadRight = 2;

// The columns whose data cells are right-aligned by leading blanks: the two sizes.
inline constexpr std::array<int, 2> kAlignedColumns = {kColSizeBytes, kColSizeMb};

// Sets every column's width to max(10, its widest text, title included) + 10.
void FitColumnWidths(StringGrid& grid, const TextWidth& width);

// Adds blanks to the texts of `column` in the data rows until each is at least as wide as the
// column's width - 10: in front (mode 2) or on both sides (mode 1); other modes add nothing.
// The result is exactly that of adding one step at a time and measuring after each.
void PadColumnCells(StringGrid& grid, int column, int mode, const TextWidth& width);

// Fits every column's width to its texts, then right-aligns the cells of kAlignedColumns: the
// look of a filled result table.
void FitAndAlignColumns(StringGrid& grid, const TextWidth& width);

// The number of characters of a UTF-8 text (bytes that are not continuation bytes): the
// width of a text on a terminal with a monospace font.
int CharacterCount(std::string_view text);

}  // namespace quarn
