// The parallel walk against the one-thread walk on random trees through a fake listing: the
// same files, facts and errors in the same order, whatever the number of workers, and a stop
// keeps an ordered part of that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "search/platform.h"
#include "search/walk.h"

namespace quarn {
namespace {

constexpr std::uint64_t kDevice = 3;
constexpr FolderError kDenied = 13;
constexpr FolderError kReadError = 5;
constexpr FolderError kTooManyOpen = 24;

// The worker counts every equality test runs with: one a core, and the shapes' extremes.
std::vector<int> WorkerCounts() {
  return {std::max(1, static_cast<int>(std::thread::hardware_concurrency())), 1, 2, 3, 8, 64};
}

// One entry of a fake folder.
struct Entry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  int folder = -1;  // a folder's own index, a link's target
  bool pseudo = false;
};

struct Folder {
  std::vector<Entry> entries;
  bool openable = true;
  FolderError listError = 0;  // returned after the entries are listed
};

// A random tree: real folders, files, links to folders anywhere (loops and nested targets
// among them), folders that can't be opened or read, pseudo file system entries, a chain
// deeper than the open-folder budget and, when asked, a folder of 10,000 files.
std::vector<Folder> RandomTree(unsigned seed, int folderCount, bool hugeFolder) {
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::vector<Folder> folders(1);
  std::vector<int> depth(1, 0);
  const auto addFolder = [&](int parent) {
    const int index = static_cast<int>(folders.size());
    folders.emplace_back();
    depth.push_back(depth[parent] + 1);
    Entry entry{"d" + std::to_string(index), EntryKind::kFolder, index};
    entry.pseudo = chance(2);
    folders[parent].entries.push_back(entry);
    folders[index].openable = !chance(3);
    if (chance(3)) folders[index].listError = kReadError;
    return index;
  };
  // Some folders go below recent ones, so the tree has long and wide parts.
  while (static_cast<int>(folders.size()) < folderCount) {
    const int size = static_cast<int>(folders.size());
    const int parent = chance(30) ? size - 1 - static_cast<int>(random() % std::min(size, 5))
                                  : static_cast<int>(random() % size);
    addFolder(parent);
  }
  int chainEnd = 0;
  for (int level = 0; level < 30; ++level) chainEnd = addFolder(chainEnd);
  folders[chainEnd].openable = true;
  if (hugeFolder) {
    const int huge = addFolder(static_cast<int>(random() % folders.size()));
    folders[huge].openable = true;
    for (int k = 0; k < 10000; ++k) folders[huge].entries.push_back({"h" + std::to_string(k)});
  }
  const int realFolders = static_cast<int>(folders.size());
  for (int index = 0; index < realFolders; ++index) {
    Folder& folder = folders[index];
    const int files = static_cast<int>(random() % 6);
    for (int k = 0; k < files; ++k) folder.entries.push_back({"f" + std::to_string(k)});
    if (chance(12)) {
      Entry link{"l" + std::to_string(index), EntryKind::kFolderLink,
                 static_cast<int>(random() % realFolders)};
      link.pseudo = chance(3);
      folder.entries.push_back(link);
    }
    std::shuffle(folder.entries.begin(), folder.entries.end(), random);
  }
  return folders;
}

// A folder listing over such a tree, safe for several threads; checks that every folder it
// opened is closed again.
class TreeSource : public FolderSource {
 public:
  // `refuseAbove`: more folders open at once are refused as "too many open files".
  TreeSource(const std::vector<Folder>& folders, int budget,
             std::chrono::microseconds listDelay = {}, int refuseAbove = 1 << 30)
      : folders_(folders), budget_(budget), listDelay_(listDelay), refuseAbove_(refuseAbove) {}

  ~TreeSource() override {
    for (std::size_t handle = 0; handle < open_.size(); ++handle) {
      EXPECT_EQ(open_[handle], -1) << "folder " << open_[handle] << " was left open";
    }
  }

