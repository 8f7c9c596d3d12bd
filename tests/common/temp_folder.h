// A temporary folder under /tmp for tests on real trees, removed with everything in it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quarn {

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

// Creates a fresh folder under /tmp; its path never ends in "/".
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quarn-test-XXXXXX";
    path_ = mkdtemp(pattern) != nullptr ? pattern : "";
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
    const int fd = open((*this / relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      (void)!write(fd, content.data(), content.size());
      close(fd);
    }
  }
  void Folder(const std::string& relative) const { mkdir((*this / relative).c_str(), 0755); }
  void Link(const std::string& target, const std::string& relative) const {
    (void)!symlink(target.c_str(), (*this / relative).c_str());
  }

 private:
  std::string path_;
};

}  // namespace quarn
