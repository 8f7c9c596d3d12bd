// The ordered parallel walk: the same files, errors and order as the one-thread walk, with the
// folders listed (and the facts read) on several workers.
//
// The rule everything relies on: a task's records, each marker of a split-off task replaced by
// that task's records in turn (and each recorded link by what the one-thread walk finds
// through it), equal the one-thread walk of the task's subtree. The joining thread reads the
// base task's records in order and follows each marker as it meets it, so it hands every file
// to the sink in the one-thread walk's order, the first unfinished task streaming straight out.
//
// Splitting: a worker that sees other workers idle hands each the last unentered subfolder of
// the shallowest open level that has one: the largest piece of work left, and the one its own
// walk would reach last, so the two overlap longest. The taker opens that folder, from a
// duplicate of its parent's handle, so a split costs the splitter no round trip to the storage.
// Links are not split off, and a worker's walk never enters one: whether a link is entered depends
// on the link routes taken before it in walk order, so a worker records it for the joining thread,
// which decides in order. Meanwhile another worker walks the link ahead (a task of its own, walked
// as if no folder had been entered through a link route before, the links below it entered as met);
// when the join reaches the link it takes that task's records if none of the folders it entered was
// routed to before, and else (or when the walk ahead was given up: it repeated a route, entered a
// folder another link walked ahead entered, or the links walked ahead held too much) walks the link
// itself, with one walker that keeps the folders of its way open from one link to the next. A link
// back to a folder on the way from the base is a loop, never entered: a task carries the identities
// of the folders above it, so its worker drops such a link itself.
//
// Memory: records wait in memory until the join reaches them. A worker whose task is not the
// one being joined pauses while more than WalkLimits::waitingBytes wait (a room widened, up to
// kMostRoomTimes, whenever the join must wait for the task it joins while workers pause); the
// worker of the task being joined pauses only while it is many batches ahead of the join. Should
// every busy worker be paused while the task being joined still waits for a worker, the joining
// thread walks that task itself, so the join never waits on a paused worker.
//
// Growing: a walk asked to grow (WalkRequest::mostWorkers, with a CPU clock) watches how its
// workers do (Growth) and doubles them while they wait on the storage and more of them raise
// the rate of work; the order does not depend on how many walk.
//
// Endings: workers stop when no task is left and none is being walked, or when the walk halts
// (the caller's stop, the join ended, a worker threw). Every wait wakes on the halt. Handles: a
// task's folder is opened by the worker that splits it off and closed by the worker that walks it
// (or by the joining thread when it walks the task itself, or at the end when it was never walked);
// the base is opened and closed by the calling thread and stays open for the links; every other
// folder is opened and closed by the walker that enters it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stop_token>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "search/platform.h"
#include "search/walk.h"
#include "search/walk_tasks.h"
#include "search/walker.h"
#include "search/whole_number.h"

namespace quarn {
namespace {

// How long a worker keeps what it found before it hands it on, at most (unless it lists one
// long folder).
constexpr auto kFlushEvery = std::chrono::milliseconds(10);

// How often a wait looks at the halt besides its notifications.
constexpr auto kHaltPoll = std::chrono::milliseconds(10);

// Waits on `wake` until `ready` holds or `halt` is requested, looking at the halt every
// kHaltPoll. Not the stop_token wait of condition_variable_any: its stop_callback, removed as
// the wait returns, waits on a semaphore, and on mingw-w64's libstdc++ (no futex) that
// semaphore's wake-up can be lost, so a worker woken as the walk halts kept the pool's mutex
// for good and the walk hung (quarn-find.exe and the window under wine, now and then).
template <typename Lock, typename Ready>
void WaitOrHalt(std::condition_variable_any& wake, Lock& lock, const std::stop_token& halt,
                Ready ready) {
  while (!halt.stop_requested() && !ready()) wake.wait_for(lock, kHaltPoll);
}

// The links walked ahead may hold this share of the room for waiting records between them, beside
// the room: past that, the one that would hold more gives up, and the join walks it itself.
constexpr std::size_t kLinkAheadShare = 8;

// Batches the task being joined may be ahead of the join.
constexpr int kHeadBatchesAhead = 8;

// How many times WalkLimits::waitingBytes the records waiting for the join may come to while
// the join waits for the task it joins and other workers pause for room: on a cold disk the
// joined task's worker sets the pace alone, while the others, far ahead in walk order, could go
// on.
constexpr std::size_t kMostRoomTimes = 3;

// The least work (folders entered, facts read) a rate of a growing walk is taken over;
// the looks a rate is taken over (one look's rate swings with the folders it happened to meet);
// how many looks new workers get to find work before their doubling is judged all the same; how
// many looks the first doubling that did not pay holds the count (each further one twice as
// many).
constexpr std::uint64_t kLeastJudgedWork = 16;
constexpr int kRateLooks = 3;
constexpr int kMostSettlingLooks = 25;
constexpr int kHoldLooks = 25;

// Once a walk has seen its workers wait on the storage, the facts of a folder's files are read
// after its listing: by its walker, with a thread for every kFactsAThread files beside it (at
// most kMostFactReaders), so a folder of thousands of files is not one thread's round trips one
// after another. Asked to (WalkRequest::factsBehindListing), they are read behind the listing
// instead (FactJob) while the walker lists on, so a folder of many files far down the walk is
// reached, and its look-ups (which some storage answers one at a time) begun, early: those of a
// folder of kFactsAThread files or more at once on threads of their own (at most
// kMostFactReaders in all), those of smaller folders by workers with no folder to list or paused
// for room (first those the join is about to need) and by the join when it reaches them. When no
// folder can be held open for them, the walker reads them itself.
constexpr std::size_t kFactsAThread = 32;
constexpr std::size_t kMostFactReaders = 32;
// The share of their time the working threads spend on a CPU below which they are taken to
// wait on the storage, and the share below which they do little else: more of them cannot cost
// the CPUs anything, so they are doubled without judging. The rise of the rate that a judged
// doubling must bring for the walk to double again.
constexpr double kWaitingUse = 0.5;
constexpr double kIdleUse = 0.1;
constexpr double kWorthwhileRise = 1.15;

// What the workers and the joining thread share.
struct Pool {
  std::mutex mutex;
  std::condition_variable_any wake;  // a task waits, or the walk ends
  std::condition_variable_any room;  // records were read, or the task being joined changed
  std::deque<Task*> waiting;
  std::vector<std::unique_ptr<Task>> all;  // every task, alive until the walk ends
  // Changed under the mutex; read without it by the join while it waits for a task.
  std::atomic<int> busy{0};  // workers walking a task
  std::atomic<int> idle{0};  // workers waiting for one
  // Busy workers waiting for room. This count and the figures they wait on (waitingBytes, head,
  // Task::queued) are sequentially consistent: a pausing worker counts itself before it looks,
  // the join changes a figure before it looks for paused workers, so one sees the other.
  std::atomic<int> paused{0};
  std::atomic<std::uint64_t> pauses{0};  // pauses so far
  std::atomic<int> hungry{0};            // workers waiting, less the tasks waiting for them
  std::atomic<Task*> head{nullptr};      // the task being joined
  std::atomic<std::size_t> waitingBytes{0};
  std::atomic<std::size_t> linkBytes{0};  // of them, held by links walked ahead not yet joined
  // The room for waiting records: WalkLimits::waitingBytes, widened up to kMostRoomTimes that.
  std::atomic<std::size_t> roomBytes{0};
  std::size_t baseRoomBytes = 0;
  std::stop_source halt;  // ends the workers (the caller's stop, an error, the end)
  std::exception_ptr error;
  // Facts left to read behind the listing that no one reads yet, the folder of most files first
  // (its look-ups take longest); every job made, and those free to be used again.
  struct MoreFactsFirst {
    bool operator()(const FactJob* left, const FactJob* right) const {
      return left->Count() != right->Count() ? left->Count() > right->Count() : left < right;
    }
  };
  std::set<FactJob*, MoreFactsFirst> factQueue;
  std::unordered_set<FolderId, FolderIdHash> walkedAhead;  // entered by links walked ahead
  std::vector<std::unique_ptr<FactJob>> factJobs;
  std::vector<FactJob*> freeJobs;

