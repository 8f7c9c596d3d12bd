// The folder table: each folder held once as its parent and its name, its text made again
// exactly; and the found files' memory following the folders' names, not their paths.
#include "search/folder_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/path_list.h"

namespace quarn {
namespace {

// Folders in the order a walk hands them over, then in orders it never does: every text comes
// back as it was added, and a folder asked for again (itself, a parent, a folder added before)
// keeps its index while it is the last folder or one of its parents.
TEST(FolderTableTest, EveryTextComesBackAsAdded) {
  const std::vector<std::vector<std::string>> orders = {
      {"/d/", "/d/", "/d/a/", "/d/a/b/", "/d/a/", "/d/c/", "/d/", "/d/c/x/"},
      {"/d/b/", "/d/b-c/", "/d/bc/", "/d/b/c/", "/d/B/", "/d/b.c/"},
      {"", "a/", "", "/", "//x//", "/x/", "x", "/x/y"},
      {"C:\\", "C:\\dir\\", "C:/dir/x/", "\\\\srv\\share\\", "C:"},
      {"/e/\xc3\xa9/", "/e/\xc3\xa9\xc3\xa9/", "/e/\xc3/", "/"},
  };
  for (const auto& order : orders) {
    FolderTable table;
    std::vector<std::uint32_t> indexes;
    for (const std::string& folder : order) {
      SCOPED_TRACE(folder);
      indexes.push_back(table.Add(folder));
      EXPECT_EQ(table.Text(indexes.back()), folder);
      EXPECT_EQ(table.Length(indexes.back()), folder.size());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(table.Text(indexes[i]), order[i]) << "again";
      std::string start = "x";
      table.AppendText(indexes[i], start, 3);
      EXPECT_EQ(start, "x" + order[i].substr(0, 3));
    }
  }
  FolderTable walked;
  const std::uint32_t d = walked.Add("/d/");
  EXPECT_EQ(walked.Add("/d/"), d);
  const std::uint32_t a = walked.Add("/d/a/");
  const std::uint32_t b = walked.Add("/d/a/b/");
  EXPECT_EQ(walked.Parent(b), a);
  EXPECT_EQ(walked.Piece(b), "b/");
  EXPECT_EQ(walked.Add("/d/a/"), a);
  EXPECT_EQ(walked.Add("/d/"), d);
  const std::uint32_t c = walked.Add("/d/c/");
  EXPECT_EQ(walked.Parent(c), d);
  EXPECT_EQ(walked.Parent(walked.Add("/d/c/x/")), c);
}

// 600 folders, one inside the other, with names of 200 bytes and a file in each: 36 MB of
// path text, which the found files once held whole; now the folders cost their names.
TEST(FolderTableTest, FoundFilesOfADeepTreeCostTheNamesNotThePaths) {
  constexpr int kDepth = 600;
  const std::string name(200, 'n');
  PathList files;
  std::string folder = "/deep/";
  std::size_t pathBytes = 0;
  std::size_t nameBytes = 0;
  for (int level = 0; level < kDepth; ++level) {
    folder += name + "/";
    files.Add(folder, name + ".txt");
    pathBytes += folder.size() + name.size() + 4;
    nameBytes += 2 * name.size() + 5;
  }
  ASSERT_GT(pathBytes, std::size_t{36000000});
  EXPECT_LT(files.MemoryBytes(), 4 * nameBytes) << "of " << pathBytes << " path bytes";
  EXPECT_EQ(files.Path(kDepth - 1), folder + name + ".txt");
  EXPECT_EQ(files.Folder(0), "/deep/" + name + "/");
}

}  // namespace
}  // namespace quarn
