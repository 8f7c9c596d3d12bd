#include "shell/posix_file_facts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace quarn {

bool ToLocalDateTime(std::int64_t seconds, std::int64_t nanoseconds, LocalDateTime& out) {
  // Whole seconds among the nanoseconds join the seconds; a negative rest borrows one, as
  // the time is shown rounded down to its second.
  std::int64_t carry = nanoseconds / 1000000000;
  if (nanoseconds % 1000000000 < 0) --carry;
  std::int64_t whole = 0;
  if (__builtin_add_overflow(seconds, carry, &whole)) return false;
  const std::time_t time = static_cast<std::time_t>(whole);
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return false;
  // tm_year counts from 1900 and may already be INT_MAX: the sum is taken in 64 bits.
  const std::int64_t year = std::int64_t{local.tm_year} + 1900;
  if (year < kFirstFileYear || year > kLastFileYear) return false;
  out.year = static_cast<std::int32_t>(year);
  out.month = static_cast<std::int8_t>(local.tm_mon + 1);
  out.day = static_cast<std::int8_t>(local.tm_mday);
  out.hour = static_cast<std::int8_t>(local.tm_hour);
  out.minute = static_cast<std::int8_t>(local.tm_min);
  out.second = static_cast<std::int8_t>(local.tm_sec);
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
  if (S_ISDIR(mode)) {
    // A found file replaced by a folder before the table is filled again: a folder's entry
    // carries no size and no file date, so the row shows 0 bytes and the date error.
    facts.size = 0;
    return facts;
  }
  facts.size = static_cast<std::int64_t>(status.stx_size);
  facts.timeOk = ToLocalDateTime(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec, facts.modified);
  return facts;
}

namespace {

// Facts of a file whose path is too long for one system call: its folders are opened one by
// one, each relative to the one before.
FileFacts ReadLongPathFacts(const std::string& path) {
  int folder = open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 0;
  for (std::size_t slash; folder >= 0 && (slash = path.find('/', start)) != std::string::npos;
       start = slash + 1) {
    if (slash == start) continue;  // a leading or doubled "/"
    const std::string name = path.substr(start, slash - start);
    const int child = openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = child;
  }
  if (folder < 0) return FileFacts{};
  const FileFacts facts = ReadFileFactsAt(folder, path.c_str() + start);
  close(folder);
  return facts;
}

}  // namespace

FileFacts PosixFileFacts::Read(std::string_view path) {
  const std::string text(path);
  const FileFacts facts = ReadFileFactsAt(AT_FDCWD, text.c_str());
  if (!facts.found && errno == ENAMETOOLONG) return ReadLongPathFacts(text);
  return facts;
}

}  // namespace quarn
