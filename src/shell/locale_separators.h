// The user's decimal and time separators, read once at program start.
#pragma once

#include <string>
#include <string_view>

#include "results/file_facts.h"

namespace quarn {

// Owns the separator texts that Separators views point into.
struct LocaleSeparators {
  std::string decimal = ".";
  std::string time = ":";
  // Views for the formatting code; valid while this object lives.
  Separators View() const { return Separators{decimal, time}; }
};

// Reads LC_NUMERIC's decimal point and LC_TIME's time separator from the environment's locale.
LocaleSeparators ReadLocaleSeparators();

// The text between hours and minutes of a strftime time format (e.g. "%H.%M.%S" gives ".");
// ":" when the format shows no such separator. `amPmFormat` stands in for "%r".
std::string TimeSeparatorFromFormat(std::string_view timeFormat,
                                    std::string_view amPmFormat = "%I:%M:%S %p");

}  // namespace quarn