  void UpdateHungry() {
    hungry.store(std::max(0, idle.load() - static_cast<int>(waiting.size())),
                 std::memory_order_relaxed);
  }

  // True when `task`, the one being joined, waits for a worker while every busy worker is
  // paused for good: none of them walks `task`, so each waits for the records in memory to fall
  // below the room, which only the join can make them do. The joining thread then walks `task`
  // itself (ClaimStalledTask makes sure, under the mutex).
  bool Stalled(const Task& task) const {
    const int pausedNow = paused.load();
    return pausedNow > 0 && !task.started.load() && idle.load() == 0 && pausedNow >= busy.load() &&
           waitingBytes.load() > roomBytes.load();
  }

  // Queues the subtree at `handle` for an idle worker (a link to `linkTarget` walked ahead, if
  // given).
  Task* Add(FolderHandle handle, std::string path, std::size_t nameOffset,
            std::vector<FolderId> ancestors = {}, bool handleIsParent = false,
            const FolderId* linkTarget = nullptr) {
    std::lock_guard lock(mutex);
    all.push_back(std::make_unique<Task>());
    Task* task = all.back().get();
    task->handle = handle;
    task->handleIsParent = handleIsParent;
    if (linkTarget) {
      task->linkAhead = true;
      task->linkTarget = *linkTarget;
      task->giveUp = std::stop_source();
    }
    task->path = std::move(path);
    task->nameOffset = nameOffset;
    task->ancestors = std::move(ancestors);
    waiting.push_back(task);
    UpdateHungry();
    wake.notify_one();
    return task;
  }

  // A job for facts read behind the listing: one the join is done with, or a new one.
  FactJob& NewFactJob() {
    std::lock_guard lock(mutex);
    if (!freeJobs.empty()) {
      FactJob* job = freeJobs.back();
      freeJobs.pop_back();
      return *job;
    }
    factJobs.push_back(std::make_unique<FactJob>());
    return *factJobs.back();
  }

  // Frees `job` (read, handed to the join, no thread in it) for another folder.
  void FreeFactJob(FactJob& job) {
    job.names = {};
    job.ends = {};
    job.facts = {};
    job.next = 0;
    job.read = 0;
    job.finished = false;
    std::lock_guard lock(mutex);
    freeJobs.push_back(&job);
  }

  // Queues `job` for a worker with no folder to list (or paused for room).
  void QueueFacts(FactJob& job) {
    std::lock_guard lock(mutex);
    job.queued = true;
    factQueue.insert(&job);
    wake.notify_one();
    room.notify_one();
  }

  // Takes `job` out of the queue, if it is there. Under the mutex.
  void Unqueue(FactJob& job) {
    if (!std::exchange(job.queued, false)) return;
    factQueue.erase(&job);
  }

  // The queued job of most files, taken out for the caller to read; nullptr when none is left.
  // Under the mutex.
  FactJob* TakeFacts() {
    if (factQueue.empty()) return nullptr;
    FactJob* job = *factQueue.begin();
    Unqueue(*job);
    ++job->inside;
    return job;
  }

  // More room for waiting records, up to kMostRoomTimes the walk's limit; then wakes the paused
  // workers.
  void Widen() {
    const std::size_t widened =
        std::min(roomBytes.load() + baseRoomBytes / 4, baseRoomBytes * kMostRoomTimes);
    if (widened == roomBytes.load()) return;
    roomBytes.store(widened);
    WakePaused();
  }

  // Wakes the paused workers, if any.
  void WakePaused() {
    if (paused.load() == 0) return;
    std::lock_guard lock(mutex);
    room.notify_all();
  }

  // True when no link walked ahead entered `folder` before (it has now).
  bool FirstWalkAhead(const FolderId& folder) {
    std::lock_guard lock(mutex);
    return walkedAhead.insert(folder).second;
  }

  // The link walked ahead `task` is joined: its records no longer count as a link's. Returns
  // their bytes. Under the task's mutex.
  std::size_t Unhold(const Task& task) {
    std::size_t bytes = 0;
    for (const Batch& batch : task.batches) bytes += batch.Bytes();
    linkBytes.fetch_sub(bytes);
    return bytes;
  }

