// Fuzzes ToLocalDateTime and FormatFileTime with any 64-bit seconds and nanoseconds: no
// sanitizer report, and either "cannot be read" or a time of the form "yyyy.mm.dd hh:mm:ss"
// with a year of 1 to 9999, which ParseFileTime reads back to the same fields. In UTC the date and
// time must be exactly those of the instant (rounded down to its second) by a plain calendar
// reckoning, and readable whenever that year lies in 1..9999; in other zones the fields lie in
// range and within 26 hours of UTC. Input: 8 bytes of seconds, 8 of nanoseconds, a zone byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>

#include "results/row_texts.h"
#include "shell/linux_file_facts.h"

namespace {

constexpr const char* kZones[] = {"UTC", "Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe",
                                  "Pacific/Kiritimati"};

// Days since 1970-01-01 of a civil date (H. Hinnant's days_from_civil).
__int128 DaysFromCivil(__int128 y, int m, int d) {
  y -= m <= 2;
  const __int128 era = (y >= 0 ? y : y - 399) / 400;
  const __int128 yoe = y - era * 400;
  const __int128 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const __int128 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The civil year of a day count since 1970-01-01 (H. Hinnant's civil_from_days).
__int128 YearOfDays(__int128 z) {
  z += 719468;
  const __int128 era = (z >= 0 ? z : z - 146096) / 146097;
  const __int128 doe = z - era * 146097;
  const __int128 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const __int128 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const __int128 mp = (5 * doy + 2) / 153;
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return yoe + era * 400 + (m <= 2);
}

__int128 FloorDiv(__int128 a, __int128 b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

[[noreturn]] void Fail(const char* what, std::int64_t s, std::int64_t ns, const char* zone,
                       const std::string& text) {
  std::fprintf(stderr, "%s: %lld s %lld ns in %s gave \"%s\"\n", what, static_cast<long long>(s),
               static_cast<long long>(ns), zone, text.c_str());
  std::abort();
}

// True when `text` reads "yyyy.mm.dd hh:mm:ss".
bool HasTheForm(const std::string& text) {
  constexpr const char* kForm = "dddd.dd.dd dd:dd:dd";
  if (text.size() != std::strlen(kForm)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[17] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  std::int64_t seconds;
  std::int64_t nanoseconds;
  std::memcpy(&seconds, bytes, 8);
  std::memcpy(&nanoseconds, bytes + 8, 8);
  const char* zone = kZones[bytes[16] % std::size(kZones)];
  setenv("TZ", zone, 1);
  tzset();

  const __int128 instant = FloorDiv(__int128{seconds} * 1000000000 + nanoseconds, 1000000000);
  const __int128 utcYear = YearOfDays(FloorDiv(instant, 86400));
  quarn::LocalDateTime local;
  const bool ok = quarn::ToLocalDateTime(seconds, nanoseconds, local);
  const bool utc = bytes[16] % std::size(kZones) == 0;
  if (!ok) {
    // In UTC a year of 1 to 9999 is always readable (time_t reaches far past it).
    if (utc && utcYear >= 1 && utcYear <= 9999) Fail("unreadable", seconds, nanoseconds, zone, "");
    return 0;
  }
  const std::string text = quarn::FormatFileTime(local, ":");
  if (!HasTheForm(text) || local.year < 1 || local.year > 9999 || local.month < 1 ||
      local.month > 12 || local.day < 1 || local.day > 31 || local.hour < 0 || local.hour > 23 ||
      local.minute < 0 || local.minute > 59 || local.second < 0 || local.second > 60) {
    Fail("out of form", seconds, nanoseconds, zone, text);
  }
  // The shown time reads back to the same fields, whatever the separator.
  for (const char* separator : {":", "\xE2\x80\xAF"}) {
    const std::optional<quarn::LocalDateTime> read =
        quarn::ParseFileTime(quarn::FormatFileTime(local, separator), separator);
    if (!read || read->year != local.year || read->month != local.month || read->day != local.day ||
        read->hour != local.hour || read->minute != local.minute || read->second != local.second) {
      Fail("not read back", seconds, nanoseconds, zone, text);
    }
  }
  const __int128 shown = DaysFromCivil(local.year, local.month, local.day) * 86400 +
                         local.hour * 3600 + local.minute * 60 + local.second;
  const __int128 offset = shown - instant;
  if (utc ? offset != 0 : (offset > 26 * 3600 || offset < -26 * 3600)) {
    Fail("not the instant", seconds, nanoseconds, zone, text);
  }
  return 0;
}