  FolderHandle OpenBase(const std::string& path) override {
    return path == std::string("B") + kPathSeparator ? NewHandle(0) : -2;
  }

  // Folders opened so far, and the most open at once.
  int OpenCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size());
  }
  int OpenPeak() {
    std::lock_guard lock(mutex_);
    return openPeak_;
  }

  FolderHandle OpenChild(FolderHandle parent, std::string_view name) override {
    for (const Entry& entry : folders_[Get(parent)].entries) {
      if (entry.name != name) continue;
      if (entry.kind == EntryKind::kFile) return -20;
      return folders_[entry.folder].openable ? NewHandle(entry.folder) : -kDenied;
    }
    return -2;
  }

  FolderError List(FolderHandle handle,
                   const std::function<void(const FolderEntry&)>& visit) override {
    const Folder& folder = folders_[Get(handle)];
    {
      std::lock_guard lock(mutex_);
      listers_.insert(std::this_thread::get_id());
      if (++listings_ == throwAtListing_) throw std::runtime_error("listing");
    }
    // Waited out rather than slept: on Windows a sleep shorter than the timer's tick may end at
    // once, and the walk would be over before any stop.
    const auto until = std::chrono::steady_clock::now() + listDelay_;
    while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    for (const Entry& entry : folder.entries) {
      FolderEntry listed{entry.name, entry.kind, {}, entry.pseudo};
      if (entry.kind == EntryKind::kFolderLink) {
        listed.target = {kDevice, static_cast<std::uint64_t>(entry.folder)};
      }
      visit(listed);
    }
    return folder.listError;
  }

  FolderId Identity(FolderHandle handle) override {
    return {kDevice, static_cast<std::uint64_t>(Get(handle))};
  }

  void Close(FolderHandle handle) override {
    std::lock_guard lock(mutex_);
    EXPECT_GE(open_.at(handle), 0) << "handle " << handle << " closed twice";
    open_.at(handle) = -1;
    --openNow_;
  }

  int OpenFolderBudget() const override { return budget_; }

  // The `count`th listing throws.
  void ThrowOnListing(int count) { throwAtListing_ = count; }

  // How many threads listed folders.
  std::size_t ListerCount() {
    std::lock_guard lock(mutex_);
    return listers_.size();
  }

  FileFacts FactsAt(FolderHandle handle, std::string_view name) override {
    FileFacts facts;
    facts.found = true;
    facts.size =
        static_cast<std::int64_t>(Get(handle)) * 100000 + std::stoll(std::string(name.substr(1)));
    return facts;
  }

 private:
  int Get(FolderHandle handle) {
    std::lock_guard lock(mutex_);
    const int folder = open_.at(handle);
    EXPECT_GE(folder, 0) << "handle " << handle << " is not open";
    return std::max(folder, 0);
  }

  FolderHandle NewHandle(int folder) {
    std::lock_guard lock(mutex_);
    if (openNow_ >= refuseAbove_) return -kTooManyOpen;
    openPeak_ = std::max(openPeak_, ++openNow_);
    open_.push_back(folder);  // never reused, so each handle stands for one opening
    return static_cast<FolderHandle>(open_.size() - 1);
  }

  const std::vector<Folder>& folders_;
  const int budget_;
  const std::chrono::microseconds listDelay_;
  const int refuseAbove_;
  std::mutex mutex_;
  int openNow_ = 0;
  int listings_ = 0;
  int throwAtListing_ = 0;
  int openPeak_ = 0;
  std::vector<int> open_;  // the folder of each handle, -1 once closed
  std::set<std::thread::id> listers_;
};

using Events = std::vector<std::string>;

