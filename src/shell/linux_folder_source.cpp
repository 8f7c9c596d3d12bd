#include "shell/linux_folder_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "shell/linux_file_facts.h"
#include "shell/mount_table.h"

namespace quarn {

namespace {

constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr std::size_t kListBufferSize = 64 * 1024;
// Open folders a walk holds at most (deeper trees reopen ancestors): the open-file limit but
// the room kept for the rest of the program, half the limit when it is low.
constexpr rlim_t kMostOpenFolders = 65536;
constexpr rlim_t kKeptForTheProgram = 64;

// The walk holds up to OpenFolderBudget() folders open; the rest of the program (and a walk
// run beside another) gets the room left over.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Takes the first component off `path` ("/" runs skipped); empty when none is left.
std::string_view NextComponent(std::string_view& path) {
  path.remove_prefix(std::min(path.find_first_not_of('/'), path.size()));
  const std::size_t end = std::min(path.find('/'), path.size());
  const std::string_view component = path.substr(0, end);
  path.remove_prefix(end);
  return component;
}

// A NUL-terminated copy of a name handed in as a view, on the stack unless it is very long.
class TerminatedName {
 public:
  explicit TerminatedName(std::string_view name) {
    if (name.size() < sizeof short_) {
      std::memcpy(short_, name.data(), name.size());
      short_[name.size()] = '\0';
    } else {
      long_.assign(name);
    }
  }
  const char* c_str() const { return long_.empty() ? short_ : long_.c_str(); }

 private:
  char short_[256];
  std::string long_;
};

// Listing buffers of this thread, one per nesting level of List (a visitor may list another
// folder); threads list at once without sharing them.
thread_local std::vector<std::unique_ptr<char[]>> listBuffers;
thread_local std::size_t listDepth = 0;

// The layout getdents64 fills its buffer with.
struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

}  // namespace

struct PosixFolderSource::State {
  // One component of an absolute path on the way to a pseudo file system mount point.
  struct PathNode {
    std::vector<std::pair<std::string, int>> children;
    bool pseudoMount = false;
    bool storedMount = false;  // a stored file system mounted at or inside a pseudo one
    bool storedBelow = false;  // such a mount lies below: the walk passes through to it
  };
  // What is known of an open folder fd.
  struct OpenFolder {
    int pathNode = -1;  // the folder's node in `pathNodes`, -1 when no mount point lies below
    bool listed = false;
    bool viaLink = false;   // opened through a link
    bool inPseudo = false;  // of a pseudo file system, passed through to a stored one below
  };

  // Set by OpenBase, read-only while the walk runs.
  bool excludePseudo = false;
  std::vector<dev_t> pseudoDevices;
  std::vector<PathNode> pathNodes;  // [0] is "/"
  // What is known of each open fd, packed in a word: the walk's threads open, list and close
  // folders all at once, so the table is read and written without a lock. An fd is used by
  // one thread at a time (the walk hands a folder on under its own lock); the table grows by
  // chunks, each made once.
  static constexpr std::size_t kChunkFds = 4096;
  static constexpr std::size_t kChunks = 1024;  // 4M fds, beyond any open-file limit
  using Chunk = std::array<std::atomic<std::uint64_t>, kChunkFds>;
  std::array<std::atomic<Chunk*>, kChunks> openFolders{};
  std::mutex chunkMutex;  // taken only to make a chunk

  ~State() {
    for (auto& chunk : openFolders) delete chunk.load();
  }

  static std::uint64_t Pack(OpenFolder info) {
    return static_cast<std::uint32_t>(info.pathNode + 1) | std::uint64_t{info.listed} << 32 |
           std::uint64_t{info.viaLink} << 33 | std::uint64_t{info.inPseudo} << 34;
  }
  static OpenFolder Unpack(std::uint64_t word) {
    return OpenFolder{static_cast<int>(static_cast<std::uint32_t>(word)) - 1, (word >> 32 & 1) != 0,
                      (word >> 33 & 1) != 0, (word >> 34 & 1) != 0};
  }

