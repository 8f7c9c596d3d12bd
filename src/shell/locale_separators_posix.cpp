#include <langinfo.h>
#include <locale.h>

#include "shell/locale_separators.h"

namespace quarn {

namespace {

// Reads one item of the environment's locale for `categoryMask`; empty when unreadable.
std::string LocaleItem(int categoryMask, nl_item item) {
  locale_t locale = newlocale(categoryMask, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return {};
  const char* text = nl_langinfo_l(item, locale);
  std::string value = text != nullptr ? text : "";
  freelocale(locale);
  return value;
}

}  // namespace

LocaleSeparators ReadLocaleSeparators() {
  LocaleSeparators separators;
  std::string decimal = LocaleItem(LC_NUMERIC_MASK, RADIXCHAR);
  if (!decimal.empty()) separators.decimal = decimal;
  const std::string timeFormat = LocaleItem(LC_TIME_MASK, T_FMT);
  std::string amPmFormat = LocaleItem(LC_TIME_MASK, T_FMT_AMPM);
  if (amPmFormat.empty()) amPmFormat = "%I:%M:%S %p";
  separators.time = TimeSeparatorFromFormat(timeFormat, amPmFormat);
  return separators;
}

CsvForm SpreadsheetCsvForm(const LocaleSeparators& /*separators*/) {
  return CsvForm{',', false};
}

}  // namespace quarn
