// The parallel walk against the one-thread walk on random trees through a fake listing: the
// same files, facts and errors in the same order, whatever the number of workers, and a stop
// keeps an ordered part of that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/random_tree_source.h"
#include "search/platform.h"
#include "search/walk.h"

namespace quarn {
namespace {

using namespace random_tree;

// A walk's workers: `start` at first; with `most` above it, the walk grows up to `most`
// workers, told by a CPU clock that never moves that they only wait, and with `behind` it reads
// the facts behind the listing.
struct Workers {
  Workers(int count, int grownTo = 0, bool factsBehind = false)
      : start(count), most(grownTo), behind(factsBehind) {}
  int start;
  int most;
  bool behind;
  int Most() const { return std::max(start, most); }
  friend std::ostream& operator<<(std::ostream& out, const Workers& workers) {
    out << workers.start;
    if (workers.most > workers.start) out << " growing to " << workers.most;
    if (workers.behind) out << ", facts behind the listing";
    return out;
  }
};

// The worker counts every equality test runs with: one a core, the shapes' extremes, and walks
// that grow from one and from two.
std::vector<Workers> WorkerCounts() {
  return {std::max(1, static_cast<int>(std::thread::hardware_concurrency())),
          1,
          2,
          3,
          8,
          64,
          {1, 64},
          {2, 16},
          {1, 64, true},
          {2, 16, true}};
}

using Events = std::vector<std::string>;

// What a walk hands out, in order: "path size" for a file, "! path error" for an error, "~ path"
// for a link route left out. A walk that may grow looks at its workers at every step.
Events Walk(
    TreeSource& source, const MaskList& masks, const Workers& workers, bool readFacts,
    std::stop_token stop = {}, const std::function<void()>& afterFile = {},
    const WalkLimits& limits = {}, CpuClock cpuTime = [] { return std::chrono::nanoseconds(0); }) {
  Events events;
  const WalkRequest request{
      .baseFolder = "B",
      .masks = masks,
      .workers = workers.start,
      .mostWorkers = workers.most,
      .cpuTime = workers.most > workers.start ? std::move(cpuTime) : CpuClock{},
      .readFacts = readFacts,
      .factsBehindListing = workers.behind,
      .stop = stop,
      .onError =
          [&](const WalkError& error) {
            events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
          },
      .onSkippedRoute = [&](std::string_view path) { events.push_back("~ " + std::string(path)); }};
  WalkLimits stepping = limits;
  stepping.growthTick = std::chrono::nanoseconds(0);
  SearchFolder(
      source, request,
      [&](const FoundFile& file, const FileFacts& facts) {
        events.push_back(std::string(file.path) + " " + std::to_string(facts.size));
        if (afterFile) afterFile();
      },
      stepping);
  return events;
}

// The one-thread walk, reading the facts itself at the folder the sink gets.
Events ReferenceWalk(TreeSource& source, const MaskList& masks, bool readFacts) {
  Events events;
  SearchFolder(
      source,
      {.baseFolder = "B",
       .masks = masks,
       .onError =
           [&](const WalkError& error) {
             events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
           },
       .onSkippedRoute =
           [&](std::string_view path) { events.push_back("~ " + std::string(path)); }},
      [&](const FoundFile& file, const FileFacts&) {
        const std::int64_t size = readFacts ? source.FactsAt(file.folder, file.name).size : -1;
        events.push_back(std::string(file.path) + " " + std::to_string(size));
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
        for (const Workers& workers : WorkerCounts()) {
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

TEST(ParallelWalkTest, FactsThatTheListingCarriesCostNoLookUpAFile) {
  // 61 folders (the base, 10 below it, 5 below each of those), 20 files in each.
  std::vector<Folder> tree(1);
  const auto addFolder = [&](int parent) {
    const int index = static_cast<int>(tree.size());
    tree.emplace_back();
    tree[parent].entries.push_back({"d" + std::to_string(index), EntryKind::kFolder, index});
    return index;
  };
  for (int middle = 0; middle < 10; ++middle) {
    const int folder = addFolder(0);
    for (int below = 0; below < 5; ++below) addFolder(folder);
  }
  for (Folder& folder : tree) {
    for (int k = 0; k < 20; ++k) folder.entries.push_back({"f" + std::to_string(k)});
  }
  const int folders = static_cast<int>(tree.size());
  const int files = folders * 20;
  ASSERT_EQ(folders, 61);
  const MaskList all;
  // A listing without facts: one look-up a file.
  TreeSource lookUps(tree, 256);
  const Events expected = Walk(lookUps, all, 1, true);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(files));
  EXPECT_EQ(lookUps.Listings(), folders);
  EXPECT_EQ(lookUps.FactsAtCalls(), files);
  // Every worker count; in a walk that may grow each listing waits a millisecond and the
  // workers use no CPU, so it grows.
  for (const Workers& workers : WorkerCounts()) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    TreeSource source(tree, 256, std::chrono::milliseconds(workers.most > 0 ? 1 : 0));
    source.factsInListing = true;
    EXPECT_EQ(Walk(source, all, workers, true), expected);
    EXPECT_EQ(source.Listings(), folders);
    EXPECT_EQ(source.FactsAtCalls(), 0);
    if (workers.start == 2 && workers.most > 2) {
      EXPECT_GT(source.ListerCount(), 2u) << "the walk did not grow";
    }
  }
}

TEST(ParallelWalkTest, AMissingBaseIsReportedOnce) {
  const std::vector<Folder> tree = RandomTree(1, 10, false);
  for (int workers : {1, 2}) {
    TreeSource source(tree, 256);
    Events events;
    const MaskList all;
    SearchFolder(
        source,
        {.baseFolder = "elsewhere/",
         .masks = all,
         .workers = workers,
         .onError =
             [&](const WalkError& error) {
               events.push_back("! " + std::string(error.path) + " " + std::to_string(error.error));
             }},
        [&](const FoundFile& file, const FileFacts&) { events.emplace_back(file.path); });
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
    std::stop_source stop;
    std::size_t seen = 0;
    Events found = Walk(source, MaskList{}, workers, true, stop.get_token(), [&] {
      if (++seen > stopAfter) stop.request_stop();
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
    std::stop_source stop;
    std::atomic<std::int64_t> stoppedAt{0};
    std::thread stopper([&] {
      std::this_thread::sleep_for(stopAfter);
      stoppedAt = std::chrono::steady_clock::now().time_since_epoch().count();
      stop.request_stop();
    });
    const Events found = Walk(source, MaskList{}, workers, false, stop.get_token());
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

// A chain `depth` folders deep below the base, and in the base a link to each of them: the link
// to level k leads to depth - k + 1 folders, all of them but its own reached by the links before.
std::vector<Folder> LinksIntoAChain(int depth) {
  std::vector<Folder> folders(depth + 1);
  folders[0].entries.push_back({"d", EntryKind::kFolder, 1});
  for (int k = 1; k <= depth; ++k) {
    folders[0].entries.push_back({"l" + std::to_string(k), EntryKind::kFolderLink, k});
    folders[k].entries.push_back({"f" + std::to_string(k)});
    if (k < depth) folders[k].entries.push_back({"d", EntryKind::kFolder, k + 1});
  }
  return folders;
}

TEST(ParallelWalkTest, HostileShapesGiveTheSameBytesAndCostAboutWhatOneThreadPays) {
  const struct {
    const char* what;
    std::vector<Folder> tree;
    bool spendsRouteBudget = false;
  } kShapes[] = {
      {"a link to the parent on each of 1,500 levels", UpLadder(1500)},
      {"a comb 600 levels deep", Comb(600)},
      {"a link ladder of 20 levels", LinkLadder(20), true},
      {"links into each level of a chain 300 deep", LinksIntoAChain(300), true},
  };
  for (const auto& shape : kShapes) {
    TreeSource referenceSource(shape.tree, 4096);
    const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
    const int oneThreadOpens = referenceSource.OpenCount();
    if (shape.spendsRouteBudget) {
      EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const std::string& event) {
        return event.starts_with("~ ");
      })) << "the ladder spends the budget of repeated routes";
    }
    for (const Workers& workers : WorkerCounts()) {
      SCOPED_TRACE(testing::Message() << shape.what << ", " << workers << " workers");
      TreeSource source(shape.tree, 4096);
      EXPECT_EQ(Walk(source, MaskList{}, workers, true), expected);
      EXPECT_LE(source.OpenCount(), oneThreadOpens * 3 / 2 + 2 * workers.Most());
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
    for (const Workers& workers : WorkerCounts()) {
      SCOPED_TRACE(testing::Message() << "budget " << budget << ", " << workers << " workers");
      TreeSource source(tree, budget, {}, budget);
      EXPECT_EQ(Walk(source, MaskList{}, workers, true), expected);
      EXPECT_LE(source.OpenPeak(), budget);
    }
  }
}

TEST(ParallelWalkTest, WorkersThatWaitOnTheListingGrowAndTheOutputStaysTheSame) {
  // Every listing takes a millisecond; the CPU clock says the workers used none of it.
  const std::vector<Folder> tree = RandomTree(21, 800, false);
  TreeSource referenceSource(tree, 4096);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  for (const Workers& workers : {Workers{2, 16}, Workers{2, 16, true}}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    TreeSource waiting(tree, 4096, std::chrono::milliseconds(1));
    EXPECT_EQ(Walk(waiting, MaskList{}, workers, true), expected);
    EXPECT_GT(waiting.ListerCount(), 2u) << "the walk did not grow";
    EXPECT_LE(waiting.ListerCount(), 16u + 1);  // the joining thread may list a stalled task
  }

  // Workers that keep their CPUs busy (a hot cache) are not added to. Their clock moves on by
  // an hour a reading: however long a loaded machine keeps a look waiting, its threads were
  // busy all the while (a clock read beside the look's own time could lag it by a preemption).
  std::atomic<std::int64_t> readings{0};
  const auto busy = [&] { return std::chrono::nanoseconds(std::chrono::hours(++readings)); };
  TreeSource working(tree, 4096, std::chrono::microseconds(200));
  EXPECT_EQ(Walk(working, MaskList{}, {2, 16}, true, {}, {}, {}, busy), expected);
  EXPECT_LE(working.ListerCount(), 2u + 1);
}

TEST(ParallelWalkTest, AWalkThatWaitsOnTheStorageListsOnWhileAFoldersFactsAreRead) {
  // Folder 1 holds files and two subfolders, and its files' facts are held until both
  // subfolders were listed: a walker that read a folder's facts before it went on would wait
  // for them until the ceiling. With 40 files they are read by a thread of their own, with 5
  // by a worker with no folder to list or by the join.
  for (const int files : {40, 5}) {
    std::vector<Folder> tree(4);
    tree[0].entries = {{"f1"}, {"d1", EntryKind::kFolder, 1}};
    for (int file = 0; file < files; ++file) {
      tree[1].entries.push_back({"f" + std::to_string(file)});
    }
    tree[1].entries.push_back({"d2", EntryKind::kFolder, 2});
    tree[1].entries.push_back({"d3", EntryKind::kFolder, 3});
    tree[2].entries = {{"f7"}};
    tree[3].entries = {{"f8"}};
    TreeSource referenceSource(tree, 4096);
    const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
    {
      // One worker, seen waiting (and grown) as it enters the base, so the walk reads its
      // facts behind the listing from the first folder on.
      SCOPED_TRACE(testing::Message() << files << " files");
      TreeSource source(tree, 4096);
      std::atomic<bool> heldTooLong{false};
      const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      source.beforeFacts = [&](int folder) {
        while (folder == 1 && !heldTooLong && !(source.WasListed(2) && source.WasListed(3))) {
          if (std::chrono::steady_clock::now() > ceiling) {
            heldTooLong = true;
            return;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      };
      EXPECT_EQ(Walk(source, MaskList{}, {1, 8, true}, true), expected);
      EXPECT_FALSE(heldTooLong) << "folder 1's subfolders were listed only after its facts";
    }
  }
}

TEST(ParallelWalkTest, AWorkerWalksALinkAheadOfTheJoin) {
  // The base holds a file and a link to folder 1, which holds a subfolder: both are reached only
  // through the link. The sink holds the join at the base's file until the link's subfolder was
  // listed: a join that walked the link itself would be held until the ceiling.
  std::vector<Folder> tree(3);
  tree[0].entries = {{"f1"}, {"l", EntryKind::kFolderLink, 1}};
  tree[1].entries = {{"f2"}, {"d", EntryKind::kFolder, 2}};
  tree[2].entries = {{"f3"}};
  TreeSource referenceSource(tree, 4096);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  ASSERT_EQ(expected.size(), 3u);
  const std::string separator(1, kPathSeparator);
  ASSERT_TRUE(expected[2].starts_with("B" + separator + "l" + separator + "d" + separator + "f3 "))
      << expected[2];
  for (const Workers& workers : {Workers(2), Workers(8), Workers(2, 16, true)}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    TreeSource source(tree, 4096);
    bool heldTooLong = false;
    bool held = false;
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto holdAtTheFirstFile = [&] {
      if (std::exchange(held, true)) return;
      while (!source.WasListed(2)) {
        if (std::chrono::steady_clock::now() > ceiling) {
          heldTooLong = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    EXPECT_EQ(Walk(source, MaskList{}, workers, true, {}, holdAtTheFirstFile), expected);
    EXPECT_FALSE(heldTooLong) << "the link was walked only once the join reached it";
  }
}

TEST(ParallelWalkTest, GoesOnWithTheThreadsThatCouldBeMade) {
  const std::vector<Folder> tree = RandomTree(8, 500, false);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  // A thread is refused by the system, or there is no memory for its state.
  for (const bool noMemory : {false, true}) {
    for (int made : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << made << " threads made, no memory: " << noMemory);
      int started = 0;
      WalkLimits limits;
      limits.startThread = [&](std::function<void()> body) {
        if (started == made) {
          if (noMemory) throw std::bad_alloc();
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++started;
        return std::thread(std::move(body));
      };
      TreeSource source(tree, 256);
      EXPECT_EQ(Walk(source, MaskList{}, 8, true, {}, {}, limits), expected);
    }
  }
}

TEST(ParallelWalkTest, AStalledSinkKeepsTheOrderWhileWorkersPause) {
  // With no room for waiting records every worker but the joined one pauses at once; a sink
  // that dawdles keeps them paused for most of the walk. With a little room, the room widens
  // as the join waits for the task it joins.
  const std::vector<Folder> tree = RandomTree(4, 1500, true);
  TreeSource referenceSource(tree, 256);
  const Events expected = ReferenceWalk(referenceSource, MaskList{}, true);
  // Grown walks that read the facts behind the listing pause too, and read facts meanwhile.
  for (const auto& [workers, room] : {std::pair<Workers, std::size_t>{2, 0},
                                      {8, 0},
                                      {64, 0},
                                      {8, 4096},
                                      {64, 4096},
                                      {{2, 16, true}, 0},
                                      {{2, 16, true}, 4096}}) {
    SCOPED_TRACE(testing::Message() << workers << " workers, " << room << " bytes of room");
    TreeSource source(tree, 256, std::chrono::microseconds(room ? 100 : 0));
    WalkLimits limits;
    limits.waitingBytes = room;
    std::size_t files = 0;
    const auto dawdle = [&] {
      if (++files % 64 == 0) std::this_thread::yield();
    };
    EXPECT_EQ(Walk(source, MaskList{}, workers, true, {}, dawdle, limits), expected);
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
      EXPECT_THROW(Walk(source, MaskList{}, workers, true, {}, afterFile, limits),
                   std::runtime_error);
      EXPECT_EQ(running.load(), 0);
    }
  }
}

TEST(ParallelWalkTest, AWalkOutOfMemoryHandsOutWhatCameBeforeInWalkOrderThenThrows) {
  const std::vector<Folder> tree = RandomTree(9, 800, false);
  // The events of a walk up to the error it ends with, which must be std::bad_alloc.
  const auto walkUntilError = [&](int workers) {
    TreeSource source(tree, 256);
    source.NoMemoryFor(400);
    Events events;
    try {
      SearchFolder(source, {.baseFolder = "B", .masks = MaskList{}, .workers = workers},
                   [&](const FoundFile& file, const FileFacts&) {
                     events.push_back(std::string(file.path));
                   });
      ADD_FAILURE() << "no error";
    } catch (const std::bad_alloc&) {
    }
    return events;
  };
  const Events expected = walkUntilError(1);
  ASSERT_GT(expected.size(), 10u);
  for (int workers : {2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    EXPECT_EQ(walkUntilError(workers), expected);
  }
}

}  // namespace
}  // namespace quarn
