// The walker that every walk runs: one thread's depth-first walk of a tree, writing what it
// finds to a WalkOutput. The one-thread walk runs it from the base folder; the parallel walk
// runs one on each worker for a subtree at a time, and one on the joining thread for the links.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "search/walk.h"

namespace quarn {

struct Task;  // a subtree of the parallel walk

// A link to a folder as a walker meets it: `name` in the open folder `parent` (at
// `parentPath`), leading to `target`. `ancestors` gives the identities of the folders from the
// base down to `parent` (asked only when needed: each may cost the storage a round trip).
struct LinkPlace {
  FolderHandle parent;
  std::string_view parentPath;
  std::string_view name;
  FolderId target;
  std::function<std::vector<FolderId>()> ancestors;
};

// Where a walker puts what it finds: the sink of a one-thread walk, or the records of a
// parallel walk's task.
class WalkOutput {
 public:
  virtual ~WalkOutput() = default;
  // A folder is about to be listed.
  virtual void FolderEntered() {}
  // The folder just entered, still open at `folder`, has been listed.
  virtual void FolderListed(FolderHandle folder) { (void)folder; }
  // A link route to the folder at `path` is left out: the budget of repeated routes is spent.
  virtual void RouteSkipped(std::string_view path) { (void)path; }
  // A file the masks accept.
  virtual void File(const FoundFile& file) = 0;
  // A folder that could not be opened or read.
  virtual void Error(const WalkError& error) = 0;
  // True when the output keeps the link for later (a task records it for the joining thread)
  // instead of letting the walker enter it now.
  virtual bool KeepLink(const LinkPlace& link) {
    (void)link;
    return false;
  }
  // The walk enters `folder` through a link route; `repeated`: it entered it through one before.
  virtual void LinkRouteTaken(const FolderId& folder, bool repeated) {
    (void)folder, (void)repeated;
  }
  // How many other workers wait for a subtree to walk with none waiting for them.
  virtual int Hungry() const { return 0; }
  // Hands the subfolder `name` of the open `parent` (at `parentPath`) to another worker, with
  // the identities of the folders on its way from the base (`parent` last); null when it
  // cannot be handed over now.
  virtual Task* Split(FolderHandle parent, std::string_view parentPath, std::string_view name,
                      std::vector<FolderId> ancestors) {
    (void)parent, (void)parentPath, (void)name, (void)ancestors;
    return nullptr;
  }
  // The walk has come to the place of a subtree split off earlier.
  virtual void SplitReached(Task* task) { (void)task; }
};

// The folders that a walk's threads may hold open beyond the few each may always hold, taken
// by the thread that needs them and given back when it closes them.
class SpareHandleRoom {
 public:
  explicit SpareHandleRoom(int spare) : spare_(spare) {}
  // Takes one handle's room, leaving at least `keep`; false when there is none to take.
  bool TryTake(int keep = 0) {
    int spare = spare_.load(std::memory_order_relaxed);
    while (spare > keep) {
      if (spare_.compare_exchange_weak(spare, spare - 1, std::memory_order_relaxed)) return true;
    }
    return false;
  }
  // Gives one handle's room back.
  void Give() { spare_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<int> spare_;
};

// Hashes a folder's identity, for sets of folders.
struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
  }
};

// The budget of repeated link routes: entries through a link route (through a link, or below
// a folder entered through one) into a folder already entered through one are allowed while
// they number fewer than kRoutesPerFolder times the folders entered for the first time so far
// in walk order (by their real path, or by a first link route), plus kSpareRoutes. Ordinary
// trees stay far below it; a crafted ladder of links (2^depth routes) costs a few times the
// tree.
constexpr std::size_t kRoutesPerFolder = 4;
constexpr std::size_t kSpareRoutes = 1024;

// The fewest folders a walker must be able to hold open: its root, the folder being left and
// the subfolder being entered.
constexpr int kSmallestBudget = 3;

// What a walker is asked to do.
struct WalkerSetup {
  FolderSource& source;
  const MaskList& masks;
  bool recurse;
  WalkOutput& output;
  std::stop_token stop;                  // the caller's stop, or a parallel walk's own end
  int budget = kSmallestBudget;          // folders it may always hold open
  SpareHandleRoom* spareRoom = nullptr;  // where it takes room for more
  std::stop_token alsoStop;              // a second reason to stop (a task given up), if any
};

class Walker {
 public:
  explicit Walker(const WalkerSetup& setup);
  // Closes whatever is still open (when the output or the source throws, or on a stop), but
  // a root the walker does not own.
  ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Walks the tree at `baseFolder`.
  void Run(std::string_view baseFolder);

  // Walks the subtree at the open `root` (whose path is `rootPath`, with its separator),
  // leaving `root` open; `ancestors` are the identities of the folders above it, so that a link
  // back to one of them is a loop here as it is in the one-thread walk.
  void RunTask(FolderHandle root, std::string_view rootPath,
               const std::vector<FolderId>& ancestors);

  // Walks the subfolder `name` of the open `parent` (at `parentPath`), leaving `parent` open, as
  // RunTask walks an open root: the subfolder is opened (and checked) here, by this walker.
  // `ancestors` end with `parent`'s identity.
  void RunSubfolderTask(FolderHandle parent, std::string_view parentPath, std::string_view name,
                        const std::vector<FolderId>& ancestors);

