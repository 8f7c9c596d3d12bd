// A temporary folder under $TMPDIR (or /tmp) for tests on real trees, removed with everything
// in it; every step of making a tree is checked and a failed one ends the test at once.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn {

// Thrown when a step of making a test's tree fails; GoogleTest reports it with its text and
// ends the test, so a tree is never made somewhere else than in its own folder.
class FixtureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws FixtureError naming the step, its path and the system's reason, unless `done`.
inline void CheckFixtureStep(bool done, const char* step, const std::string& path) {
  if (done) return;
  const int error = errno;
  throw FixtureError(std::string("test fixture: ") + step + " \"" + path +
                     "\" failed: " + std::strerror(error));
}

// The folder temporary folders are made in: $TMPDIR when it is set and not empty, else /tmp.
inline std::string TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// Writes `content` to the file `path` (created or emptied first), checked.
inline void WriteTestFile(const std::string& path, const std::string& content = "") {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  CheckFixtureStep(fd >= 0, "open", path);
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = errno;
      close(fd);
      errno = error;
      CheckFixtureStep(false, "write", path);
    }
    done += static_cast<std::size_t>(wrote);
  }
  CheckFixtureStep(close(fd) == 0, "close", path);
}

// Removes everything in the open folder `fd` through fds, so paths of any length go.
inline void RemoveContentsAt(int fd) {
  fchmod(fd, 0700);
  std::vector<std::string> names;
  const int listFd = dup(fd);
  if (DIR* dir = fdopendir(listFd)) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  for (const std::string& name : names) {
    // A folder closed to its owner is opened up first, so that its contents go too.
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
      fchmodat(fd, name.c_str(), 0700, 0);
    }
    const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) {
      RemoveContentsAt(child);
      close(child);
      unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(fd, name.c_str(), 0);
    }
  }
}

// Creates a fresh folder under `parent` (default: TemporaryBase()), or throws FixtureError;
// its path never ends in "/".
class TempFolder {
 public:
  TempFolder() : TempFolder(TemporaryBase()) {}
  explicit TempFolder(const std::string& parent) {
    std::string pattern = parent + "/quarn-test-XXXXXX";
    CheckFixtureStep(mkdtemp(pattern.data()) != nullptr, "mkdtemp", pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    RemoveContentsAt(fd);
    close(fd);
    rmdir(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Creates the file `relative` (its folders must exist) holding `content`.
  void File(const std::string& relative, const std::string& content = "") const {
    WriteTestFile(*this / relative, content);
  }
  // Creates the folder `relative` (its parent must exist).
  void Folder(const std::string& relative) const {
    CheckFixtureStep(mkdir((*this / relative).c_str(), 0755) == 0, "mkdir", *this / relative);
  }
  // Creates the symbolic link `relative` to `target`.
  void Link(const std::string& target, const std::string& relative) const {
    CheckFixtureStep(symlink(target.c_str(), (*this / relative).c_str()) == 0, "symlink",
                     *this / relative);
  }
  // Sets the permission bits of `relative`.
  void Mode(const std::string& relative, mode_t mode) const {
    CheckFixtureStep(chmod((*this / relative).c_str(), mode) == 0, "chmod", *this / relative);
  }

 private:
  std::string path_;
};

}  // namespace quarn
