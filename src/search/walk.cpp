// The file walk: lists each folder once, hands matching files to the sink at once and enters
// the remembered subfolders afterwards, depth first, with a guard against link loops. At most
// FolderSource::OpenFolderBudget() folders are open at once: past that depth the oldest
// ancestors (but the base) are closed and opened again by name when the walk comes back to
// them and needs their next subfolder, so a tree of any depth is walked whatever the limit.
//
// Parts: the parallel walk's records (Batch, Task, Pool); Walker, the one-thread walk, which
// also walks a task of the parallel walk and the links the parallel walk meets; the parallel
// walk (Worker, Join); the public functions.
#include "search/walk.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#include "search/platform.h"

namespace quarn {
namespace {

// The base, the folder being left and the subfolder being entered.
constexpr int kSmallestBudget = 3;

// A worker looks for a subfolder to split off every this many subfolders while another
// worker is idle (the look may find none).
constexpr unsigned kSplitTryEvery = 8;

// How long a worker keeps what it found before it hands it on, at most (unless it lists one
// long folder).
constexpr auto kFlushEvery = std::chrono::milliseconds(10);

// How often the joining thread looks at the caller's stop while it waits for a worker.
constexpr auto kStopPoll = std::chrono::milliseconds(5);

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
  }
};

// A folder's path as errors show it: without its trailing separator, unless it is a root.
std::string_view WithoutTrailingSeparator(std::string_view path) {
  if (path.size() > 1 && (path.back() == kPathSeparator || path.back() == '/')) {
    path.remove_suffix(1);
  }
  return path;
}

