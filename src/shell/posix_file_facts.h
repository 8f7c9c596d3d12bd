// The Linux file facts: one statx() per file, by its path or relative to its open folder.
#pragma once

#include <cstdint>

#include "results/file_facts.h"

namespace quarn {

// Reads file facts by path with statx (links followed); may be called from several threads.
class PosixFileFacts : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override;
};

// The local date and time of `secondsSinceEpoch`, with the UTC offset in force at that date.
bool ToLocalDateTime(std::int64_t secondsSinceEpoch, LocalDateTime& out);

// Facts of `name` relative to the open folder `folderFd` (AT_FDCWD: the current directory),
// by one statx that follows links; the one place that maps a file's status to FileFacts.
FileFacts ReadFileFactsAt(int folderFd, const char* name);

}  // namespace quarn