// What a walk hands out, in order: "path size" for a file, "! path error" for an error.
Events Walk(TreeSource& source, const MaskList& masks, int workers, bool readFacts,
            const WalkStop* stop = nullptr, const std::function<void()>& afterFile = {},
            const WalkLimits& limits = {}) {
  Events events;
  SearchFolderInParallel(
      source, "B", masks, true, workers, readFacts,
      [&](const FoundFile& file, const FileFacts& facts) {
        events.push_back(std::string(file.path) + " " + std::to_string(facts.size));
        if (afterFile) afterFile();
      },
      stop,
      [&](const WalkError& error) {
        events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
      },
      limits);
  return events;
}

// The one-thread walk, by SearchFolder itself.
Events ReferenceWalk(TreeSource& source, const MaskList& masks, bool readFacts) {
  Events events;
  SearchFolder(
      source, "B", masks, true,
      [&](const FoundFile& file) {
        const std::int64_t size = readFacts ? source.FactsAt(file.folder, file.name).size : -1;
        events.push_back(std::string(file.path) + " " + std::to_string(size));
      },
      nullptr,
      [&](const WalkError& error) {
        events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
      });
  return events;
}

TEST(ParallelWalkTest, GivesTheOneThreadWalksOutputOnRandomTrees) {
  std::size_t listers = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::vector<Folder> tree = RandomTree(seed, 150 + 40 * static_cast<int>(seed), seed == 3);
    for (const char* maskText : {"", "f1; h9*; f4?"}) {
      const MaskList masks = ParseMaskList(maskText);
      const bool readFacts = maskText[0] == '\0';
      for (int budget : {256, 8}) {
        TreeSource referenceSource(tree, budget);
        const Events expected = ReferenceWalk(referenceSource, masks, readFacts);
        ASSERT_GT(expected.size(), readFacts ? 200u : 20u);
        for (int workers : WorkerCounts()) {
          SCOPED_TRACE(testing::Message()
                       << "seed " << seed << ", masks \"" << maskText << "\", budget " << budget
                       << ", " << workers << " workers");
          TreeSource source(tree, budget);
          EXPECT_EQ(Walk(source, masks, workers, readFacts), expected);
          listers = std::max(listers, source.ListerCount());
        }
      }
    }
  }
  EXPECT_GE(listers, 3u) << "the workers did not share the walk";
}

TEST(ParallelWalkTest, AMissingBaseIsReportedOnce) {
  const std::vector<Folder> tree = RandomTree(1, 10, false);
  for (int workers : {1, 2}) {
    TreeSource source(tree, 256);
    Events events;
    SearchFolderInParallel(
        source, "elsewhere/", MaskList{}, true, workers, false,
        [&](const FoundFile& file, const FileFacts&) { events.emplace_back(file.path); }, nullptr,
        [&](const WalkError& error) {
          events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
        });
    EXPECT_EQ(events, Events{"! elsewhere 2"}) << workers;
  }
}

TEST(ParallelWalkTest, AStopFromTheSinkKeepsExactlyTheFilesBeforeIt) {
  const std::vector<Folder> tree = RandomTree(7, 400, false);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  const auto files = static_cast<std::size_t>(std::count_if(
      expected.begin(), expected.end(), [](const std::string& e) { return e[0] != '!'; }));
  std::mt19937 random(99);
  for (int round = 0; round < 12; ++round) {
    const int workers = 2 + round % 3 * 3;  // 2, 5, 8
    const std::size_t stopAfter = random() % files;
    SCOPED_TRACE(testing::Message() << workers << " workers, stop after " << stopAfter);
    TreeSource source(tree, 256);
    WalkStop stop;
    std::size_t seen = 0;
    Events found = Walk(source, MaskList{}, workers, true, &stop, [&] {
      if (++seen > stopAfter) stop.Stop();
    });
    // Errors are events too, but only files count towards the stop.
    ASSERT_LE(found.size(), expected.size());
    EXPECT_EQ(found, Events(expected.begin(), expected.begin() + found.size()));
    EXPECT_EQ(seen, stopAfter + 1);
    EXPECT_FALSE(found.back().starts_with("!"));
  }
}

