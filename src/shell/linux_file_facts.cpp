#include "shell/linux_file_facts.h"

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

constexpr int kLookUpFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens the folder `folder` (a path ending in "/", or empty for the current directory) for
// look-ups of names in it; a path too long for one system call is opened a folder at a time,
// each relative to the one before. Negative when it can't be opened.
int OpenFolderForLookUps(std::string_view folder) {
  const std::string text(folder.empty() ? "." : folder);
  const int fd = open(text.c_str(), kLookUpFlags);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  int at = open(text.starts_with('/') ? "/" : ".", kLookUpFlags);
  std::size_t start = 0;
  for (std::size_t slash; at >= 0 && (slash = text.find('/', start)) != std::string::npos;
       start = slash + 1) {
    if (slash == start) continue;  // a leading or doubled "/"
    const std::string name = text.substr(start, slash - start);
    const int child = openat(at, name.c_str(), kLookUpFlags);
    close(at);
    at = child;
  }
  return at;
}

// Facts of a file whose path is too long for one system call.
FileFacts ReadLongPathFacts(const std::string& path) {
  const std::size_t nameStart = path.rfind('/') + 1;  // npos + 1 == 0: no folder
  const int folder = OpenFolderForLookUps(std::string_view(path).substr(0, nameStart));
  if (folder < 0) return FileFacts{};
  const FileFacts facts = ReadFileFactsAt(folder, path.c_str() + nameStart);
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

void PosixFileFacts::ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                                   FileFacts* facts) {
  const int folder = OpenFolderForLookUps(paths.Folder(first));
  if (folder < 0) {
    // Gone or closed since the walk: each file reads as its path does now.
    FileFactsSource::ReadFolderRun(paths, first, end, facts);
    return;
  }
  std::string name;
  for (std::size_t i = first; i < end; ++i) {
    name.assign(paths.Name(i));
    facts[i - first] = ReadFileFactsAt(folder, name.c_str());
  }
  close(folder);
}

}  // namespace quarn
