// The Windows user locale's decimal, time and list separators.
#include <windows.h>

#include "shell/locale_separators.h"
#include "shell/wide_text.h"

namespace quarn {
namespace {

// One item of the user's default locale; empty when unreadable.
std::string LocaleItem(LCTYPE item) {
  wchar_t text[LOCALE_NAME_MAX_LENGTH] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, LOCALE_NAME_MAX_LENGTH);
  return length > 1 ? Utf8FromWide(std::wstring_view(text, static_cast<std::size_t>(length - 1)))
                    : std::string();
}

}  // namespace

LocaleSeparators ReadLocaleSeparators() {
  LocaleSeparators separators;
  if (std::string decimal = LocaleItem(LOCALE_SDECIMAL); !decimal.empty()) {
    separators.decimal = decimal;
  }
  if (std::string time = LocaleItem(LOCALE_STIME); !time.empty()) separators.time = time;
  if (std::string list = LocaleItem(LOCALE_SLIST); !list.empty()) separators.list = list;
  return separators;
}

CsvForm SpreadsheetCsvForm(const LocaleSeparators& separators) {
  // A separator that is not one byte, or one that a field's quoting needs, falls back to ",".
  const std::string& list = separators.list;
  const bool usable = list.size() == 1 && list != "\"" && list != "\r" && list != "\n";
  return CsvForm{usable ? list.front() : ',', true};
}

}  // namespace quarn