  // Drops the records the link walked ahead `task` made so far (it cannot be used; it reads no
  // facts behind its listing). Under the task's mutex.
  void DropBatches(Task& task) {
    waitingBytes.fetch_sub(Unhold(task));
    task.queued.fetch_sub(static_cast<int>(task.batches.size()));
    task.batches.clear();
  }
};

// How a walk that may grow decides to: every WalkLimits::growthTick a worker looks at the share of
// the working threads' time spent on a CPU. Below kWaitingUse the workers wait on the storage,
// and with none idle and none waiting for the join they are doubled; below kIdleUse that is all.
// Between the two the doubling is judged once the new workers have work (or after
// kMostSettlingLooks): unless it raised the rate of work by kWorthwhileRise, the storage answered
// no faster with more requests in flight, and the walk holds its count for a while before it
// tries again. Only a walk seen waiting that way reads its facts aside (`slow`).
struct Growth {
  enum class Phase { kWatching, kSettling, kJudging };
  std::atomic<std::uint64_t> work{0};  // folders entered and facts read
  std::atomic<bool> over{false};       // at its most, or no more threads could be made
  std::atomic<bool> slow{false};       // the workers were seen waiting on the storage
  std::atomic<std::int64_t> nextLook{0};
  std::mutex mutex;  // taken (tried) by the worker that looks
  Phase phase = Phase::kWatching;
  std::chrono::steady_clock::time_point lastTime;
  std::chrono::nanoseconds lastCpu{0};
  std::uint64_t lastPauses = 0;
  int lastPaused = 0;
  // Where the rate at the current count (or the judged one) is taken from, and over how many
  // looks so far.
  std::chrono::steady_clock::time_point rateTime;
  std::uint64_t rateWork = 0;
  int rateLooks = 0;
  double rateBefore = 0;  // the rate before the judged doubling
  int settlingLooks = 0;
  int holdLooks = 0;  // looks left before the walk may grow again
  int nextHold = 0;   // the looks the next doubling that does not pay holds for

  double RateSince(std::chrono::steady_clock::time_point now, std::uint64_t done) const {
    return static_cast<double>(done - rateWork) /
           std::chrono::duration<double>(now - rateTime).count();
  }
  // Enough looks and work since StartRate for a rate.
  bool RateReady(std::uint64_t done) const {
    return rateLooks >= kRateLooks && done - rateWork >= kLeastJudgedWork;
  }
  void StartRate(std::chrono::steady_clock::time_point now, std::uint64_t done) {
    rateTime = now;
    rateWork = done;
    rateLooks = 0;
  }
};

// What the workers and the joining thread share besides the pool.
struct ParallelWalk {
  FolderSource& source;
  const WalkRequest& request;
  SpareHandleRoom spareRoom;
  int mostWorkers;
  const WalkLimits& limits;
  Pool pool;
  Growth growth;
  std::vector<std::thread> threads;  // under pool.mutex
  int keptHandles = 0;  // the room for open folders that facts read behind the listing leave
  std::atomic<int> factReaders{0};  // threads of FactJobs at work, at most kMostFactReaders

  // Up to `wanted` more threads for a FactJob, as many as kMostFactReaders leaves room for.
  int TakeFactReaders(int wanted) {
    const int before = factReaders.fetch_add(wanted);
    const int granted = std::clamp(static_cast<int>(kMostFactReaders) - before, 0, wanted);
    factReaders.fetch_sub(wanted - granted);
    return granted;
  }
  // The caller's stop halts the walk.
  std::stop_callback<std::function<void()>> onStop{
      request.stop, std::function<void()>([this] { pool.halt.request_stop(); })};

  bool Stopped() const { return pool.halt.stop_requested(); }

  // Starts up to `count` more workers; false when none could be made.
  bool AddWorkers(int count);
  // Counts `units` of work, and grows the walk when it is time to look and worth it.
  void Worked(std::uint64_t units = 1) {
    growth.work.fetch_add(units, std::memory_order_relaxed);
    if (growth.over.load(std::memory_order_relaxed)) return;
    const auto now = std::chrono::steady_clock::now();
    if (now.time_since_epoch().count() < growth.nextLook.load(std::memory_order_relaxed)) return;
    std::unique_lock lock(growth.mutex, std::try_to_lock);
    if (lock.owns_lock()) Look(now);
  }

 private:
  void Look(std::chrono::steady_clock::time_point now);
};

// Reads the facts of `job` until none is left to take (or the walk halts), counted in
// `job.inside` by the caller; the thread that reads the last one closes the folder and tells
// the join.
void ReadFactsBehind(ParallelWalk& walk, FactJob& job) {
  const std::size_t count = job.Count();
  for (std::size_t at; !walk.Stopped() && (at = job.next.fetch_add(1)) < count;) {
    job.facts[at] = walk.source.FactsAt(job.handle, job.Name(at));
    walk.Worked();
    if (job.read.fetch_add(1) + 1 < count) continue;
    walk.source.Close(job.handle);
    walk.spareRoom.Give();
    std::lock_guard lock(job.mutex);
    job.handle = -1;
    job.finished = true;
    job.done.notify_all();
  }
  job.inside.fetch_sub(1);
}

// The first job with facts left to read in the batches of `task` (taken under its mutex, while
// the join cannot be done with it), counted in `inside`; nullptr when none.
FactJob* EnterUnreadFacts(Task& task) {
  std::lock_guard lock(task.mutex);
  for (const Batch& batch : task.batches) {
    for (const FactsBehind& behind : batch.behind) {
      if (behind.job->next.load() < behind.job->Count()) {
        ++behind.job->inside;
        return behind.job;
      }
    }
  }
  return nullptr;
}

// The facts a worker with nothing else to do helps to read next: the first that the join is
// about to need in the task it joins (queued, or read by others already), else the queued folder
// of most files; nullptr when none is left. Called and returns with `lock` (the pool's) held; a
// task's mutex is never taken under it.
FactJob* NextFacts(Pool& pool, std::unique_lock<std::mutex>& lock) {
  if (Task* head = pool.head.load()) {
    lock.unlock();
    FactJob* job = EnterUnreadFacts(*head);
    lock.lock();
    if (job) {
      pool.Unqueue(*job);
      return job;
    }
  }
  return pool.TakeFacts();
}

// Reads the facts NextFacts finds, if any; false when none is left. Called and returns with
// `lock` (the pool's) held.
bool HelpWithFacts(ParallelWalk& walk, std::unique_lock<std::mutex>& lock) {
  FactJob* job = NextFacts(walk.pool, lock);
  if (!job) return false;
  lock.unlock();
  ReadFactsBehind(walk, *job);
  lock.lock();
  return true;
}

// The worker side of a task: records made by the walker, handed over a batch at a time.
class TaskOutput final : public WalkOutput {
 public:
  TaskOutput(Task& task, ParallelWalk& walk) : task_(task), walk_(walk) {}