  OpenFolder GetInfo(int fd) {
    const auto at = static_cast<std::size_t>(fd);
    Chunk* chunk = at / kChunkFds < kChunks
                       ? openFolders[at / kChunkFds].load(std::memory_order_acquire)
                       : nullptr;
    return chunk ? Unpack((*chunk)[at % kChunkFds].load(std::memory_order_acquire)) : OpenFolder{};
  }

  // False for an fd beyond the table (none of a walk's under any open-file limit).
  bool SetInfo(int fd, OpenFolder info) {
    const auto at = static_cast<std::size_t>(fd);
    if (at / kChunkFds >= kChunks) return false;
    std::atomic<Chunk*>& slot = openFolders[at / kChunkFds];
    Chunk* chunk = slot.load(std::memory_order_acquire);
    if (!chunk) {
      std::lock_guard lock(chunkMutex);
      chunk = slot.load(std::memory_order_acquire);
      if (!chunk) {
        chunk = new Chunk{};  // value-initialised: every word 0, OpenFolder{}
        slot.store(chunk, std::memory_order_release);
      }
    }
    (*chunk)[at % kChunkFds].store(Pack(info), std::memory_order_release);
    return true;
  }

  // `fd`, a folder just opened, with what is known of it; closed again, "too many open files",
  // when the table cannot hold it.
  FolderHandle Keep(int fd, OpenFolder info) {
    if (SetInfo(fd, info)) return fd;
    close(fd);
    return -EMFILE;
  }

  int ChildNode(int node, std::string_view childName) const {
    if (node < 0) return -1;
    for (const auto& [name, child] : pathNodes[node].children) {
      if (name == childName) return child;
    }
    return -1;
  }

  int AddChildNode(int node, std::string_view childName) {
    int child = ChildNode(node, childName);
    if (child >= 0) return child;
    child = static_cast<int>(pathNodes.size());
    pathNodes[node].children.emplace_back(std::string(childName), child);
    pathNodes.emplace_back();
    return child;
  }

  // The node of an absolute path, -1 when no pseudo mount point lies at or below it.
  int NodeOfPath(std::string_view path) const {
    if (pathNodes.empty() || path.empty() || path.front() != '/') return -1;
    int node = 0;
    for (auto name = NextComponent(path); node >= 0 && !name.empty(); name = NextComponent(path)) {
      node = ChildNode(node, name);
    }
    return node;
  }

  void LoadPseudoMounts() {
    pseudoDevices.clear();
    pathNodes.assign(1, PathNode{});
    // Only the mount visible at a path counts: a stored file system mounted over a pseudo one
    // is searched, and the covered pseudo one's device is not left out.
    const std::vector<MountEntry> mounts = VisibleMounts(ReadMountTable());
    for (const MountEntry& mount : mounts) {
      if (!IsPseudoFileSystem(mount.type)) continue;
      pseudoDevices.push_back(makedev(mount.major, mount.minor));
      int node = 0;
      std::string_view path = mount.mountPoint;
      for (auto name = NextComponent(path); !name.empty(); name = NextComponent(path)) {
        node = AddChildNode(node, name);
      }
      if (node != 0) pathNodes[node].pseudoMount = true;
    }
    // A stored file system mounted inside a pseudo one (a tmpfs on /dev/shm) is searched: the
    // walk passes through the pseudo folders on the way to it, listing nothing of theirs.
    for (const MountEntry& mount : mounts) {
      if (IsPseudoFileSystem(mount.type) || IsAutomountPoint(mount.type)) continue;
      std::vector<int> way;
      bool insidePseudo = false;
      int node = 0;
      std::string_view path = mount.mountPoint;
      for (auto name = NextComponent(path); !name.empty(); name = NextComponent(path)) {
        if (!insidePseudo && ChildNode(node, name) < 0) break;  // no pseudo mount on the way
        way.push_back(node);
        node = AddChildNode(node, name);
        insidePseudo = insidePseudo || pathNodes[node].pseudoMount;
      }
      if (!insidePseudo || !path.empty()) continue;
      pathNodes[node].storedMount = true;
      for (const int above : way) pathNodes[above].storedBelow = true;
    }
  }

