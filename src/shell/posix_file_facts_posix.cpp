#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "shell/posix_file_facts.h"

namespace quarn {

bool ToLocalDateTime(std::int64_t secondsSinceEpoch, LocalDateTime& out) {
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return false;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  return true;
}

FileFacts ReadFileFactsAt(int folderFd, const char* name) {
  FileFacts facts;
  struct statx status;
  if (statx(folderFd, name, AT_STATX_SYNC_AS_STAT,
            STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME, &status) != 0) {
    return facts;
  }
  const mode_t mode = status.stx_mode;
  facts.found = true;
  facts.readOnly = (mode & 0222) == 0;
  facts.special = !S_ISREG(mode) && !S_ISDIR(mode);
  facts.size = static_cast<std::int64_t>(status.stx_size);
  facts.timeOk = ToLocalDateTime(status.stx_mtime.tv_sec, facts.modified);
  return facts;
}

FileFacts PosixFileFacts::Read(std::string_view path) {
  return ReadFileFactsAt(AT_FDCWD, std::string(path).c_str());
}

}  // namespace quarn