  // A link walked ahead is given up when it repeats a route (the join's walk of it could
  // differ: the budget of repeated routes counts in walk order) or enters a folder another one
  // entered: between them the links walked ahead enter each folder once, whatever the links.
  void LinkRouteTaken(const FolderId& folder, bool repeated) override {
    if (task_.linkAhead && (repeated || !walk_.pool.FirstWalkAhead(folder))) {
      task_.giveUp.request_stop();
    }
  }

  // What was found before a new folder goes to the joining thread once a while has passed,
  // so a slow walk shows its files (and a stop keeps them) as it goes.
  void FolderEntered() override {
    ++entered_;
    walk_.Worked();
    folderPending_ = true;
    if (batch_.records.empty()) return;
    if (std::chrono::steady_clock::now() - lastFlush_ >= kFlushEvery) Flush();
  }

  void File(const FoundFile& file) override {
    if (folderPending_) {
      batch_.Add(RecordKind::kFolder, FolderOf(file));
      folderPending_ = false;
    }
    batch_.Add(RecordKind::kFile, file.name);
    if (walk_.request.readFacts) {
      // Facts the listing carried cost no look-up and are valid only now. A listing gives every
      // file's facts or none, so the facts set aside stay the batch's last ones.
      if (walk_.growth.slow.load(std::memory_order_relaxed) && !file.listedFacts) {
        batch_.facts.emplace_back();
        aside_.push_back(batch_.records.size() - 1);
        asideFolder_ = file.folder;
      } else {
        batch_.facts.push_back(FoundFileFacts(walk_.source, file));
        walk_.Worked();
      }
    }
    if (batch_.Full()) {
      ReadFactsAside();
      Flush();
    }
  }

  void FolderListed(FolderHandle) override { ReadFactsAside(); }

  void Error(const WalkError& error) override {
    batch_.Add(RecordKind::kError, error.path, {}, static_cast<std::uint32_t>(error.error));
  }

  // A task records a link for the join, which decides whether to enter it, and has another
  // worker walk it ahead meanwhile; a link walked ahead enters the links below it itself.
  bool KeepLink(const LinkPlace& link) override {
    if (task_.linkAhead) return false;
    AddEntered();
    batch_.Add(RecordKind::kLink, link.parentPath, link.name,
               static_cast<std::uint32_t>(link.name.size()));
    batch_.targets.push_back(link.target);
    // Made room for first: should the walk ahead throw, the flushed batch still has a slot for
    // each of its targets.
    batch_.linkTasks.push_back(nullptr);
    batch_.linkTasks.back() = WalkLinkAhead(link);
    return true;
  }

  // A link walked ahead is walked by its worker alone, with no split-off subtrees.
  int Hungry() const override {
    return task_.linkAhead ? 0 : walk_.pool.hungry.load(std::memory_order_relaxed);
  }

  Task* Split(FolderHandle parent, std::string_view parentPath, std::string_view name,
              std::vector<FolderId> ancestors) override {
    // A waiting task holds its folder open: room for it is taken from the shared room.
    if (!walk_.spareRoom.TryTake()) return nullptr;
    std::string path(parentPath);
    path.append(name);
    path.push_back(kPathSeparator);
    // The parent's duplicate costs the storage nothing: the worker that takes the task opens
    // the folder, and this one goes on at once (a split on a share costs it no round trips).
    const FolderHandle parentCopy = walk_.source.Duplicate(parent);
    if (parentCopy >= 0) {
      return walk_.pool.Add(parentCopy, std::move(path), parentPath.size(), std::move(ancestors),
                            true);
    }
    const FolderHandle child = walk_.source.OpenChild(parent, name);
    // A folder swapped for a link since it was listed is left to the walker, which checks it.
    const bool swapped = child >= 0 && walk_.source.OpenedThroughLink(child);
    if (swapped) walk_.source.Close(child);
    if (child < 0 || swapped) {
      walk_.spareRoom.Give();
      return nullptr;
    }
    return walk_.pool.Add(child, std::move(path), parentPath.size(), std::move(ancestors));
  }

  void SplitReached(Task* task) override {
    AddEntered();
    batch_.Add(RecordKind::kTask, {});
    batch_.tasks.push_back(task);
  }

  // Hands the records made so far to the joining thread; `last` ends the task (`failed`: its
  // walk broke off there). Then waits while too much waits for the join. The last flush
  // always ends the task, even without memory for its last records, so the join never waits
  // for it in vain.
  void Flush(bool last = false, bool failed = false) {
    if (last) failed = !AddEnteredIfMemory() || failed;
    lastFlush_ = std::chrono::steady_clock::now();
    bool dropped = false;
    {
      std::lock_guard lock(task_.mutex);
      if (!batch_.records.empty()) {
        try {
          const std::size_t bytes = batch_.Bytes();
          task_.batches.push_back(std::move(batch_));
          walk_.pool.waitingBytes.fetch_add(bytes);
          if (task_.linkAhead) walk_.pool.linkBytes.fetch_add(bytes);
          task_.queued.fetch_add(1);
        } catch (const std::bad_alloc&) {
          if (!last) throw;
          failed = true;
        }
      }
      batch_ = Batch{};
      // The links walked ahead hold records up to their share beside the room, their last ones
      // too: the join can always walk a link itself. One never waits for room (the join may be
      // waiting for it to end).
      if (task_.linkAhead && !task_.batches.empty() &&
          walk_.pool.linkBytes.load() > walk_.pool.baseRoomBytes / kLinkAheadShare) {
        task_.giveUp.request_stop();
      }
      dropped = task_.giveUp.stop_requested() && !task_.batches.empty();
      if (dropped) walk_.pool.DropBatches(task_);
      task_.givenUp = task_.giveUp.stop_requested();
      task_.failed = failed;
      task_.finished = last;
      task_.ready.notify_one();
    }
    if (dropped) walk_.pool.WakePaused();
    if (last || task_.linkAhead) return;
    WaitForRoom();
  }

