// The Linux file facts: one statx() per file, by its path or relative to its open folder.
#pragma once

#include <cstdint>

#include "results/file_facts.h"

namespace quarn {

// Reads file facts by path (or by name in a folder opened once) with statx (links followed); may be
// called from several threads.
class PosixFileFacts : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override;
  // Opens the run's folder once and reads each name relative to it.
  void ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                     FileFacts* facts) override;
};

// The first and last year a file time can show: four digits, so that the texts sort in time
// order.
inline constexpr std::int64_t kFirstFileYear = 1;
inline constexpr std::int64_t kLastFileYear = 9999;

// The local date and time of the file time `seconds` + `nanoseconds` since the epoch (any
// values; the time is rounded down to its second), with the UTC offset in force at that date.
// False when it cannot be shown: past the range of time_t or a local year outside
// kFirstFileYear..kLastFileYear.
bool ToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds, LocalDateTime& out);

// Facts of `name` relative to the open folder `folderFd` (AT_FDCWD: the current directory),
// by one statx that follows links; the one place that maps a file's status to FileFacts.
FileFacts ReadFileFactsAt(int folderFd, const char* name);

}  // namespace quarn
