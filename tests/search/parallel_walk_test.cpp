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
#include <string>
#include <thread>
#include <vector>

#include "common/random_tree_source.h"
#include "search/platform.h"
#include "search/walk.h"

namespace quarn {
namespace {

using namespace random_tree;

using Events = std::vector<std::string>;

// What a walk hands out, in order: "path size" for a file, "! path error" for an error.
Events Walk(TreeSource& source, const MaskList& masks, int workers, bool readFacts,
            const WalkStop* stop = nullptr, const std::function<void()>& afterFile = {}) {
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
      });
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
        for (int workers : {2, 3, 8}) {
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

}  // namespace
}  // namespace quarn