 private:
  // Reads the facts set aside for the folder being listed (still open): behind the listing
  // when the folder can be held open for that, else here, on several threads when there are
  // many.
  void ReadFactsAside() {
    if (aside_.empty()) return;
    const std::size_t count = aside_.size();
    const std::size_t firstFact = batch_.facts.size() - count;
    // A link walked ahead reads its facts itself: its records may be dropped.
    if (walk_.request.factsBehindListing && !task_.linkAhead && PutFactsBehind(firstFact)) {
      aside_.clear();
      return;
    }

    std::atomic<std::size_t> next{0};
    const auto read = [&] {
      for (std::size_t at; (at = next.fetch_add(1)) < count;) {
        const Record& record = batch_.records[aside_[at]];
        batch_.facts[firstFact + at] = walk_.source.FactsAt(
            asideFolder_, std::string_view(batch_.text).substr(record.offset, record.length));
      }
    };
    {
      std::vector<std::jthread> readers;
      try {
        for (std::size_t reader = 1; reader < std::min(count / kFactsAThread, kMostFactReaders);
             ++reader) {
          readers.emplace_back(read);
        }
      } catch (const std::system_error&) {
        // The facts are read by the threads that could be made.
      }
      read();
    }
    aside_.clear();
    walk_.Worked(count);
  }

  // Leaves the facts set aside to be read behind the listing, from a duplicate of the folder's
  // handle; false when no more folders may be held open.
  bool PutFactsBehind(std::size_t firstFact) {
    if (!walk_.spareRoom.TryTake(walk_.keptHandles)) return false;
    const FolderHandle copy = walk_.source.Duplicate(asideFolder_);
    if (copy < 0) {
      walk_.spareRoom.Give();
      return false;
    }
    FactJob* made = nullptr;
    try {
      made = &walk_.pool.NewFactJob();
    } catch (...) {
      walk_.source.Close(copy);
      walk_.spareRoom.Give();
      throw;
    }
    FactJob& job = *made;

    job.handle = copy;  // closed at the walk's end should the rest throw
    for (const std::size_t at : aside_) {
      const Record& record = batch_.records[at];
      job.names.append(batch_.text, record.offset, record.length);
      job.ends.push_back(static_cast<std::uint32_t>(job.names.size()));
    }
    job.facts.resize(job.Count());
    batch_.behind.push_back({&job, firstFact});
    const int readers = walk_.TakeFactReaders(
        static_cast<int>(std::min(job.Count() / kFactsAThread, kMostFactReaders)));
    if (readers > 0) {
      job.inside += readers;
      try {
        for (int reader = 0; reader < readers; ++reader) {
          // The readers may outlive this task's output: they hold the walk, not it.
          job.readers.emplace_back([&walk = walk_, &job] {
            ReadFactsBehind(walk, job);
            walk.factReaders.fetch_sub(1);
          });
        }
      } catch (const std::system_error&) {
        // Read by the threads that could be made, or else queued below.
      }
      const int unmade = readers - static_cast<int>(job.readers.size());
      walk_.factReaders.fetch_sub(unmade);
      job.inside -= unmade;
      if (!job.readers.empty()) return true;
    }
    walk_.pool.QueueFacts(job);
    return true;
  }

  // Has another worker walk the link ahead of the join, from a duplicate of its parent's handle;
  // null when no more folders may be held open.
  Task* WalkLinkAhead(const LinkPlace& link) {
    // Half the spare room stays for walkers and splits, as for facts read behind the listing.
    if (!walk_.spareRoom.TryTake(walk_.keptHandles)) return nullptr;
    std::vector<FolderId> ancestors = link.ancestors();
    const FolderHandle parentCopy = walk_.source.Duplicate(link.parent);
    if (parentCopy < 0) {
      walk_.spareRoom.Give();
      return nullptr;
    }
    std::string path(link.parentPath);
    path.append(link.name);
    path.push_back(kPathSeparator);
    return walk_.pool.Add(parentCopy, std::move(path), link.parentPath.size(), std::move(ancestors),
                          true, &link.target);
  }

