// The facts of one file that a result row shows, as a folder listing or a look-up by path
// reads them.
#pragma once

#include <cstdint>

namespace quarn {

// A calendar date and time in the file's own local time.
struct LocalDateTime {
  std::int32_t year = 0;   // full year, e.g. 2013
  std::int8_t month = 0;   // 1..12
  std::int8_t day = 0;     // 1..31
  std::int8_t hour = 0;    // 0..23
  std::int8_t minute = 0;  // 0..59
  std::int8_t second = 0;  // 0..60
};

// What one look-up of a file gives (statx on Linux); `found` false means the file could not be
// read at all.
// Kept small (24 bytes): a search holds one per found file until the table is filled.
struct FileFacts {
  std::int64_t size = -1;  // bytes; -1 when unreadable
  LocalDateTime modified;  // valid when timeOk
  bool found : 1 = false;
  bool readOnly : 1 = false;  // no write permission bit at all (Windows: the read-only bit)
  bool special : 1 = false;   // neither a regular file nor a folder (Windows: the system bit)
  bool timeOk : 1 = false;
  bool hidden : 1 = false;  // Windows: the hidden bit (on Linux a name's leading "." decides)
};

}  // namespace quarn
