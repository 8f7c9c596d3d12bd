// The result table as CSV text (RFC 4180) that spreadsheets read as data: comma separated, CRLF
// line ends, numbers and times in one fixed form, names byte for byte.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "results/string_grid.h"

namespace quarn {

// `text` as one CSV field: in double quotes, its quotes doubled, when it holds a comma, a
// double quote, CR or LF; otherwise unchanged. Bytes are kept as they are, UTF-8 or not.
std::string CsvField(std::string_view text);

// The text of cell (`col`, `row`) as exported: the data cells of the aligned columns without the
// leading blanks that right-align them in the table; other cells unchanged.
std::string_view ExportedCellText(const StringGrid& grid, int col, int row);

// The text of result table cell (`col`, `row`) as the CSV holds it, data rather than the
// screen: the titles without the sort arrows; the sizes without blanks, the size in Mb with
// "." for `decimalSeparator`; the time as YYYY-MM-DD HH:MM:SS, empty for the date error; the
// attributes without their trailing blank; names, folders and extensions as stored, with an
// apostrophe in front of one that begins with '=', '+', '-', '@', a tab or a CR, so that a
// spreadsheet never takes a file name for a formula.
std::string CsvCellText(const StringGrid& grid, int col, int row,
                        std::string_view decimalSeparator);

// Writes every row of the result table `grid`, the title row first, one CSV record a row of
// CsvCellText fields, each ended by CRLF.
void WriteGridCsv(const StringGrid& grid, std::ostream& out, std::string_view decimalSeparator);

}  // namespace quarn
