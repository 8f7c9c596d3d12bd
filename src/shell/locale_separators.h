// The user's decimal, time and list separators, read once at program start.
#pragma once

#include <string>
#include <string_view>

#include "results/csv_export.h"
#include "results/file_facts.h"

namespace quarn {

// Owns the separator texts that Separators views point into.
struct LocaleSeparators {
  std::string decimal = ".";
  std::string time = ":";
  // What separates the items of a list, such as the fields of a CSV (Windows' list separator;
  // Linux locales have none).
  std::string list = ",";
  // Views for the formatting code; valid while this object lives.
  Separators View() const { return Separators{decimal, time}; }
};

// Reads LC_NUMERIC's decimal point and LC_TIME's time separator from the environment's locale
// (Windows: the user locale's decimal, time and list separators).
LocaleSeparators ReadLocaleSeparators();

// The CSV form that the user's spreadsheet opens right by a double click. Linux: comma-separated
// UTF-8 without a byte-order mark (LibreOffice Calc's import splits at commas and reads the
// locale's decimal separator, inside quotes as outside). Windows: the list separator of
// `separators` (Excel splits at it; a comma where it is not one byte) and a byte-order mark
// (without one Excel reads the file in the ANSI code page).
CsvForm SpreadsheetCsvForm(const LocaleSeparators& separators);

// The text between hours and minutes of a strftime time format (e.g. "%H.%M.%S" gives ".");
// ":" when the format shows no such separator. `amPmFormat` stands in for "%r".
std::string TimeSeparatorFromFormat(std::string_view timeFormat,
                                    std::string_view amPmFormat = "%I:%M:%S %p");

}  // namespace quarn