  // True for a folder or link target on a pseudo file system while they are excluded.
  bool IsExcludedDevice(dev_t device) const {
    return excludePseudo &&
           std::find(pseudoDevices.begin(), pseudoDevices.end(), device) != pseudoDevices.end();
  }

  // True for a pseudo file system's mount point that is left out whole (nothing stored is
  // mounted below it).
  bool IsPseudoMountPoint(int folderNode, std::string_view childName) const {
    const int child = excludePseudo ? ChildNode(folderNode, childName) : -1;
    return child >= 0 && pathNodes[child].pseudoMount && !pathNodes[child].storedBelow;
  }

  // True for an entry of a pseudo folder that leads to a stored file system mounted below.
  bool LeadsToStoredMount(int folderNode, std::string_view childName) const {
    const int child = ChildNode(folderNode, childName);
    return child >= 0 && (pathNodes[child].storedMount || pathNodes[child].storedBelow);
  }

  // Whether the subfolder `childName` of a folder (`parent`) lies in a pseudo file system the
  // walk passes through.
  bool ChildInPseudo(const OpenFolder& parent, std::string_view childName) const {
    const int child = ChildNode(parent.pathNode, childName);
    if (child < 0) return false;
    return (parent.inPseudo || pathNodes[child].pseudoMount) && !pathNodes[child].storedMount;
  }

  // The node of the folder open as `fd`, found through its real path (for links only).
  int NodeOfOpenFolder(int fd) const {
    char link[64];
    char target[PATH_MAX + 1];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, PATH_MAX);
    return length > 0 ? NodeOfPath(std::string_view(target, length)) : -1;
  }

  // Sorts a link (`knownLink`) or an entry of unknown type by statting it.
  void ClassifyByStatus(int folderFd, int folderNode, FolderEntry& entry, bool knownLink) {
    struct stat status;
    const char* entryName = entry.name.data();
    if (!knownLink) {
      // An entry that cannot be looked up may be a folder: it is reported, not listed as a file.
      if (fstatat(folderFd, entryName, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.error = errno;
        return;
      }
      if (S_ISDIR(status.st_mode)) {
        entry.kind = EntryKind::kFolder;
        entry.pseudo =
            IsPseudoMountPoint(folderNode, entry.name) || IsExcludedDevice(status.st_dev);
        return;
      }
      if (!S_ISLNK(status.st_mode)) return;
    }
    if (fstatat(folderFd, entryName, &status, 0) == 0 && S_ISDIR(status.st_mode)) {
      entry.kind = EntryKind::kFolderLink;
      entry.target = FolderId{status.st_dev, status.st_ino};
      entry.pseudo = IsExcludedDevice(status.st_dev);
    }
  }
};

PosixFolderSource::PosixFolderSource() : state_(std::make_unique<State>()) {
  static const bool kLimitRaised = (RaiseOpenFileLimit(), true);
  (void)kLimitRaised;
}

PosixFolderSource::~PosixFolderSource() = default;

FolderHandle PosixFolderSource::OpenBase(const std::string& path) {
  // No name holds a NUL; the system would read the path only up to it, another folder.
  if (path.find('\0') != std::string::npos) return -ENOENT;
  const char* basePath = path.empty() ? "." : path.c_str();
  const int fd = open(basePath, kOpenFolderFlags);
  if (fd < 0) return -errno;
  State& state = *state_;
  state.LoadPseudoMounts();
  // Searching inside a pseudo file system shows it; elsewhere its mounts are left out.
  struct stat status;
  state.excludePseudo = !state.pseudoDevices.empty() && fstat(fd, &status) == 0;
  if (state.excludePseudo && state.IsExcludedDevice(status.st_dev)) state.excludePseudo = false;
  int node = -1;
  if (state.excludePseudo) {
    if (char* real = realpath(basePath, nullptr)) {
      node = state.NodeOfPath(real);
      std::free(real);
    }
  }
  return state.Keep(fd, State::OpenFolder{node, false});
}

FolderHandle PosixFolderSource::OpenChild(FolderHandle parent, std::string_view name) {
  if (parent < 0) return -EBADF;
  State& state = *state_;
  const TerminatedName terminated(name);
  const char* childName = terminated.c_str();
  // A real folder opens without following; a link to a folder fails that way and is reopened.
  int fd = openat(parent, childName, kOpenFolderFlags | O_NOFOLLOW);
  bool viaLink = false;
  if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) {
    fd = openat(parent, childName, kOpenFolderFlags);
    viaLink = true;
  }
  if (fd < 0) return -errno;
  int node = -1;
  bool inPseudo = false;
  if (state.excludePseudo) {
    const State::OpenFolder parentInfo = state.GetInfo(parent);
    node = viaLink ? state.NodeOfOpenFolder(fd) : state.ChildNode(parentInfo.pathNode, name);
    inPseudo = !viaLink && state.ChildInPseudo(parentInfo, name);
  }
  return state.Keep(fd, State::OpenFolder{node, false, viaLink, inPseudo});
}