TEST(ParallelWalkTest, AStopAtARandomMomentEndsTheWalkSoonWithAnOrderedPartOfItsFiles) {
  // Every listing takes 300 microseconds: the whole walk would take seconds.
  const std::vector<Folder> tree = RandomTree(11, 3000, false);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, false);
  std::mt19937 random(5);
  for (int round = 0; round < 6; ++round) {
    const int workers = round % 2 == 0 ? 2 : 8;
    const auto stopAfter = std::chrono::milliseconds(random() % 60);
    SCOPED_TRACE(testing::Message()
                 << workers << " workers, stop after " << stopAfter.count() << " ms");
    TreeSource source(tree, 256, std::chrono::microseconds(300));
    WalkStop stop;
    std::atomic<std::int64_t> stoppedAt{0};
    std::thread stopper([&] {
      std::this_thread::sleep_for(stopAfter);
      stoppedAt = std::chrono::steady_clock::now().time_since_epoch().count();
      stop.Stop();
    });
    const Events found = Walk(source, MaskList{}, workers, false, &stop);
    const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
    stopper.join();
    // A generous bound on a loaded machine: what matters is that the walk does not go on.
    EXPECT_LT(std::chrono::nanoseconds(ended - stoppedAt.load()), std::chrono::seconds(2));
    EXPECT_LT(found.size(), expected.size());
    // An ordered part of the one-thread walk's output, none twice.
    std::size_t at = 0;
    for (const std::string& event : found) {
      while (at < expected.size() && expected[at] != event) ++at;
      ASSERT_LT(at, expected.size()) << event << " is out of order or not in the walk";
      ++at;
    }
  }
}

// Hostile shapes. Each folder below holds a file named after its depth, so every path differs.

// A chain `depth` deep whose every level holds a link back to its parent (the first to the
// base): a loop at every level.
std::vector<Folder> UpLadder(int depth) {
  std::vector<Folder> folders(depth + 1);
  for (int k = 0; k <= depth; ++k) {
    folders[k].entries.push_back({"f" + std::to_string(k)});
    folders[k].entries.push_back(
        {"u" + std::to_string(k), EntryKind::kFolderLink, std::max(k - 1, 0)});
    if (k < depth)
      folders[k].entries.push_back({"d" + std::to_string(k), EntryKind::kFolder, k + 1});
  }
  return folders;
}

// A comb `depth` deep whose next level lists before its side folder, so the side folders wait
// on every level of the way down.
std::vector<Folder> Comb(int depth) {
  std::vector<Folder> folders(1);
  for (int k = 0, level = 0; k < depth; ++k) {
    const int next = static_cast<int>(folders.size());
    const int side = next + 1;
    folders.resize(side + 1);
    folders[side].entries.push_back({"g" + std::to_string(k)});
    folders[level].entries.push_back({"f" + std::to_string(k)});
    folders[level].entries.push_back({"s" + std::to_string(k), EntryKind::kFolder, next});
    folders[level].entries.push_back({"d" + std::to_string(k), EntryKind::kFolder, side});
    level = next;
  }
  return folders;
}

// Rungs R0 .. R(levels) below the base, each linking twice to the next: 2^k routes to Rk.
std::vector<Folder> LinkLadder(int levels) {
  std::vector<Folder> folders(levels + 2);
  for (int k = 0; k <= levels; ++k) {
    const int rung = k + 1;
    folders[0].entries.push_back({"r" + std::to_string(k), EntryKind::kFolder, rung});
    folders[rung].entries.push_back({"f" + std::to_string(k)});
    if (k == levels) continue;
    folders[rung].entries.push_back({"a" + std::to_string(k), EntryKind::kFolderLink, rung + 1});
    folders[rung].entries.push_back({"b" + std::to_string(k), EntryKind::kFolderLink, rung + 1});
  }
  return folders;
}