bool IsSkippedName(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

// ---------------------------------------------------------------------------------------------
// The parallel walk's records. Workers walk whole subtrees (tasks) with the one-thread walker;
// a worker hands the shallowest subfolder it has not entered yet to an idle worker as a task of
// its own and records where it would have entered it. Links are not entered by workers: they
// are recorded too and walked by the joining thread, in walk order, since whether a link is
// entered depends on every link entered before it. The joining thread reads each task's
// records as they come, the first pending task streaming straight out, and so hands every file
// to the sink in the one-thread walk's order.

struct Task;

// What one record of a task stands for.
enum class RecordKind : std::uint8_t {
  kFolder,  // the folder of the files that follow: `text` is its path, "/" at the end
  kFile,    // a file of that folder: `text` is its name (its facts are next in Batch::facts)
  kError,   // `text` could not be opened or read; `value` is the FolderError
  kLink,    // a link to a folder: `text` is its parent's path then its name, the name's length
            // in `value`; its target is next in Batch::targets
  kTask,    // the records of the next task of Batch::tasks come here
};

struct Record {
  std::uint32_t offset;  // of `text` in Batch::text
  std::uint32_t length;
  std::uint32_t value;
  RecordKind kind;
};

// A run of records, handed from a worker to the joining thread whole.
struct Batch {
  std::string text;
  std::vector<Record> records;
  std::vector<FileFacts> facts;
  std::vector<FolderId> targets;
  std::vector<Task*> tasks;

  void Add(RecordKind kind, std::string_view part1, std::string_view part2 = {},
           std::uint32_t value = 0) {
    records.push_back({static_cast<std::uint32_t>(text.size()),
                       static_cast<std::uint32_t>(part1.size() + part2.size()), value, kind});
    text.append(part1);
    text.append(part2);
  }
  bool Full() const { return records.size() >= 4096 || text.size() >= 256 * 1024; }
};

// A subtree for one worker: its folder, opened by the worker that split it off, and the
// records it yields.
struct Task {
  FolderHandle handle;  // closed by its worker once walked, but the base's
  std::string path;     // with "/" at the end
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Batch> batches;  // made, not yet read
  bool finished = false;
  bool isBase = false;
};

// What the workers share: the tasks waiting for a worker and whether a worker is idle.
struct Pool {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task*> waiting;
  std::vector<std::unique_ptr<Task>> all;  // every task, alive until the walk ends
  int busy = 0;                            // workers walking a task
  int idle = 0;                            // workers waiting for one
  std::atomic<bool> hungry{false};         // a worker waits and no task does
  WalkStop halt;                           // ends the workers (a stop, an error, the end)
  std::exception_ptr error;

  void UpdateHungry() { hungry.store(idle > 0 && waiting.empty(), std::memory_order_relaxed); }

  // Queues the subtree at `handle` for an idle worker.
  Task* Add(FolderHandle handle, std::string path) {
    std::lock_guard lock(mutex);
    all.push_back(std::make_unique<Task>());
    Task* task = all.back().get();
    task->handle = handle;
    task->path = std::move(path);
    waiting.push_back(task);
    UpdateHungry();
    wake.notify_one();
    return task;
  }
};

// The worker side of a task: records made by the walker, handed over a batch at a time.
class Emitter {
 public:
  Emitter(Task& task, Pool& pool, FolderSource& source, bool readFacts)
      : task_(task), pool_(pool), source_(source), readFacts_(readFacts) {}

  // A new folder is listed; what was found before it goes to the joining thread once a while
  // has passed, so a slow walk shows its files (and a stop keeps them) as it goes.
  void FolderEntered() {
    folderPending_ = true;
    if (batch_.records.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ >= kFlushEvery) Flush();
  }

  void File(const FoundFile& file) {
    if (folderPending_) {
      batch_.Add(RecordKind::kFolder, FolderOf(file));
      folderPending_ = false;
    }
    batch_.Add(RecordKind::kFile, file.name);
    if (readFacts_) batch_.facts.push_back(source_.FactsAt(file.folder, file.name));
    if (batch_.Full()) Flush();
  }

  void Error(const WalkError& error) {
    batch_.Add(RecordKind::kError, error.path, {}, static_cast<std::uint32_t>(error.error));
  }

  void Link(std::string_view parentPath, std::string_view name, FolderId target) {
    batch_.Add(RecordKind::kLink, parentPath, name, static_cast<std::uint32_t>(name.size()));
    batch_.targets.push_back(target);
  }

  void SubTask(Task* task) {
    batch_.Add(RecordKind::kTask, {});
    batch_.tasks.push_back(task);
  }

  bool Hungry() const { return pool_.hungry.load(std::memory_order_relaxed); }

  // Splits the subfolder `name` of the open `parent` off as a task; null when it can't be
  // opened now (the walker then meets it in its turn).
  Task* Split(FolderHandle parent, std::string path, std::string_view name) {
    const FolderHandle child = source_.OpenChild(parent, name);
    if (child < 0) return nullptr;
    path.append(name);
    path.push_back(kPathSeparator);
    return pool_.Add(child, std::move(path));
  }

  // Hands the records made so far to the joining thread; `last` ends the task.
  void Flush(bool last = false) {
    lastFlush_ = std::chrono::steady_clock::now();
    std::lock_guard lock(task_.mutex);
    if (!batch_.records.empty()) task_.batches.push_back(std::move(batch_));
    batch_ = Batch{};
    task_.finished = last;
    task_.ready.notify_one();
  }

 private:
  Task& task_;
  Pool& pool_;
  FolderSource& source_;
  const bool readFacts_;
  Batch batch_;
  bool folderPending_ = false;
  std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};

// ---------------------------------------------------------------------------------------------
// The one-thread walk.

// A subfolder remembered during its parent's listing and entered after it.
struct Subfolder {
  std::size_t nameOffset;  // into Walker::names_
  std::size_t nameLength;
  EntryKind kind;
  FolderId target;
  Task* task = nullptr;  // split off to another worker of a parallel walk
};

// A folder on the current path.
struct Level {
  FolderHandle handle;         // negative while closed for the budget
  std::size_t pathLength;      // its path, trailing separator included
  std::size_t namesLength;     // Walker::names_ before its subfolders' names
  std::size_t firstSubfolder;  // its subfolders are Walker::subfolders_[firstSubfolder..]
  std::size_t nextSubfolder;
  std::optional<FolderId> identity;  // asked when a link to a folder turns up or on closing
  bool viaLink = false;              // entered through a link, or below a folder that was
};

class Walker {
 public:
  // `halt`, when given, ends the walk as `stop` does (a parallel walk's own end).
  Walker(FolderSource& source, const MaskList& masks, bool recurse,
         const std::function<void(const FoundFile&)>& sink, const WalkStop* stop,
         const WalkErrorSink& onError, const WalkStop* halt = nullptr)
      : source_(source),
        masks_(masks),
        recurse_(recurse),
        sink_(sink),
        stop_(stop),
        halt_(halt),
        onError_(onError) {
    // Built once so that listing a folder allocates nothing for the visitor.
    visit_ = [this](const FolderEntry& entry) { Visit(entry); };
  }

  // Closes whatever is still open when the sink or the source throws.
  ~Walker() {
    while (!levels_.empty()) Leave();
  }

  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Walks the tree at `baseFolder`.
  void Run(std::string_view baseFolder) {
    path_ = NormaliseBaseFolder(baseFolder);
    const FolderHandle base = source_.OpenBase(path_);
    if (base < 0) {
      Report(path_, ErrorOfHandle(base));
      return;
    }
    ownsRoot_ = true;
    firstHeld_ = 1;
    SetBudget(1);
    Enter(base, std::nullopt, false);
    Loop();
  }

  // Walks the subtree of a parallel walk's task into `emitter`: links are recorded, not
  // entered, and subfolders are split off while another worker is idle. The task's folder
  // stays open.
  void RunTask(Task& task, Emitter& emitter, int share) {
    emitter_ = &emitter;
    ownsRoot_ = false;
    firstHeld_ = 1;
    SetBudget(share);
    path_ = task.path;
    Enter(task.handle, std::nullopt, false);
    Loop();
    emitter_ = nullptr;
  }

  // Walks the link `name` of the folder at `parentPath` (a folder below the open `base`, which
  // is the folder at `basePath`) as the one-thread walk would at this point: `parentPath` and
  // its ancestors are opened again by name.
  void RunLink(FolderHandle base, std::string_view basePath, std::string_view parentPath,
               std::string_view name, FolderId target, int share) {
    if (reachedViaLinks_.contains(target) || Stopped()) return;
    ownsRoot_ = false;
    SetBudget(share);
    path_.assign(basePath);
    levels_.push_back({base, path_.size(), 0, 0, 0, std::nullopt, false});
    for (std::size_t at = basePath.size(); at < parentPath.size();) {
      const std::size_t end = parentPath.find(kPathSeparator, at);
      path_.append(parentPath.substr(at, end + 1 - at));
      levels_.push_back({-1, path_.size(), 0, 0, 0, std::nullopt, false});
      at = end + 1;
    }
    firstHeld_ = levels_.size();
    subfolders_.push_back({0, name.size(), EntryKind::kFolderLink, target});
    names_.assign(name);
    if (levels_.back().handle < 0 && !Reopen()) {
      while (!levels_.empty()) Leave();
      return;
    }
    Loop();
  }

 private:
  // Most folders open at once: a `share` of the source's budget.
  void SetBudget(int share) {
    budget_ = static_cast<std::size_t>(
        std::max(kSmallestBudget, source_.OpenFolderBudget() / std::max(share, 1)));
  }

  void Loop() {
    while (!levels_.empty() && !Stopped()) {
      Level& level = levels_.back();
      // The subfolders of the innermost level are always the tail of subfolders_.
      if (level.nextSubfolder == subfolders_.size()) {
        Leave();
        continue;
      }
      if (emitter_ && emitter_->Hungry() && ++splitTries_ % kSplitTryEvery == 0) SplitOne();
      const Subfolder subfolder = subfolders_[level.nextSubfolder++];
      const bool isLink = subfolder.kind == EntryKind::kFolderLink;
      const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
      if (emitter_ && subfolder.task) {
        emitter_->SubTask(subfolder.task);
        continue;
      }
      if (emitter_ && isLink) {
        emitter_->Link(std::string_view(path_).substr(0, level.pathLength), name, subfolder.target);
        continue;
      }
      if (isLink && IsLoopOrRepeat(subfolder.target)) continue;
      if (level.handle < 0 && !Reopen()) {
        // The folder is gone (or another took its name): its other subfolders go with it.
        level.nextSubfolder = subfolders_.size();
        continue;
      }
      if (HeldCount() >= budget_) CloseOldest();
      const FolderHandle child = source_.OpenChild(level.handle, name);
      if (child < 0) {
        ReportChild(level.pathLength, name, ErrorOfHandle(child));
        continue;
      }
      // Every folder reached through a link, directly or below it, is entered once that way:
      // a link graph (as in /sys) then costs at most twice the real tree.
      std::optional<FolderId> identity;
      if (isLink) {
        identity = subfolder.target;
      } else if (level.viaLink) {
        identity = source_.Identity(child);
      }
      if (identity && !reachedViaLinks_.insert(*identity).second && !isLink) {
        source_.Close(child);
        continue;
      }
      const bool viaLink = isLink || level.viaLink;
      path_.resize(level.pathLength);
      path_.append(name);
      path_.push_back(kPathSeparator);
      Enter(child, identity, viaLink);  // `level` is not used after this: levels_ may have grown
    }
    // A stop leaves folders open; they are closed now, the task's own folder excepted.
    while (!levels_.empty()) Leave();
  }

  // Splits the last subfolder not yet entered of the shallowest open level that has one off
  // to an idle worker. Only real folders are split: a link's fate depends on the links before.
  void SplitOne() {
    for (std::size_t index = 0; index < levels_.size(); ++index) {
      const Level& level = levels_[index];
      if (level.handle < 0) continue;
      const std::size_t end =
          index + 1 < levels_.size() ? levels_[index + 1].firstSubfolder : subfolders_.size();
      // Of the innermost level the next subfolder is about to be entered here.
      const std::size_t first = level.nextSubfolder + (index + 1 == levels_.size() ? 1 : 0);
      for (std::size_t at = end; at > first; --at) {
        Subfolder& subfolder = subfolders_[at - 1];
        if (subfolder.kind != EntryKind::kFolder || subfolder.task) continue;
        const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
        subfolder.task = emitter_->Split(level.handle, path_.substr(0, level.pathLength), name);
        return;
      }
    }
  }

  // Pushes an open folder and lists it: files go to the sink, subfolders are remembered.
  void Enter(FolderHandle handle, std::optional<FolderId> identity, bool viaLink) {
    try {
      levels_.push_back({handle, path_.size(), names_.size(), subfolders_.size(),
                         subfolders_.size(), identity, viaLink});
    } catch (...) {
      if (ownsRoot_ || !levels_.empty()) source_.Close(handle);
      throw;
    }
    if (emitter_) emitter_->FolderEntered();
    if (const FolderError error = source_.List(handle, visit_)) Report(path_, error);
  }

  // Hands a folder that could not be opened or read to the error sink; `path` ends in a separator
  // unless it is the empty base.
  void Report(std::string_view path, FolderError error) {
    if ((!onError_ && !emitter_) || Stopped()) return;
    if (path.empty()) path = ".";
    path = WithoutTrailingSeparator(path);
    if (emitter_) {
      emitter_->Error(WalkError{path, error});
    } else {
      onError_(WalkError{path, error});
    }
  }

  // Reports the subfolder `name` of the folder whose path is path_'s first `parentLength` bytes.
  void ReportChild(std::size_t parentLength, std::string_view name, FolderError error) {
    if (!onError_ && !emitter_) return;
    errorPath_.assign(path_, 0, parentLength);
    errorPath_.append(name);
    Report(errorPath_, error);
  }

  // Pops the innermost folder, drops its remembered subfolders and closes it (but a root the
  // walker does not own).
  void Leave() {
    const Level& level = levels_.back();
    const FolderHandle handle = level.handle;
    subfolders_.resize(level.firstSubfolder);
    names_.resize(level.namesLength);
    levels_.pop_back();
    firstHeld_ = std::min(firstHeld_, levels_.size());
    if (handle >= 0 && (ownsRoot_ || !levels_.empty())) source_.Close(handle);
  }

  // Open folders: the base and levels_[firstHeld_..].
  std::size_t HeldCount() const { return levels_.size() + 1 - firstHeld_; }

  // Closes the oldest open folder but the base, its identity kept for the loop guard.
  void CloseOldest() {
    Level& oldest = levels_[firstHeld_++];
    if (!oldest.identity) oldest.identity = source_.Identity(oldest.handle);
    source_.Close(oldest.handle);
    oldest.handle = -1;
  }

  // Opens the innermost level again (all levels between it and the base are closed) by its
  // names on path_, relative to the base, so paths past any length limit still open; the last
  // levels of the way stay open up to the budget. False when a folder on the way is gone or the
  // innermost one is no longer the folder that was closed. A level whose identity was never
  // asked (the way to a link of a parallel walk) gets it now.
  bool Reopen() {
    const std::size_t top = levels_.size() - 1;
    const std::size_t keepFrom = top + 2 > budget_ ? top + 2 - budget_ : 1;
    // Every handle opened is recorded in its level at once, so the destructor closes it if the
    // source throws.
    for (std::size_t index = 1; index <= top; ++index) {
      Level& parent = levels_[index - 1];
      Level& level = levels_[index];
      const std::string_view name(path_.data() + parent.pathLength,
                                  level.pathLength - 1 - parent.pathLength);
      level.handle = source_.OpenChild(parent.handle, name);
      if (level.handle < 0) ReportChild(parent.pathLength, name, ErrorOfHandle(level.handle));
      if (index - 1 > 0 && index - 1 < keepFrom) {  // the parent only led the way
        if (!parent.identity) parent.identity = source_.Identity(parent.handle);
        source_.Close(parent.handle);
        parent.handle = -1;
      }
      if (level.handle >= 0 && index == top) {
        const FolderId identity = source_.Identity(level.handle);
        if (!level.identity) level.identity = identity;
        if (identity != *level.identity) {
          source_.Close(level.handle);
          level.handle = -1;
        }
      }
      if (level.handle < 0) {
        for (std::size_t kept = keepFrom; kept < index; ++kept) {
          source_.Close(levels_[kept].handle);
          levels_[kept].handle = -1;
        }
        return false;
      }
    }
    firstHeld_ = keepFrom;
    return true;
  }

  bool Stopped() const { return (stop_ && stop_->Requested()) || (halt_ && halt_->Requested()); }

  void Visit(const FolderEntry& entry) {
    if (IsSkippedName(entry.name) || Stopped()) return;
    const Level& level = levels_.back();
    if (entry.kind == EntryKind::kFile) {
      if (!MaskListMatches(masks_, entry.name)) return;
      path_.append(entry.name);
      if (emitter_) {
        emitter_->File(FoundFile{path_, level.handle, entry.name});
      } else {
        sink_(FoundFile{path_, level.handle, entry.name});
      }
      path_.resize(level.pathLength);
      return;
    }
    if (!recurse_ || entry.pseudo) return;
    subfolders_.push_back({names_.size(), entry.name.size(), entry.kind, entry.target});
    names_.append(entry.name);
  }

  // True when a link leads to a folder on the current path (a loop) or to a folder that was
  // already reached through a link, directly or below it.
  bool IsLoopOrRepeat(const FolderId& target) {
    if (reachedViaLinks_.contains(target)) return true;
    for (Level& level : levels_) {
      if (!level.identity) level.identity = source_.Identity(level.handle);
      if (*level.identity == target) return true;
    }
    return false;
  }

  FolderSource& source_;
  const MaskList& masks_;
  const bool recurse_;
  const std::function<void(const FoundFile&)>& sink_;
  const WalkStop* stop_;
  const WalkStop* halt_;
  const WalkErrorSink& onError_;
  Emitter* emitter_ = nullptr;  // set while walking a parallel walk's task
  unsigned splitTries_ = 0;
  bool ownsRoot_ = true;  // levels_[0]'s folder is closed when it is left
  std::function<void(const FolderEntry&)> visit_;
  std::string errorPath_;              // the path of a subfolder being reported
  std::string path_;                   // the current folder's path, grown and cut back
  std::string names_;                  // names of the remembered subfolders, stack-wise
  std::vector<Subfolder> subfolders_;  // remembered subfolders of every open level
  std::vector<Level> levels_;
  std::size_t budget_ = 0;     // most folders open at once
  std::size_t firstHeld_ = 1;  // levels_[1..firstHeld_) are closed, the rest open
  std::unordered_set<FolderId, FolderIdHash> reachedViaLinks_;
};

// ---------------------------------------------------------------------------------------------
// The parallel walk.

// What the workers and the joining thread share.
struct ParallelWalk {
  FolderSource& source;
  const MaskList& masks;
  bool recurse;
  bool readFacts;
  int share;  // the open-folder budget is split between the workers and the joining thread
  const WalkStop* stop;
  Pool pool;
};

// One worker: walks tasks until none is left or the walk halts.
void RunWorker(ParallelWalk& walk) {
  Pool& pool = walk.pool;
  const std::function<void(const FoundFile&)> noSink;
  const WalkErrorSink noErrors;
  Walker walker(walk.source, walk.masks, walk.recurse, noSink, walk.stop, noErrors, &pool.halt);
  std::unique_lock lock(pool.mutex);
  for (;;) {
    ++pool.idle;
    pool.UpdateHungry();
    pool.wake.wait(
        lock, [&] { return !pool.waiting.empty() || pool.busy == 0 || pool.halt.Requested(); });
    --pool.idle;
    if (pool.waiting.empty() || pool.halt.Requested()) break;
    Task& task = *pool.waiting.front();
    pool.waiting.pop_front();
    ++pool.busy;
    pool.UpdateHungry();
    lock.unlock();
    Emitter emitter(task, pool, walk.source, walk.readFacts);
    try {
      walker.RunTask(task, emitter, walk.share);
    } catch (...) {
      lock.lock();
      if (!pool.error) pool.error = std::current_exception();
      pool.halt.Stop();
      lock.unlock();
    }
    emitter.Flush(true);
    // The base stays open for the links the joining thread walks.
    if (!task.isBase) {
      walk.source.Close(task.handle);
      task.handle = -1;
    }
    lock.lock();
    --pool.busy;
  }
  // The last worker to find nothing to do wakes the others, who find nothing either.
  pool.UpdateHungry();
  pool.wake.notify_all();
}

// Where the joining thread is in one task's records.
struct Cursor {
  Task* task;
  Batch batch;
  std::size_t record = 0;
  std::size_t fact = 0;
  std::size_t target = 0;
  std::size_t subtask = 0;
};

// Takes the task's next batch into `cursor`, waiting for it; false once the task has none left
// or the walk stops.
bool NextBatch(Cursor& cursor, const ParallelWalk& walk) {
  Task& task = *cursor.task;
  std::unique_lock lock(task.mutex);
  while (task.batches.empty() && !task.finished) {
    if (walk.pool.halt.Requested() || (walk.stop && walk.stop->Requested())) return false;
    task.ready.wait_for(lock, kStopPoll);
  }
  if (task.batches.empty()) return false;
  cursor.batch = std::move(task.batches.front());
  task.batches.pop_front();
  cursor.record = cursor.fact = cursor.target = cursor.subtask = 0;
  return true;
}

// Hands the records of the base task and of the tasks it led to to the sinks in walk order,
// walking the links among them.
void Join(ParallelWalk& walk, Task& base, const ParallelFileSink& sink,
          const WalkErrorSink& onError) {
  const FileFacts noFacts;
  const std::function<void(const FoundFile&)> linkSink = [&](const FoundFile& file) {
    sink(file, walk.readFacts ? walk.source.FactsAt(file.folder, file.name) : noFacts);
  };
  Walker linkWalker(walk.source, walk.masks, walk.recurse, linkSink, walk.stop, onError);
  std::vector<Cursor> cursors;
  cursors.push_back(Cursor{&base, {}});
  std::string path;
  const auto stopped = [&] { return walk.stop && walk.stop->Requested(); };
  while (!cursors.empty() && !stopped()) {
    Cursor& cursor = cursors.back();
    if (cursor.record == cursor.batch.records.size()) {
      if (!NextBatch(cursor, walk)) cursors.pop_back();
      continue;
    }
    const Record& record = cursor.batch.records[cursor.record++];
    const std::string_view text(cursor.batch.text.data() + record.offset, record.length);
    switch (record.kind) {
      case RecordKind::kFolder:
        path.assign(text);
        break;
      case RecordKind::kFile: {
        const std::size_t folderLength = path.size();
        path.append(text);
        sink(FoundFile{path, -1, std::string_view(path).substr(folderLength)},
             walk.readFacts ? cursor.batch.facts[cursor.fact++] : noFacts);
        path.resize(folderLength);
        break;
      }
      case RecordKind::kError:
        if (onError) onError(WalkError{text, static_cast<FolderError>(record.value)});
        break;
      case RecordKind::kLink:
        linkWalker.RunLink(base.handle, base.path, text.substr(0, text.size() - record.value),
                           text.substr(text.size() - record.value),
                           cursor.batch.targets[cursor.target++], walk.share);
        break;
      case RecordKind::kTask:
        // `cursor` is not used after this: cursors may grow.
        cursors.push_back(Cursor{cursor.batch.tasks[cursor.subtask++], {}});
        break;
    }
  }
}

}  // namespace

