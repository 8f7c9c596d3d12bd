#include "results/result_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quarn {
namespace {

// Facts from a table by path; a path not in the table is a file that can't be read.
class FakeFactsSource : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override {
    reads.emplace_back(path);
    const auto it = files.find(std::string(path));
    return it == files.end() ? FileFacts{} : it->second;
  }

  std::map<std::string, FileFacts> files;
  std::vector<std::string> reads;
};

// Facts of a readable file of `size` bytes last written at 2020.01.02 03:04:05.
FileFacts Readable(std::int64_t size, bool readOnly = false) {
  FileFacts facts;
  facts.found = true;
  facts.readOnly = readOnly;
  facts.size = size;
  facts.timeOk = true;
  facts.modified = {2020, 1, 2, 3, 4, 5};
  return facts;
}

class FillRowsTest : public ::testing::Test {
 protected:
  FillRowsTest() : grid(kResultColumnCount) {
    grid.SetCell(kColFile, 0, "File");
    source.files = {
        {"/b/one.txt", Readable(10)},
        {"/a/two.jpg", Readable(2097152, true)},
        {"/c/.three", Readable(1000)},
        {"/a/four", Readable(5, true)},
    };
    source.files["/c/.three"].hidden = true;  // as Windows reads it: the hidden bit
    foundFiles = {"/b/one.txt", "/a/two.jpg", "/c/.three", "/a/four"};
  }

  // Column `col` of every data row.
  std::vector<std::string> Column(int col) const {
    std::vector<std::string> texts;
    for (int row = 1; row < grid.RowCount(); ++row) texts.emplace_back(grid.Cell(col, row));
    return texts;
  }

  // Fills the grid, reading each file's facts by its path.
  int Fill(const RowFilter& filter) {
    return FillRows(
        grid, foundFiles, [this](std::size_t i) { return source.Read(foundFiles.Path(i)); },
        separators, filter);
  }

  StringGrid grid;
  FakeFactsSource source;
  PathList foundFiles;
  const Separators separators{".", ":"};
};

TEST_F(FillRowsTest, WritesEveryFileInFoundOrder) {
  EXPECT_EQ(Fill(nullptr), 4);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(foundFiles, source.reads);
  EXPECT_EQ(Column(kColNumber), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Column(kColFile), (std::vector<std::string>{"one.txt", "two.jpg", ".three", "four"}));
  EXPECT_EQ(Column(kColFolder), (std::vector<std::string>{"/b/", "/a/", "/c/", "/a/"}));
  EXPECT_EQ(Column(kColSizeBytes), (std::vector<std::string>{"10", "2 097 152", "1 000", "5"}));
  EXPECT_EQ(Column(kColSizeMb), (std::vector<std::string>{"0.000", "2.000", "0.001", "0.000"}));
  EXPECT_EQ(Column(kColModified), std::vector<std::string>(4, "2020.01.02 03:04:05"));
  EXPECT_EQ(Column(kColExtension), (std::vector<std::string>{".txt", ".jpg", ".three", ""}));
  EXPECT_EQ(Column(kColAttributes),
            (std::vector<std::string>{"", "ReadOnly ", "Hidden ", "ReadOnly "}));
  EXPECT_EQ(grid.Cell(kColFile, 0), "File");
  EXPECT_EQ(grid.Cell(kColNumber, 0), "");
}

TEST_F(FillRowsTest, FilterRenumbersWithoutGapsAndCutsLeftoverRows) {
  Fill(nullptr);
  const RowFilter readOnlyOnly = [](const RowFacts& row) { return row.readOnly; };
  EXPECT_EQ(Fill(readOnlyOnly), 2);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Column(kColNumber), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(kColFile), (std::vector<std::string>{"two.jpg", "four"}));
  grid.SetRowCount(5);
  EXPECT_EQ(grid.Cell(kColFile, 3), "");  // the cut rows are gone, not brought back
  EXPECT_EQ(grid.Cell(kColFile, 0), "File");
  // Every file was read, also those the filter rejected.
  EXPECT_EQ(source.reads.size(), 8u);
}

TEST_F(FillRowsTest, FilterSeesTheRowFacts) {
  std::vector<double> sizesSeen;
  const RowFilter atLeastOneMb = [&](const RowFacts& row) {
    sizesSeen.push_back(row.sizeBytes);
    return row.sizeMb >= 1;
  };
  EXPECT_EQ(Fill(atLeastOneMb), 1);
  EXPECT_EQ(sizesSeen, (std::vector<double>{10, 2097152, 1000, 5}));
  EXPECT_EQ(Column(kColNumber), std::vector<std::string>{"1"});
  EXPECT_EQ(Column(kColFile), std::vector<std::string>{"two.jpg"});
}

TEST_F(FillRowsTest, MissingFileGetsItsOwnErrorRow) {
  foundFiles = {"/b/one.txt", "/gone/deleted.log", "/a/two.jpg", "/c/.three", "/a/four"};
  EXPECT_EQ(Fill(nullptr), 5);
  for (int col = 0; col < kResultColumnCount; ++col) {
    SCOPED_TRACE(col);
    const char* expected[] = {
        "2", "deleted.log", "/gone/", "-1", "-0.000", "Error to get file date", ".log", ""};
    EXPECT_EQ(grid.Cell(col, 2), expected[col]);
  }
  EXPECT_EQ(grid.Cell(kColFile, 3), "two.jpg");
  EXPECT_EQ(grid.Cell(kColSizeBytes, 3), "2 097 152");
}

TEST_F(FillRowsTest, EmptyListLeavesOnlyTheTitleRow) {
  Fill(nullptr);
  foundFiles.clear();
  EXPECT_EQ(Fill(nullptr), 0);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cell(kColFile, 0), "File");
  EXPECT_EQ(CountLabelText(0, 0), "0            in grid: 0");
}

TEST(CountLabelTextTest, FoundAndWritten) {
  EXPECT_EQ(CountLabelText(125, 17), "125            in grid: 17");
  EXPECT_EQ(CountLabelText(125, 125), "125            in grid: 125");
}

TEST(CountLabelTextTest, RunningCountIsGroupedAndSaysHowToStop) {
  EXPECT_EQ(RunningCountLabelText(0), "0 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(999), "999 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(95795), "95 795 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(1234567), "1 234 567 found, Esc stops");
}

}  // namespace
}  // namespace quarn