TEST(ParallelWalkTest, HostileShapesGiveTheSameBytesAndCostAboutWhatOneThreadPays) {
  const struct {
    const char* what;
    std::vector<Folder> tree;
  } kShapes[] = {
      {"a link to the parent on each of 1,500 levels", UpLadder(1500)},
      {"a comb 600 levels deep", Comb(600)},
      {"a link ladder of 20 levels", LinkLadder(20)},
  };
  for (const auto& shape : kShapes) {
    TreeSource referenceSource(shape.tree, 4096);
    const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
    const int oneThreadOpens = referenceSource.OpenCount();
    for (int workers : WorkerCounts()) {
      SCOPED_TRACE(testing::Message() << shape.what << ", " << workers << " workers");
      TreeSource source(shape.tree, 4096);
      EXPECT_EQ(Walk(source, MaskList{}, workers, true), expected);
      EXPECT_LE(source.OpenCount(), oneThreadOpens * 3 / 2 + 2 * workers);
    }
  }
}

TEST(ParallelWalkTest, ALowOpenFileLimitLosesNoFile) {
  // The listing refuses more handles than the budget it states, as the system does past the
  // open-file limit.
  const std::vector<Folder> tree = RandomTree(5, 600, false);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  for (int budget : {3, 8, 16, 32}) {
    for (int workers : WorkerCounts()) {
      SCOPED_TRACE(testing::Message() << "budget " << budget << ", " << workers << " workers");
      TreeSource source(tree, budget, {}, budget);
      EXPECT_EQ(Walk(source, MaskList{}, workers, true), expected);
      EXPECT_LE(source.OpenPeak(), budget);
    }
  }
}

TEST(ParallelWalkTest, GoesOnWithTheThreadsThatCouldBeMade) {
  const std::vector<Folder> tree = RandomTree(8, 500, false);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  for (int made : {0, 1, 3}) {
    SCOPED_TRACE(testing::Message() << made << " threads made");
    int started = 0;
    WalkLimits limits;
    limits.startThread = [&](std::function<void()> body) {
      if (started == made) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      ++started;
      return std::thread(std::move(body));
    };
    TreeSource source(tree, 256);
    EXPECT_EQ(Walk(source, MaskList{}, 8, true, nullptr, {}, limits), expected);
  }
}

TEST(ParallelWalkTest, AStalledSinkKeepsTheOrderWhileWorkersPause) {
  // With no room for waiting records every worker but the joined one pauses at once; a sink
  // that dawdles keeps them paused for most of the walk.
  const std::vector<Folder> tree = RandomTree(4, 1500, true);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  for (int workers : {2, 8, 64}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    TreeSource source(tree, 256);
    WalkLimits limits;
    limits.waitingBytes = 0;
    std::size_t files = 0;
    const auto dawdle = [&] {
      if (++files % 64 == 0) std::this_thread::yield();
    };
    EXPECT_EQ(Walk(source, MaskList{}, workers, true, nullptr, dawdle, limits), expected);
  }
}

TEST(ParallelWalkTest, AThrowingSinkOrListingReachesTheCallerAndLeavesNothingRunning) {
  const std::vector<Folder> tree = RandomTree(9, 800, false);
  for (bool fromListing : {false, true}) {
    for (int workers : {2, 8}) {
      SCOPED_TRACE(testing::Message() << (fromListing ? "listing" : "sink") << ", " << workers);
      std::atomic<int> running{0};
      WalkLimits limits;
      limits.startThread = [&](std::function<void()> body) {
        ++running;
        return std::thread([&running, body = std::move(body)] {
          body();
          --running;
        });
      };
      // The source's destructor checks that every folder was closed.
      TreeSource source(tree, 256);
      std::size_t files = 0;
      const auto afterFile = [&] {
        if (!fromListing && ++files == 300) throw std::runtime_error("sink");
      };
      if (fromListing) source.ThrowOnListing(200);
      EXPECT_THROW(Walk(source, MaskList{}, workers, true, nullptr, afterFile, limits),
                   std::runtime_error);
      EXPECT_EQ(running.load(), 0);
    }
  }
}

}  // namespace
}  // namespace quarn
