// The result table as CSV text (RFC 4180): comma separated, CRLF line ends, cell bytes as stored.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "results/string_grid.h"

namespace quarn {

// `text` as one CSV field: in double quotes, its quotes doubled, when it holds a comma, a
// double quote, CR or LF; otherwise unchanged. Bytes are kept as they are, UTF-8 or not.
std::string CsvField(std::string_view text);

// The text of cell (`col`, `row`) as exported: the data cells of kAlignedColumns without the
// leading blanks that right-align them in the table; other cells unchanged.
std::string_view ExportedCellText(const StringGrid& grid, int col, int row);

// Writes every row of `grid`, the title row first, one CSV record a row, each ended by CRLF.
void WriteGridCsv(const StringGrid& grid, std::ostream& out);

}  // namespace quarn