bool PosixFolderSource::OpenedThroughLink(FolderHandle folder) {
  return folder >= 0 && state_->GetInfo(folder).viaLink;
}

FolderError PosixFolderSource::List(FolderHandle folder,
                                    const std::function<void(const FolderEntry&)>& visit) {
  if (folder < 0) return EBADF;
  State& state = *state_;
  const State::OpenFolder info = state.GetInfo(folder);
  // A second listing of the same folder starts again from its first entry.
  if (info.listed && lseek(folder, 0, SEEK_SET) != 0) return errno;
  state.SetInfo(folder, State::OpenFolder{info.pathNode, true, info.viaLink, info.inPseudo});
  const int node = info.pathNode;
  if (listDepth == listBuffers.size()) {
    listBuffers.push_back(std::make_unique<char[]>(kListBufferSize));
  }
  char* buffer = listBuffers[listDepth].get();
  // A visitor may list another folder (it gets the next buffer) or throw.
  struct DepthGuard {
    std::size_t& depth;
    ~DepthGuard() { --depth; }
  } depthGuard{++listDepth};
  for (;;) {
    const long length = syscall(SYS_getdents64, folder, buffer, kListBufferSize);
    if (length < 0) return errno;  // an error ends the listing
    if (length == 0) return 0;
    for (long offset = 0; offset < length;) {
      const auto* record = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
      offset += record->d_reclen;
      const char* name = record->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      FolderEntry entry;
      entry.name = std::string_view(name);
      if (info.inPseudo) {
        // Of a pseudo file system only the way to a stored one mounted below is listed.
        if ((record->d_type == DT_DIR || record->d_type == DT_UNKNOWN) &&
            state.LeadsToStoredMount(node, entry.name)) {
          entry.kind = EntryKind::kFolder;
          visit(entry);
        }
        continue;
      }
      if (record->d_type == DT_DIR) {
        entry.kind = EntryKind::kFolder;
        entry.pseudo = node >= 0 && state.IsPseudoMountPoint(node, entry.name);
      } else if (record->d_type == DT_LNK || record->d_type == DT_UNKNOWN) {
        state.ClassifyByStatus(folder, node, entry, record->d_type == DT_LNK);
      }
      visit(entry);
    }
  }
}

int PosixFolderSource::OpenFolderBudget() const {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kMostOpenFolders;
  const rlim_t kept = std::min(limit.rlim_cur / 2, kKeptForTheProgram);
  return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur - kept, 3, kMostOpenFolders));
}

FolderId PosixFolderSource::Identity(FolderHandle folder) {
  struct stat status;
  if (folder < 0 || fstat(folder, &status) != 0) return FolderId{};
  return FolderId{status.st_dev, status.st_ino};
}

FolderHandle PosixFolderSource::Duplicate(FolderHandle folder) {
  if (folder < 0) return -EBADF;
  const int fd = fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -errno;
  State::OpenFolder info = state_->GetInfo(folder);
  info.listed = true;
  return state_->Keep(fd, info);
}

void PosixFolderSource::Close(FolderHandle folder) {
  if (folder < 0) return;
  state_->SetInfo(folder, State::OpenFolder{});
  close(folder);
}

FileFacts PosixFolderSource::FactsAt(FolderHandle folder, std::string_view name) {
  if (folder < 0) return FileFacts{};
  return ReadFileFactsAt(folder, TerminatedName(name).c_str());
}

}  // namespace quarn
