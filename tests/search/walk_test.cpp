#include "search/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "common/collect_matching_files.h"
#include "common/fake_tree_source.h"
#include "search/platform.h"
#include "search/walker.h"

namespace quarn {
namespace {

using namespace fake_tree;
using Paths = std::vector<std::string>;

// The walk's FoundFiles as "/"-separated paths.
Paths Walk(FolderSource& source, std::string_view base, std::string_view masks, bool recurse) {
  Paths paths = CollectMatchingFiles(source, base, masks, recurse).Paths();
  for (std::string& path : paths) path = Slashed(path);
  return paths;
}

// Base "T": a.txt, b.txt, S1 {x.txt, Deep {y.txt}}, S2 {z.txt}.
Node SampleTree() {
  return Dir(
      "T", 1,
      {File("a.txt"), File("b.txt"), Dir("S1", 2, {File("x.txt"), Dir("Deep", 3, {File("y.txt")})}),
       Dir("S2", 4, {File("z.txt")})});
}

TEST(WalkTest, GoesDepthFirstFilesBeforeSubfolders) {
  const Paths all = {"T/a.txt", "T/b.txt", "T/S1/x.txt", "T/S1/Deep/y.txt", "T/S2/z.txt"};
  for (const char* base : {"T", "T/"}) {
    FakeSource source("T", SampleTree());
    EXPECT_EQ(Walk(source, base, "", true), all) << base;
    EXPECT_EQ(source.openBaseCalls, Paths{"T/"});
    EXPECT_EQ(source.listCalls, (std::map<std::uint64_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_TRUE(source.identityAsked.empty()) << "no links, so no identity is needed";
  }

  FakeSource flat("T", SampleTree());
  EXPECT_EQ(Walk(flat, "T", "", false), (Paths{"T/a.txt", "T/b.txt"}));
  EXPECT_EQ(flat.listCalls, (std::map<std::uint64_t, int>{{1, 1}}));
  EXPECT_EQ(flat.openCount, 1);
}

TEST(WalkTest, KeepsListingOrderAndPutsFilesFirstWhenInterleaved) {
  FakeSource source("B", Dir("B", 1,
                             {Dir("Z", 2, {File("z2"), File("z1")}), File("m.txt"),
                              Dir("A", 3, {File("a1")}), File("c.txt"), File("b.txt")}));
  EXPECT_EQ(Walk(source, "B", "", true),
            (Paths{"B/m.txt", "B/c.txt", "B/b.txt", "B/Z/z2", "B/Z/z1", "B/A/a1"}));
}

TEST(WalkTest, MatchesFilesOnlyAndSearchesFoldersWhateverTheirNames) {
  FakeSource source("P", Dir("P", 1,
                             {Dir("pics.jpg", 2, {File("in.jpg"), File("in.txt")}), File("a.jpg"),
                              File("b.BMP"), File("c.txt"), File("."), File(".."), File("")}));
  EXPECT_EQ(Walk(source, "P", "*.jpg; *.bmp; *.png;", true),
            (Paths{"P/a.jpg", "P/b.BMP", "P/pics.jpg/in.jpg"}));
  EXPECT_EQ(Walk(source, "P", "*.jpg", false), (Paths{"P/a.jpg"}));
}

TEST(WalkTest, EmptyBaseGivesRelativePaths) {
  FakeSource source("", Dir("", 1, {File("a.txt"), Dir("Sub", 2, {File("b.txt")})}));
  EXPECT_EQ(Walk(source, "", "", true), (Paths{"a.txt", "Sub/b.txt"}));
  EXPECT_EQ(source.openBaseCalls, Paths{""});
}

TEST(WalkTest, SkipsWhatCannotBeOpenedSilently) {
  FakeSource missing("T", SampleTree());
  EXPECT_TRUE(Walk(missing, "Elsewhere", "", true).empty());

  Node closedBase = SampleTree();
  closedBase.openable = false;
  FakeSource unlistable("T", closedBase);
  EXPECT_TRUE(Walk(unlistable, "T", "", true).empty());

  Node tree = SampleTree();
  tree.children[2].openable = false;  // S1
  FakeSource source("T", tree);
  EXPECT_EQ(Walk(source, "T", "", true), (Paths{"T/a.txt", "T/b.txt", "T/S2/z.txt"}));
}

TEST(WalkTest, ReportsFoldersItCannotOpenOrReadInWalkOrderAndGoesOn) {
  Node tree = SampleTree();
  tree.children[2].openable = false;  // S1
  tree.children[3].listError = 5;     // S2, after z.txt
  tree.children.push_back(Dir("S3", 9, {File("w.txt")}));
  std::vector<std::string> events;
  const WalkErrorSink onError = [&](const WalkError& error) {
    events.push_back("! " + Slashed(error.path) + " " + std::to_string(error.error));
  };
  const auto sink = [&](const FoundFile& file, const FileFacts&) {
    events.emplace_back(Slashed(file.path));
  };
  for (const char* base : {"T", "T/"}) {
    events.clear();
    FakeSource source("T", tree);
    SearchFolder(source, {.baseFolder = base, .masks = MaskList{}, .onError = onError}, sink);
    EXPECT_EQ(events,
              (Paths{"T/a.txt", "T/b.txt", "! T/S1 1", "T/S2/z.txt", "! T/S2 5", "T/S3/w.txt"}));
  }

  // The base, also when it is empty; nothing is reported once the walk is stopped.
  const struct {
    const char* base;
    const char* reported;
  } kBases[] = {{"T", "! T 1"}, {"T/", "! T 1"}, {"", "! . 1"}, {"/", "! / 1"}};
  for (const auto& c : kBases) {
    events.clear();
    FakeSource missing("elsewhere", SampleTree());
    SearchFolder(missing, {.baseFolder = c.base, .masks = MaskList{}, .onError = onError}, sink);
    EXPECT_EQ(events, Paths{c.reported}) << c.base;
  }
  events.clear();
  FakeSource source("T", tree);
  std::stop_source stop;
  SearchFolder(
      source,
      {.baseFolder = "T", .masks = MaskList{}, .stop = stop.get_token(), .onError = onError},
      [&](const FoundFile& file, const FileFacts& facts) {
        sink(file, facts);
        stop.request_stop();
      });
  EXPECT_EQ(events, Paths{"T/a.txt"});
}

TEST(WalkTest, ReportsAnEntryOfUnknownTypeThatCannotBeLookedUpAndListsItNowhere) {
  // A listing without entry types whose look-up of "baddir" failed: it may be a folder.
  Node bad = File("baddir");
  bad.typeError = 5;
  const Node tree = Dir("T", 1, {File("a.txt"), bad, Dir("S", 2, {File("s.txt")}), File("b.txt")});
  for (const bool recurse : {true, false}) {
    std::vector<std::string> events;
    FakeSource source("T", tree);
    SearchFolder(
        source,
        {.baseFolder = "T",
         .masks = MaskList{},
         .recurse = recurse,
         .onError =
             [&](const WalkError& error) {
               events.push_back("! " + Slashed(error.path) + " " + std::to_string(error.error));
             }},
        [&](const FoundFile& file, const FileFacts&) { events.emplace_back(Slashed(file.path)); });
    Paths expected{"T/a.txt", "! T/baddir 5", "T/b.txt"};
    if (recurse) expected.emplace_back("T/S/s.txt");
    EXPECT_EQ(events, expected) << recurse;
  }
}

// A listing that swaps the folder "S" of the base for a link to the base once the base has
// been listed (a rename racing the walk).
class SwappingSource : public FakeSource {
 public:
  using FakeSource::FakeSource;
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    const FolderError error = FakeSource::List(folder, visit);
    if (Get(folder)->inode == 1 && !swapped_) {
      swapped_ = true;
      At("S") = Link("S", 1);
    }
    return error;
  }

 private:
  bool swapped_ = false;
};

TEST(WalkTest, AFolderSwappedForALinkToTheBaseAfterItsListingIsNotEntered) {
  SwappingSource source("T", Dir("T", 1, {File("a.txt"), Dir("S", 2, {File("s.txt")})}));
  EXPECT_EQ(Walk(source, "T", "", true), Paths{"T/a.txt"});
}

TEST(WalkTest, NeverEntersPseudoFolders) {
  Node proc = Dir("proc", 2, {File("cpuinfo")});
  proc.pseudo = true;
  Node procLink = Link("sys", 3);
  procLink.pseudo = true;
  FakeSource source("R", Dir("R", 1, {proc, procLink, File("r.txt"), Dir("x", 3, {File("k")})}));
  EXPECT_EQ(Walk(source, "R", "", true), (Paths{"R/r.txt", "R/x/k"}));
  EXPECT_EQ(source.listCalls.count(2), 0u);
}

TEST(WalkTest, EntersEveryLinkRouteButNoLoop) {
  // R (inode 3) holds r.txt; S (2) holds s.txt and D (5), which holds d.txt.
  const auto s = [](std::vector<Node> extra) {
    std::vector<Node> children{File("s.txt"), Dir("D", 5, {File("d.txt")})};
    for (Node& node : extra) children.push_back(std::move(node));
    return Dir("S", 2, std::move(children));
  };
  const struct {
    const char* what;
    Node tree;
    Paths expected;
  } kCases[] = {
      {"two links to one folder give two routes",
       Dir("T", 1, {Link("l1", 3), Link("l2", 3), Dir("R", 3, {File("r.txt")})}),
       {"T/l1/r.txt", "T/l2/r.txt", "T/R/r.txt"}},
      {"a link to the base is a loop",
       Dir("T", 1, {File("a.txt"), Link("self", 1), s({Link("top", 1)})}),
       {"T/a.txt", "T/S/s.txt", "T/S/D/d.txt"}},
      {"a link to a parent is a loop",
       Dir("T", 1, {s({Link("up", 2)}), Dir("X", 6, {Dir("Y", 7, {Link("back", 6)})})}),
       {"T/S/s.txt", "T/S/D/d.txt"}},
      {"a link into a folder off the path is entered",
       Dir("T", 1, {s({}), Dir("X", 6, {Link("toD", 5), Link("toS", 2)})}),
       {"T/S/s.txt", "T/S/D/d.txt", "T/X/toD/d.txt", "T/X/toS/s.txt", "T/X/toS/D/d.txt"}},
      {"a loop below a link stops at its first repeat",
       Dir("T", 1, {Link("toS", 2), Dir("S", 2, {File("s.txt"), Dir("D", 5, {Link("back", 2)})})}),
       {"T/toS/s.txt", "T/S/s.txt"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeSource source("T", c.tree);
    EXPECT_EQ(Walk(source, "T", "", true), c.expected);
  }
}

// The paths a walk finds, and the link routes it reports skipped.
struct RoutedWalk {
  Paths found;
  Paths skipped;
};

RoutedWalk WalkRoutes(FolderSource& source) {
  RoutedWalk walk;
  SearchFolder(
      source,
      {.baseFolder = "T",
       .masks = MaskList{},
       .onSkippedRoute = [&](std::string_view path) { walk.skipped.push_back(Slashed(path)); }},
      [&](const FoundFile& file, const FileFacts&) { walk.found.push_back(Slashed(file.path)); });
  return walk;
}

TEST(WalkTest, RepeatedLinkRoutesAreHeldToABudgetOrdinaryTreesNeverReach) {
  // 30 links to one folder, listed before the folder itself: every route is walked.
  std::vector<Node> children;
  Paths expected;
  for (int k = 0; k < 30; ++k) {
    children.push_back(Link("l" + std::to_string(k), 2));
    expected.push_back("T/l" + std::to_string(k) + "/f");
  }
  children.push_back(Dir("D", 2, {File("f")}));
  expected.emplace_back("T/D/f");
  FakeSource many("T", Dir("T", 1, std::move(children)));
  const RoutedWalk all = WalkRoutes(many);
  EXPECT_EQ(all.found, expected);
  EXPECT_TRUE(all.skipped.empty());

  // R0 .. R25 below the base; each Rk holds fk and two links to R(k+1): 2^k routes to Rk.
  constexpr int kLevels = 25;
  std::vector<Node> rungs;
  for (int k = 0; k <= kLevels; ++k) {
    std::vector<Node> rung{File("f" + std::to_string(k))};
    if (k < kLevels) {
      rung.push_back(Link("a", 101 + k));
      rung.push_back(Link("b", 101 + k));
    }
    rungs.push_back(Dir("R" + std::to_string(k), 100 + k, std::move(rung)));
  }
  FakeSource ladder("T", Dir("T", 1, std::move(rungs)));
  const RoutedWalk bounded = WalkRoutes(ladder);
  int listings = 0;
  for (const auto& [inode, calls] : ladder.listCalls) listings += calls;
  // Each rung by its real path and by a first link route, then the repeated routes' budget.
  const std::size_t firstTime = 1 + 2 * (kLevels + 1);
  EXPECT_LE(static_cast<std::size_t>(listings),
            firstTime + kRoutesPerFolder * firstTime + kSpareRoutes);
  EXPECT_EQ(bounded.found.size(), static_cast<std::size_t>(listings) - 1);
  EXPECT_EQ(bounded.found[0], "T/R0/f0");
  EXPECT_EQ(bounded.found[1], "T/R0/a/f1");
  EXPECT_EQ(bounded.found.back(), "T/R25/f25");
  ASSERT_FALSE(bounded.skipped.empty());
  EXPECT_TRUE(bounded.skipped[0].starts_with("T/R0/a/")) << bounded.skipped[0];
}

TEST(WalkTest, SinkGetsTheOpenFolderAndTheName) {
  FakeSource source("T", SampleTree());
  std::vector<std::string> seen;
  const MaskList masks = ParseMaskList("*.txt");
  SearchFolder(
      source, {.baseFolder = "T", .masks = masks}, [&](const FoundFile& file, const FileFacts&) {
        const Node* folder = source.Get(file.folder);
        bool holdsName = false;
        for (const Node& child : folder->children) holdsName |= child.name == file.name;
        EXPECT_TRUE(holdsName) << file.path;
        EXPECT_TRUE(file.path.ends_with(kPathSeparator + std::string(file.name))) << file.path;
        seen.emplace_back(file.path);
      });
  EXPECT_EQ(seen.size(), 5u);
}

TEST(WalkTest, MaskErrorComesBeforeAnyListing) {
  FakeSource source("T", SampleTree());
  try {
    Walk(source, "T", "*.txt; [abc", true);
    ADD_FAILURE() << "no error";
  } catch (const MaskError& error) {
    EXPECT_STREQ(error.what(), "The char set in mask \"[abc\" is not valid!");
  }
  EXPECT_TRUE(source.openBaseCalls.empty());
}

TEST(WalkTest, ClosesEveryFolderWhenTheSinkThrows) {
  FakeSource source("T", SampleTree());  // its destructor checks that nothing is left open
  int calls = 0;
  const MaskList all;
  const WalkRequest request{.baseFolder = "T", .masks = all};
  EXPECT_THROW(SearchFolder(source, request,
                            [&](const FoundFile& file, const FileFacts&) {
                              if (++calls == 4) throw std::runtime_error(std::string(file.path));
                            }),
               std::runtime_error);
}

TEST(WalkTest, StopEndsTheWalkAtOnceAndClosesEveryFolder) {
  FakeSource source("T", SampleTree());
  const Paths all = Walk(source, "T", "", true);
  ASSERT_GT(all.size(), 2u);
  for (std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, all.size() - 1}) {
    SCOPED_TRACE(stopAfter);
    FakeSource fresh("T", SampleTree());
    std::stop_source stop;
    if (stopAfter == 0) stop.request_stop();
    Paths found;
    SearchFolder(fresh, {.baseFolder = "T", .masks = MaskList{}, .stop = stop.get_token()},
                 [&](const FoundFile& file, const FileFacts&) {
                   found.emplace_back(Slashed(file.path));
                   if (found.size() == stopAfter) stop.request_stop();
                 });
    // The files before the stop, in walk order, and not one more; the fake checks that no
    // folder stays open.
    EXPECT_EQ(found, Paths(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(stopAfter)));
  }
}

// Base "T" over a chain of `depth` folders "n": level k (T is level 0, inode 100 + k) holds the
// file "f<k>", then "n" (but the deepest level), then, where `side` says so, a folder "s"
// (inode 200 + k) holding "s<k>"; `deepestExtra` goes to the deepest level before its "s".
Node Chain(int depth, const std::function<bool(int)>& side, std::vector<Node> deepestExtra = {}) {
  std::optional<Node> below;
  for (int k = depth; k >= 0; --k) {
    const std::string number = std::to_string(k);
    Node level = Dir(k == 0 ? "T" : "n", 100 + k, {File("f" + number)});
    if (below) level.children.push_back(std::move(*below));
    if (k == depth) {
      for (Node& extra : deepestExtra) level.children.push_back(std::move(extra));
    }
    if (side(k)) level.children.push_back(Dir("s", 200 + k, {File("s" + number)}));
    below = std::move(level);
  }
  return std::move(*below);
}

// The path of level k of a Chain.
std::string ChainLevel(int k) {
  std::string path = "T/";
  for (int i = 0; i < k; ++i) path += "n/";
  return path;
}

// The base "L" is one long listing of `entries` files, none of them ever opened.
class LongListing : public FolderSource {
 public:
  explicit LongListing(int entries) : entries_(entries) {}
  FolderHandle OpenBase(const std::string& path) override { return Slashed(path) == "L/" ? 0 : -2; }
  FolderHandle OpenChild(FolderHandle, std::string_view) override { return -2; }
  FolderError List(FolderHandle, const std::function<void(const FolderEntry&)>& visit) override {
    for (int k = 0; k < entries_; ++k) {
      const std::string name = "f" + std::to_string(k);
      listed.fetch_add(1);  // before the visit: the look-up an entry may cost was paid
      visit(FolderEntry{name, EntryKind::kFile, {}, false});
    }
    return 0;
  }
  FolderId Identity(FolderHandle) override { return {1, 1}; }
  void Close(FolderHandle) override {}
  std::atomic<int> listed{0};

 private:
  const int entries_;
};

TEST(WalkTest, AStopEndsALongListingAtTheNextEntry) {
  // The sink stops the walk at its first file: once the stop is made, the listing goes at most
  // one entry further (on a share each entry may cost a round trip), on one thread and on
  // several.
  constexpr int kEntries = 200000;
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    LongListing source(kEntries);
    std::stop_source stop;
    int listedAtStop = -1;
    int handedOut = 0;
    const MaskList all;
    SearchFolder(source,
                 {.baseFolder = "L", .masks = all, .workers = workers, .stop = stop.get_token()},
                 [&](const FoundFile&, const FileFacts&) {
                   if (++handedOut == 1) {
                     stop.request_stop();
                     listedAtStop = source.listed.load();
                   }
                 });
    EXPECT_EQ(handedOut, 1);
    ASSERT_GE(listedAtStop, 1);
    EXPECT_LE(source.listed.load() - listedAtStop, 1);
    EXPECT_LT(source.listed.load(), kEntries);
  }
}

TEST(WalkTest, DeepTreeIsWalkedWholeWithinTheOpenFolderBudget) {
  // Each level's side folder is entered only on the way back up, when its level has long been
  // closed; the deepest level links back to level 3 (a loop, detected although level 3 is
  // closed) and to the side folder of level 2 (entered there, and again by its real path).
  constexpr int kDepth = 20;
  const Node tree =
      Chain(kDepth, [](int) { return true; }, {Link("loop", 103), Link("side2", 202)});
  Paths expected;
  for (int k = 0; k <= kDepth; ++k) expected.push_back(ChainLevel(k) + "f" + std::to_string(k));
  expected.push_back(ChainLevel(kDepth) + "side2/s2");
  for (int k = kDepth; k >= 0; --k) {
    expected.push_back(ChainLevel(k) + "s/s" + std::to_string(k));
  }
  for (int budget : {1, 3, 4, 7, 256}) {
    SCOPED_TRACE(budget);
    FakeSource source("T", tree);  // its destructor checks that no folder is left open
    source.budget = budget;
    EXPECT_EQ(Walk(source, "T", "", true), expected);
    EXPECT_LE(source.openPeak, std::max(budget, 3));
    for (const auto& [inode, count] : source.listCalls) {
      EXPECT_EQ(count, inode == 202 ? 2 : 1) << "folder " << inode << " listed again";
    }
    EXPECT_EQ(source.listCalls.size(), 2u * (kDepth + 1));
  }
}

TEST(WalkTest, ClosedFolderThatIsGoneWhenTheWalkComesBackIsSkipped) {
  // Side folders at levels 2 and 5 only; when the walk reaches the deepest file, level 5 (or
  // level 3 on the way to it) vanishes, or another folder takes level 5's name. Level 5 is
  // closed by then, so its side folder can't be reached again; level 2's still can.
  constexpr int kDepth = 20;
  const Node tree = Chain(kDepth, [](int k) { return k == 2 || k == 5; });
  const std::function<void(Node&)> vanish = [](Node& node) { node.openable = false; };
  const std::function<void(Node&)> replace = [](Node& node) { node.inode = 999; };
  const struct {
    const char* what;
    const char* path;
    const std::function<void(Node&)>& change;
  } kCases[] = {
      {"level 5 vanishes", "n/n/n/n/n", vanish},
      {"level 3 vanishes", "n/n/n", vanish},
      {"level 5 is replaced", "n/n/n/n/n", replace},
  };
  Paths expected;
  for (int k = 0; k <= kDepth; ++k) expected.push_back(ChainLevel(k) + "f" + std::to_string(k));
  expected.push_back(ChainLevel(2) + "s/s2");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeSource source("T", tree);
    source.budget = 4;
    Paths found;
    SearchFolder(source, {.baseFolder = "T", .masks = MaskList{}},
                 [&](const FoundFile& file, const FileFacts&) {
                   found.emplace_back(Slashed(file.path));
                   if (file.name == "f20") c.change(source.At(c.path));
                 });
    EXPECT_EQ(found, expected);
  }
}

TEST(WalkTest, NestedLinkTargetsGiveAPathForEveryRoute) {
  // base/A/B/C/f with l1 -> A, l2 -> A/B, l3 -> A/B/C: f by its real path and by each link.
  const Node tree = Dir("base", 1,
                        {Link("l1", 2), Link("l2", 3), Link("l3", 4),
                         Dir("A", 2, {Dir("B", 3, {Dir("C", 4, {File("f")})})})});
  FakeSource source("T", tree);
  EXPECT_EQ(Walk(source, "T", "f", true), (Paths{"T/l1/B/C/f", "T/l2/C/f", "T/l3/f", "T/A/B/C/f"}));
}

}  // namespace
}  // namespace quarn
