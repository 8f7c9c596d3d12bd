// The Windows user locale's decimal and time separators.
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
  return separators;
}

}  // namespace quarn