  // The folders entered since the last count go to the join before a link or a split-off
  // task (and at the task's end): the budget of repeated link routes counts in walk order. A
  // link walked ahead counts none: the join counts the folders it entered (all through a link
  // route) when it takes its records.
  void AddEntered() {
    if (entered_ == 0 || task_.linkAhead) return;
    batch_.Add(RecordKind::kWalked, {}, {}, entered_);
    entered_ = 0;
  }
  bool AddEnteredIfMemory() {
    try {
      AddEntered();
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  bool MayGoOn() const {
    if (walk_.Stopped()) return true;
    if (walk_.pool.head.load() == &task_) return task_.queued.load() < kHeadBatchesAhead;
    return walk_.pool.waitingBytes.load() <= walk_.pool.roomBytes.load();
  }

  void WaitForRoom() {
    if (MayGoOn()) return;
    Pool& pool = walk_.pool;
    pool.paused.fetch_add(1);
    pool.pauses.fetch_add(1, std::memory_order_relaxed);
    // The join may be waiting for the task being joined, which it walks itself once every busy
    // worker is paused: it hears of this pause.
    if (Task* head = pool.head.load()) {
      std::lock_guard headLock(head->mutex);
      head->ready.notify_all();
    }
    {
      std::unique_lock lock(pool.mutex);
      for (;;) {
        WaitOrHalt(pool.room, lock, pool.halt.get_token(),
                   [&] { return MayGoOn() || !pool.factQueue.empty(); });
        if (MayGoOn()) break;
        // Paused, the worker reads facts left behind the listing, which the join waits for.
        HelpWithFacts(walk_, lock);
      }
    }
    pool.paused.fetch_sub(1);
  }

  Task& task_;
  ParallelWalk& walk_;
  Batch batch_;
  bool folderPending_ = false;
  std::uint32_t entered_ = 0;       // folders entered since the last kWalked record
  std::vector<std::size_t> aside_;  // the kFile records whose facts are read after the listing
  FolderHandle asideFolder_ = -1;
  std::chrono::steady_clock::time_point lastFlush_ = std::chrono::steady_clock::now();
};

// Closes a task's folder, giving its room back when it was split off.
void CloseTaskFolder(ParallelWalk& walk, Task& task) {
  if (task.isBase || task.handle < 0) return;
  walk.source.Close(task.handle);
  task.handle = -1;
  walk.spareRoom.Give();
}

// One worker: walks tasks until none is left or the walk halts.
void RunWorker(ParallelWalk& walk) {
  Pool& pool = walk.pool;
  std::unique_lock lock(pool.mutex);
  for (;;) {
    ++pool.idle;
    pool.UpdateHungry();
    WaitOrHalt(pool.wake, lock, pool.halt.get_token(),
               [&] { return !pool.waiting.empty() || pool.busy == 0 || !pool.factQueue.empty(); });
    if (pool.halt.stop_requested()) {
      --pool.idle;
      break;
    }
    if (pool.waiting.empty()) {
      // With no folder to list the worker reads facts left behind the listing, counted idle
      // meanwhile, so a busy walker splits a folder off for it.
      const bool helped = HelpWithFacts(walk, lock);
      --pool.idle;
      if (helped || pool.busy > 0) continue;
      break;
    }
    --pool.idle;
    Task& task = *pool.waiting.front();
    pool.waiting.pop_front();
    task.started = true;
    ++pool.busy;
    pool.UpdateHungry();
    lock.unlock();
    TaskOutput output(task, walk);
    bool failed = false;
    try {
      Walker walker(WalkerSetup{walk.source, walk.request.masks, walk.request.recurse, output,
                                pool.halt.get_token(), kSmallestBudget, &walk.spareRoom,
                                task.giveUp.get_token()});
      const std::string_view path(task.path);
      const std::string_view parentPath = path.substr(0, task.nameOffset);
      const std::string_view name = path.substr(task.nameOffset, path.size() - 1 - task.nameOffset);
      if (task.linkAhead) {
        // Read by the join once the task has ended.
        task.linkRoutes =
            walker.RunLinkTask(task.handle, parentPath, name, task.linkTarget, task.ancestors);
      } else if (task.handleIsParent) {
        walker.RunSubfolderTask(task.handle, parentPath, name, task.ancestors);
      } else {
        walker.RunTask(task.handle, task.path, task.ancestors);
      }
    } catch (...) {
      // The join hands out what the task found up to here, then ends the walk with the error.
      failed = true;
      lock.lock();
      if (!pool.error) pool.error = std::current_exception();
      lock.unlock();
    }
    output.Flush(true, failed);
    // The base stays open for the links the joining thread walks.
    CloseTaskFolder(walk, task);
    lock.lock();
    --pool.busy;
  }
  // The last worker to find nothing to do wakes the others, who find nothing either.
  pool.UpdateHungry();
  pool.wake.notify_all();
}

// The output of a walker on the calling thread (the one-thread walk, or the joining thread's
// links and stalled tasks): the caller's sinks, the facts from the listing or read at the open
// folder.
class SinkOutput final : public WalkOutput {
 public:
  SinkOutput(FolderSource& source, const WalkRequest& request, const FileSink& sink)
      : source_(source), request_(request), sink_(sink) {}
  void File(const FoundFile& file) override {
    sink_(file, request_.readFacts ? FoundFileFacts(source_, file) : FileFacts{});
  }
  void Error(const WalkError& error) override {
    if (request_.onError) request_.onError(error);
  }
  void RouteSkipped(std::string_view path) override {
    if (request_.onSkippedRoute) request_.onSkippedRoute(path);
  }

 private:
  FolderSource& source_;
  const WalkRequest& request_;
  const FileSink& sink_;
};

// Where the joining thread is in one task's records.
struct Cursor {
  Task* task;
  Batch batch;
  std::size_t record = 0;
  std::size_t fact = 0;
  std::size_t target = 0;
  std::size_t subtask = 0;
};

// Takes `task` from the queue for the joining thread when every busy worker is paused and it
// still waits for one.
bool ClaimStalledTask(ParallelWalk& walk, Task& task) {
  Pool& pool = walk.pool;
  if (!pool.Stalled(task)) return false;
  std::lock_guard lock(pool.mutex);
  if (!pool.Stalled(task)) {
    return false;
  }
  std::erase(pool.waiting, &task);
  task.started = true;
  pool.UpdateHungry();
  return true;
}

// Puts the facts read behind the listing into `batch`, reading here those left to take and
// waiting for the others, then frees the jobs; false when the walk halts first.
bool TakeFactsBehind(ParallelWalk& walk, Batch& batch) {
  for (const FactsBehind& behind : batch.behind) {
    FactJob& job = *behind.job;
    {
      std::lock_guard lock(walk.pool.mutex);
      walk.pool.Unqueue(job);
      ++job.inside;
    }
    ReadFactsBehind(walk, job);
    {
      std::unique_lock lock(job.mutex);
      WaitOrHalt(job.done, lock, walk.pool.halt.get_token(), [&] { return job.finished; });
      if (!job.finished) return false;
    }
    job.readers.clear();
    // No one finds the job any more (out of the queue, its batch out of its task): the last
    // helpers are on their way out.
    while (job.inside.load() > 0) std::this_thread::yield();
    std::move(job.facts.begin(), job.facts.end(),
              batch.facts.begin() + static_cast<std::ptrdiff_t>(behind.first));
    walk.pool.FreeFactJob(job);
  }
  return true;
}

// Takes the task's next batch into `cursor`, waiting for it (or walking the task here when it
// stalled); false once the task has none left or the walk stops.
bool NextBatch(Cursor& cursor, ParallelWalk& walk, Walker& joinWalker) {
  Task& task = *cursor.task;
  Pool& pool = walk.pool;
  if (pool.head.exchange(&task) != &task) pool.WakePaused();
  const std::stop_token halt = pool.halt.get_token();
  std::unique_lock lock(task.mutex);
  while (task.batches.empty() && !task.finished) {
    if (halt.stop_requested()) return false;
    if (ClaimStalledTask(walk, task)) {
      lock.unlock();
      CloseTaskFolder(walk, task);
      joinWalker.WalkAt(std::string_view(task.path).substr(0, task.nameOffset),
                        std::string_view(task.path).substr(task.nameOffset,
                                                           task.path.size() - 1 - task.nameOffset),
                        EntryKind::kFolder, FolderId{});
      return false;
    }
    // The join is about to wait for a task being walked while workers pause for room.
    if (task.started.load() && pool.paused.load() > 0) pool.Widen();
    // Wakes on a batch, the task's end, a worker's pause or the halt.
    WaitOrHalt(task.ready, lock, halt,
               [&] { return !task.batches.empty() || task.finished || pool.Stalled(task); });
  }
  if (task.batches.empty()) return false;
  cursor.batch = std::move(task.batches.front());
  task.batches.pop_front();
  lock.unlock();
  pool.waitingBytes.fetch_sub(cursor.batch.Bytes());
  task.queued.fetch_sub(1);
  pool.WakePaused();
  cursor.record = cursor.fact = cursor.target = cursor.subtask = 0;
  return TakeFactsBehind(walk, cursor.batch);
}

// Waits for the link walked ahead to end, and takes its records for the join when the join's
// own walk of the link would not differ; false (the join walks the link itself) when no worker
// had begun it yet, when it was given up or broke off, or when it entered a folder the join has
// been through by a link route before.
bool TakeLinkAhead(ParallelWalk& walk, Task& ahead, Walker& joinWalker, const FolderId& target) {
  Pool& pool = walk.pool;
  bool begun = true;
  {
    std::lock_guard lock(pool.mutex);
    if (!ahead.started) {
      std::erase(pool.waiting, &ahead);
      ahead.started = true;
      pool.UpdateHungry();
      begun = false;
    }
  }
  if (!begun) {
    CloseTaskFolder(walk, ahead);
    return false;
  }
  {
    std::unique_lock lock(ahead.mutex);
    WaitOrHalt(ahead.ready, lock, pool.halt.get_token(), [&] { return ahead.finished; });
    if (!ahead.finished) return false;
    if (!ahead.givenUp && !ahead.failed && joinWalker.TakeLinkRoutes(target, ahead.linkRoutes)) {
      pool.Unhold(ahead);
      return true;
    }
    pool.DropBatches(ahead);
  }
  pool.WakePaused();
  return false;
}

// True when the walk of `task` broke off (it has ended).
bool TaskFailed(Task& task) {
  std::lock_guard lock(task.mutex);
  return task.failed;
}

// Hands the records of the base task and of the tasks it led to to the sinks in walk order,
// walking the links among them.
void Join(ParallelWalk& walk, Task& base, const FileSink& sink) {
  const WalkErrorSink& onError = walk.request.onError;
  const FileFacts noFacts;
  SinkOutput output(walk.source, walk.request, sink);
  Walker joinWalker(WalkerSetup{walk.source,
                                walk.request.masks,
                                walk.request.recurse,
                                output,
                                walk.pool.halt.get_token(),
                                kSmallestBudget,
                                &walk.spareRoom,
                                {}});
  joinWalker.StartAt(base.handle, base.path);
  std::vector<Cursor> cursors;
  cursors.push_back(Cursor{&base, {}});
  std::string path;
  while (!cursors.empty() && !walk.Stopped()) {
    Cursor& cursor = cursors.back();
    if (cursor.record == cursor.batch.records.size()) {
      if (NextBatch(cursor, walk, joinWalker)) continue;
      // What follows a task whose walk broke off was not walked in walk order: the join ends
      // with what came before it, and the walk with the task's error.
      if (TaskFailed(*cursor.task)) break;
      cursors.pop_back();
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
             walk.request.readFacts ? cursor.batch.facts[cursor.fact++] : noFacts);
        path.resize(folderLength);
        break;
      }
      case RecordKind::kError:
        if (onError) onError(WalkError{text, static_cast<FolderError>(record.value)});
        break;
      case RecordKind::kLink: {
        Task* ahead = cursor.batch.linkTasks[cursor.target];
        const FolderId target = cursor.batch.targets[cursor.target++];
        if (ahead && TakeLinkAhead(walk, *ahead, joinWalker, target)) {
          // `cursor` is not used after this: cursors may grow.
          cursors.push_back(Cursor{ahead, {}});
          break;
        }
        joinWalker.WalkAt(text.substr(0, text.size() - record.value),
                          text.substr(text.size() - record.value), EntryKind::kFolderLink, target);
        break;
      }
      case RecordKind::kTask:
        // `cursor` is not used after this: cursors may grow.
        cursors.push_back(Cursor{cursor.batch.tasks[cursor.subtask++], {}});
        break;
      case RecordKind::kWalked:
        joinWalker.CountFoldersEntered(record.value);
        break;
    }
  }
}

bool ParallelWalk::AddWorkers(int count) {
  std::lock_guard lock(pool.mutex);
  // The walk goes on with the threads that could be made.
  const std::size_t before = threads.size();
  try {
    for (int worker = 0; worker < count && !pool.halt.stop_requested(); ++worker) {
      const auto work = [this] { RunWorker(*this); };
      threads.push_back(limits.startThread ? limits.startThread(work) : std::thread(work));
    }
  } catch (const std::system_error&) {
    growth.over.store(true);
  } catch (const std::bad_alloc&) {  // no memory for a thread's state
    growth.over.store(true);
  }
  return threads.size() > before;
}

void ParallelWalk::Look(std::chrono::steady_clock::time_point now) {
  using Seconds = std::chrono::duration<double>;
  growth.nextLook.store((now + limits.growthTick).time_since_epoch().count(),
                        std::memory_order_relaxed);
  const std::uint64_t work = growth.work.load(std::memory_order_relaxed);
  const std::chrono::nanoseconds cpu = request.cpuTime();
  const double seconds = Seconds(now - growth.lastTime).count();
  if (cpu < growth.lastCpu || seconds <= 0) return;  // a clock that did not move on
  // Workers that waited for the join since the last look: the join sets the pace, not the
  // storage, and more workers would only wait with them.
  const std::uint64_t pauses = pool.pauses.load(std::memory_order_relaxed);
  const int pausedNow = pool.paused.load();
  const bool joinBound = pauses != growth.lastPauses || pausedNow > 0 || growth.lastPaused > 0;
  // The joining thread works too.
  const int working = pool.busy.load() - pausedNow + 1;
  const double use = Seconds(cpu - growth.lastCpu).count() / (seconds * working);
  growth.lastTime = now;
  growth.lastCpu = cpu;
  growth.lastPauses = pauses;
  growth.lastPaused = pausedNow;
  ++growth.rateLooks;
  switch (growth.phase) {
    case Growth::Phase::kSettling:
      // The new workers find work by splits; their rate counts once they all have some.
      if (pool.idle.load() > 0 && ++growth.settlingLooks < kMostSettlingLooks) return;
      growth.phase = Growth::Phase::kJudging;
      growth.StartRate(now, work);
      return;
    case Growth::Phase::kJudging:
      if (!growth.RateReady(work)) return;
      if (growth.RateSince(now, work) < growth.rateBefore * kWorthwhileRise) {
        growth.holdLooks = std::exchange(growth.nextHold, growth.nextHold * 2);
      } else {
        // The storage answers faster with more requests in flight.
        growth.slow.store(true, std::memory_order_relaxed);
      }
      growth.phase = Growth::Phase::kWatching;
      growth.StartRate(now, work);
      return;
    case Growth::Phase::kWatching:
      break;
  }
  if (growth.holdLooks > 0) {
    --growth.holdLooks;
    return;
  }
  if (use >= kWaitingUse || joinBound || pool.idle.load() > 0) return;
  const bool judged = use >= kIdleUse;
  if (judged && !growth.RateReady(work)) return;
  const double rate = growth.RateSince(now, work);
  // All but idle workers: as many more as would bring them to kWaitingUse, up to eight times.
  const int times =
      judged ? 2 : std::clamp(static_cast<int>(kWaitingUse / std::max(use, 0.01)), 2, 8);
  const int current = [&] {
    std::lock_guard lock(pool.mutex);
    return static_cast<int>(threads.size());
  }();
  if (current >= mostWorkers ||
      !AddWorkers(std::min(current * (times - 1), mostWorkers - current))) {
    growth.over.store(true);
    return;
  }
  if (judged) {
    growth.phase = Growth::Phase::kSettling;
    growth.settlingLooks = 0;
    growth.rateBefore = rate;
  } else {
    growth.slow.store(true, std::memory_order_relaxed);
    growth.StartRate(now, work);
  }
}

// Ends the workers and closes every task's folder, however the join ends.
struct Ending {
  ParallelWalk& walk;
  bool done = false;
  ~Ending() { Finish(); }
  // Halts and joins the workers, then closes the tasks' folders; once.
  void Finish() {
    if (std::exchange(done, true)) return;
    walk.pool.halt.request_stop();
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(walk.pool.mutex);
      walk.pool.wake.notify_all();
      walk.pool.room.notify_all();
      // No worker is added once the walk halts.
      threads.swap(walk.threads);
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& task : walk.pool.all) {
      if (task->handle >= 0) walk.source.Close(task->handle);
    }
    // Facts read behind the listing that the halt left unread.
    for (const auto& job : walk.pool.factJobs) {
      job->readers.clear();
      if (job->handle >= 0) walk.source.Close(job->handle);
    }
  }
};

// The walk on the calling thread alone.
void WalkOnOneThread(FolderSource& source, const WalkRequest& request, const FileSink& sink) {
  SinkOutput output(source, request, sink);
  Walker walker(WalkerSetup{source,
                            request.masks,
                            request.recurse,
                            output,
                            request.stop,
                            source.OpenFolderBudget(),
                            nullptr,
                            {}});
  walker.Run(request.baseFolder);
}

}  // namespace

