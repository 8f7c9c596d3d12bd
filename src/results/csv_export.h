// The result table as CSV text (RFC 4180) that the user's spreadsheet opens as data by a double
// click: the field separator and byte-order mark it expects, CRLF line ends, numbers with the
// locale's decimal separator, times in one fixed form, names byte for byte.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "results/file_facts.h"
#include "results/string_grid.h"

namespace quarn {

// How the CSV is written for the spreadsheet that opens it (the platform's choice, from the
// user's locale: shell/locale_separators.h).
struct CsvForm {
  // Between the fields of a record.
  char fieldSeparator = ',';
  // The file starts with the UTF-8 byte-order mark (EF BB BF).
  bool byteOrderMark = false;
};

// `text` as one CSV field: in double quotes, its quotes doubled, when it holds `fieldSeparator`,
// a comma, a semicolon, a tab, a double quote, CR or LF (an import that splits at any of the
// usual separators still keeps it whole); otherwise unchanged. Bytes are kept as they are, UTF-8
// or not.
std::string CsvField(std::string_view text, char fieldSeparator = ',');

// The text of cell (`col`, `row`) as exported: the data cells of the aligned columns without the
// leading blanks that right-align them in the table; other cells unchanged. A folder cell's
// text is made in `scratch`: valid until the next change or the next use of `scratch`.
std::string_view ExportedCellText(const StringGrid& grid, int col, int row, std::string& scratch);

// The text of result table cell (`col`, `row`) as the CSV holds it, data rather than the
// screen, by its column's `csv` in kResultColumns: the titles without the sort arrows; the
// sizes without their digit groups (the size in Mb keeps the locale's decimal separator, which
// the spreadsheet reads in the same locale); the time, shown with the separators `shown`, as
// YYYY-MM-DD HH:MM:SS, empty for the date error; the attributes without their trailing blank;
// names, folders and extensions as stored, with an apostrophe in front of one that begins with
// '=', '+', '-', '@', a tab, a CR or an apostrophe, so that a spreadsheet never takes a file
// name for a formula and no two names export alike.
std::string CsvCellText(const StringGrid& grid, int col, int row, const Separators& shown);

// The file name offered for the CSV of a search of `baseFolder` on `date` (YYYY-MM-DD): the
// base folder's own name, a blank, the date and ".csv", e.g. "Documents 2026-12-16.csv";
// "Found files" in place of a name for a base without one (a root, the working folder).
std::string SuggestedCsvFileName(std::string_view baseFolder, std::string_view date);

// Writes the result table `grid`, its cells shown with `shown`, in `form`: the byte-order mark
// if the form has one, then every row, the title row first, one record a row of CsvCellText
// fields, each ended by CRLF. The text goes to `write` in pieces of about 64 KiB; when `write`
// returns false, writing stops and so does this, returning false.
bool WriteGridCsv(const StringGrid& grid, const Separators& shown, const CsvForm& form,
                  const std::function<bool(std::string_view)>& write);

}  // namespace quarn