std::string_view TrimControlChars(std::string_view text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string NormaliseBaseFolder(std::string_view baseFolder) {
  std::string folder(baseFolder);
  if (!folder.empty() &&
      std::string_view(kFolderEndings).find(folder.back()) == std::string_view::npos) {
    folder.push_back(kPathSeparator);
  }
  return folder;
}

void SearchFolder(FolderSource& source, std::string_view baseFolder, const MaskList& masks,
                  bool recurse, const std::function<void(const FoundFile&)>& sink,
                  const WalkStop* stop, const WalkErrorSink& onError) {
  Walker walker(source, masks, recurse, sink, stop, onError);
  walker.Run(baseFolder);
}

void SearchFolderInParallel(FolderSource& source, std::string_view baseFolder,
                            const MaskList& masks, bool recurse, int workers, bool readFacts,
                            const ParallelFileSink& sink, const WalkStop* stop,
                            const WalkErrorSink& onError) {
  if (workers <= 1) {
    const FileFacts noFacts;
    SearchFolder(
        source, baseFolder, masks, recurse,
        [&](const FoundFile& file) {
          sink(file, readFacts ? source.FactsAt(file.folder, file.name) : noFacts);
        },
        stop, onError);
    return;
  }
  ParallelWalk walk{source, masks, recurse, readFacts, workers + 1, stop, {}};
  Pool& pool = walk.pool;
  std::string basePath = NormaliseBaseFolder(baseFolder);
  const FolderHandle baseHandle = source.OpenBase(basePath);
  if (baseHandle < 0) {
    if (onError && !(stop && stop->Requested())) {
      const std::string shown = basePath.empty() ? "." : basePath;
      onError(WalkError{WithoutTrailingSeparator(shown), ErrorOfHandle(baseHandle)});
    }
    return;
  }
  Task* base = pool.Add(baseHandle, std::move(basePath));
  base->isBase = true;
  std::vector<std::thread> threads;
  // Ends the workers and closes every task's folder, however the join ends.
  struct Ending {
    ParallelWalk& walk;
    std::vector<std::thread>& threads;
    ~Ending() {
      walk.pool.halt.Stop();
      {
        std::lock_guard lock(walk.pool.mutex);
        walk.pool.wake.notify_all();
      }
      for (std::thread& thread : threads) thread.join();
      for (const auto& task : walk.pool.all) {
        if (task->handle >= 0) walk.source.Close(task->handle);
      }
    }
  } ending{walk, threads};
  for (int worker = 0; worker < workers; ++worker) threads.emplace_back(RunWorker, std::ref(walk));
  Join(walk, *base, sink, onError);
  if (pool.error) std::rethrow_exception(pool.error);
}

PathList CollectMatchingFiles(FolderSource& source, std::string_view baseFolder,
                              std::string_view maskListText, bool recurse) {
  const MaskList masks = ParseMaskList(maskListText);
  PathList found;
  SearchFolder(source, baseFolder, masks, recurse,
               [&found](const FoundFile& file) { found.Add(FolderOf(file), file.name); });
  return found;
}

}  // namespace quarn