int ScaleWorkers(int workers, const char* setting) {
  const int perWorker = setting ? ParseWholeNumber<int>(setting).value_or(0) : 0;
  if (perWorker < 1 || perWorker > 16 || workers <= 1) return workers;
  return std::min(workers * perWorker, kMostWalkers);
}

void SearchFolder(FolderSource& source, const WalkRequest& request, const FileSink& sink,
                  const WalkLimits& limits) {
  // Each worker and the joining thread must be able to hold a few folders open, and those
  // few take at most half the budget, so a deep subtree keeps room: under a low open-file
  // limit fewer workers walk.
  const int budget = source.OpenFolderBudget();
  const int mostWorkers =
      std::min(request.cpuTime ? std::max(request.workers, request.mostWorkers) : request.workers,
               budget / (2 * kSmallestBudget) - 1);
  const int workers = std::min(request.workers, mostWorkers);
  if (mostWorkers <= 1) {
    WalkOnOneThread(source, request, sink);
    return;
  }
  ParallelWalk walk{
      source,      request, SpareHandleRoom(budget - (mostWorkers + 1) * kSmallestBudget),
      mostWorkers, limits,  {},
      {},          {}};
  walk.growth.over.store(workers >= mostWorkers);
  // Half the spare room for open folders stays for walkers and split-off folders.
  walk.keptHandles = std::max(0, budget - (mostWorkers + 1) * kSmallestBudget) / 2;
  if (request.cpuTime) {
    walk.growth.lastTime = std::chrono::steady_clock::now();
    walk.growth.lastCpu = request.cpuTime();
    walk.growth.StartRate(walk.growth.lastTime, 0);
    walk.growth.nextHold = kHoldLooks;
    walk.growth.nextLook.store(
        (walk.growth.lastTime + limits.growthTick).time_since_epoch().count());
  }
  Pool& pool = walk.pool;
  pool.baseRoomBytes = limits.waitingBytes;
  pool.roomBytes.store(limits.waitingBytes);
  std::string basePath = NormaliseBaseFolder(request.baseFolder);
  const FolderHandle baseHandle = source.OpenBase(basePath);
  if (baseHandle < 0) {
    if (request.onError && !walk.Stopped()) {
      request.onError(WalkError{ErrorPath(basePath), ErrorOfHandle(baseHandle)});
    }
    return;
  }
  Task* base = pool.Add(baseHandle, std::move(basePath), 0);
  base->isBase = true;
  Ending ending{walk, false};
  if (!walk.AddWorkers(std::max(workers, 1))) {
    {
      std::lock_guard lock(pool.mutex);
      pool.waiting.clear();
    }
    WalkOnOneThread(source, request, sink);
    return;
  }
  Join(walk, *base, sink);
  // The workers' error is read once they have ended.
  ending.Finish();
  if (pool.error) std::rethrow_exception(pool.error);
}

}  // namespace quarn