  // Walks the link `name` of the open `parent` (at `parentPath`), leading to `target`, as a
  // walk that never entered a folder through a link route before would: the links below it are
  // entered as met, nothing is split off. Returns the identities of the folders it entered
  // (each through a link route). `ancestors` end with `parent`'s identity.
  std::vector<FolderId> RunLinkTask(FolderHandle parent, std::string_view parentPath,
                                    std::string_view name, FolderId target,
                                    const std::vector<FolderId>& ancestors);

  // Takes the folders that a link walked ahead (RunLinkTask, for the link to `target`) entered
  // as if this walker had entered them here, in walk order; false, changing nothing, when this
  // walker has been through one of them (or `target`) by a link route before: its walk of the
  // link may then differ.
  bool TakeLinkRoutes(const FolderId& target, const std::vector<FolderId>& routes);

  // Makes the open base folder (at `basePath`) the root of the later WalkAt calls.
  void StartAt(FolderHandle base, std::string_view basePath);
  // Walks the subfolder or link `name` of the folder at `parentPath` (the base's path or a
  // path below it) as the one-thread walk would at this point. The folders on the way stay
  // open for the next call, so calls in walk order reopen only what differs.
  void WalkAt(std::string_view parentPath, std::string_view name, EntryKind kind, FolderId target);

  // Counts `count` folders that other walkers entered by their real paths before this point of
  // the walk order (the parallel walk's workers), for the budget of repeated link routes.
  void CountFoldersEntered(std::size_t count) { foldersEntered_ += count; }

 private:
  // A subfolder remembered during its parent's listing and entered after it.
  struct Subfolder {
    std::size_t nameOffset;  // into names_
    std::size_t nameLength;
    EntryKind kind;
    FolderId target;
    Task* task = nullptr;  // split off to another worker
  };

  // A folder on the current path.
  struct Level {
    FolderHandle handle;         // negative while closed
    std::size_t pathLength;      // its path, trailing separator included
    std::size_t namesLength;     // names_ before its subfolders' names
    std::size_t firstSubfolder;  // its subfolders are subfolders_[firstSubfolder..]
    std::size_t nextSubfolder;
    std::optional<FolderId> identity;  // asked when a link turns up, or on closing
    bool viaLink = false;              // entered through a link, or below a folder that was
  };

  // Makes the walker a task's, at `path`, below `ancestors`, its root left open.
  void BeginTask(std::string_view path, const std::vector<FolderId>& ancestors);
  // Walks the subfolder or link `name` of the open `parent` (at `parentPath`) as a task's root.
  void RunChildTask(FolderHandle parent, std::string_view parentPath, std::string_view name,
                    EntryKind kind, FolderId target, const std::vector<FolderId>& ancestors);
  // The identities of the folders from the base down to levels_[index].
  std::vector<FolderId> AncestorsThrough(std::size_t index);
  void Loop(std::size_t keep);
  void EnterSubfolder(const Subfolder& subfolder);
  bool SplitOne();
  void Enter(FolderHandle handle, std::optional<FolderId> identity, bool viaLink);
  void Report(std::string_view path, FolderError error);
  void ReportChild(std::size_t parentLength, std::string_view name, FolderError error);
  void Leave();
  FolderHandle OpenChild(std::size_t parent, std::string_view name);
  void CloseHandle(FolderHandle handle);
  bool CloseOldest(std::size_t below);
  bool Reopen();
  bool OnCurrentPath(const FolderId& target);
  bool RouteOverBudget(const FolderId& target) const;
  void SkipRoute(std::size_t parentLength, std::string_view name);
  bool Stopped() const;
  void Visit(const FolderEntry& entry);

  FolderSource& source_;
  const MaskList& masks_;
  const bool recurse_;
  WalkOutput& output_;
  const std::stop_token stop_;
  const std::stop_token alsoStop_;
  const int budget_;
  SpareHandleRoom* spareRoom_;
  int held_ = 0;          // open handles, the root's included
  int extra_ = 0;         // of them, taken from spareRoom_
  bool ownsRoot_ = true;  // levels_[0]'s folder is closed when it is left
  const std::vector<FolderId>* ancestors_ = nullptr;  // of levels_[0], from the base down
  std::function<void(const FolderEntry&)> visit_;
  std::string errorPath_;              // the path of a subfolder being reported
  std::string path_;                   // the current folder's path, grown and cut back
  std::string names_;                  // names of the remembered subfolders, stack-wise
  std::vector<Subfolder> subfolders_;  // remembered subfolders of every open level
  std::vector<Level> levels_;
  std::size_t firstHeld_ = 1;                              // levels_[1..firstHeld_) are closed
  std::unordered_set<FolderId, FolderIdHash> linkRouted_;  // folders entered through link routes
  std::size_t foldersEntered_ = 0;  // for the first time, in walk order (workers' included)
  std::size_t repeatedRoutes_ = 0;  // link-route entries into folders in linkRouted_
};

// A folder's path as errors show it: without its trailing separator, unless it is a root;
// "." for the empty path of the current directory.
std::string_view ErrorPath(std::string_view path);

}  // namespace quarn
