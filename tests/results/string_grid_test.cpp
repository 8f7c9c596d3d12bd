#include "results/string_grid.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(StringGridTest, RowCountKeepsRemainingCellsAndEmptiesNewOnes) {
  StringGrid grid(3);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.ColWidth(2), 64);
  grid.SetRowCount(4);
  grid.SetCell(0, 0, "title");
  grid.SetCell(2, 1, "a");
  grid.SetCell(1, 3, "last");
  grid.SetRowCount(2);
  EXPECT_EQ(grid.Cell(0, 0), "title");
  EXPECT_EQ(grid.Cell(2, 1), "a");
  grid.SetRowCount(4);
  EXPECT_EQ(grid.Cell(1, 3), "");  // dropped by the cut, not brought back
}

TEST(StringGridTest, OutsideCellsReadEmptyAndIgnoreWrites) {
  StringGrid grid(2);
  grid.SetRowCount(2);
  for (const auto& [col, row] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    SCOPED_TRACE(testing::Message() << col << "," << row);
    grid.SetCell(col, row, "x");
    EXPECT_EQ(grid.Cell(col, row), "");
  }
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(grid.Cell(0, row), "");
    EXPECT_EQ(grid.Cell(1, row), "");
  }
}

TEST(StringGridTest, RepeatedTextsAreStoredOnceAndReadBackWhole) {
  StringGrid grid(3);
  grid.SetRowCount(2001);
  const std::string longText(10000, 'x');  // longer than a pooled text
  for (int row = 1; row < grid.RowCount(); ++row) {
    grid.SetCell(0, row, std::to_string(row));
    grid.SetCell(1, row, row % 2 ? ".jpg" : ".txt");
    grid.SetCell(2, row, "/folder/" + std::to_string(row / 10) + "/");
  }
  grid.SetCell(2, 7, longText);
  EXPECT_EQ(grid.Cell(0, 1234), "1234");
  EXPECT_EQ(grid.Cell(1, 3), ".jpg");
  EXPECT_EQ(grid.Cell(2, 25), "/folder/2/");
  EXPECT_EQ(grid.Cell(2, 7), longText);
  // The files of one folder share its text; alternating extensions come from the cache.
  EXPECT_TRUE(grid.SharesText(2, 21, 22));
  EXPECT_FALSE(grid.SharesText(2, 29, 30));
  EXPECT_TRUE(grid.SharesText(1, 3, 1999));
  // Writing every number again (as a renumbering does) stores nothing new.
  const std::size_t before = grid.MemoryBytes();
  for (int row = 1; row < grid.RowCount(); ++row) grid.SetCell(0, row, std::to_string(row));
  EXPECT_EQ(grid.MemoryBytes(), before);
}

TEST(StringGridTest, PermuteRowsMovesWholeRowsAndKeepsTheTitles) {
  StringGrid grid(2);
  grid.SetRowCount(6);
  grid.SetCell(0, 0, "title");
  for (int row = 1; row < 6; ++row) {
    grid.SetCell(0, row, "a" + std::to_string(row));
    if (row != 3) grid.SetCell(1, row, "b" + std::to_string(row));  // row 3: an empty cell
  }
  grid.PermuteRows({3, 5, 1, 4, 2});
  const char* expected[][2] = {{"a3", ""}, {"a5", "b5"}, {"a1", "b1"}, {"a4", "b4"}, {"a2", "b2"}};
  for (int row = 1; row < 6; ++row) {
    EXPECT_EQ(grid.Cell(0, row), expected[row - 1][0]);
    EXPECT_EQ(grid.Cell(1, row), expected[row - 1][1]);
  }
  EXPECT_EQ(grid.Cell(0, 0), "title");
}

TEST(StringGridTest, EmptyingTheDataRowsKeepsTheTitlesAndFreesTheTexts) {
  StringGrid grid(2);
  grid.SetCell(1, 0, "Folder");
  grid.SetRowCount(100001);
  for (int row = 1; row < grid.RowCount(); ++row)
    grid.SetCell(1, row, "name " + std::to_string(row));
  grid.SetRowCount(1);
  EXPECT_EQ(grid.Cell(1, 0), "Folder");
  StringGrid fresh(2);
  fresh.SetCell(1, 0, "Folder");
  EXPECT_EQ(grid.MemoryBytes(), fresh.MemoryBytes());
}

TEST(StringGridTest, TakenRowsReplaceTheDataRowsAndKeepTheTitles) {
  StringGrid shown(2);
  shown.SetCell(0, 0, "File");
  shown.SetCell(1, 0, "Size");
  shown.SetColWidth(1, 77);
  shown.SetRowCount(3);
  shown.SetCell(0, 2, "old");
  shown.SetCurrentRow(2);

  StringGrid made(2);
  for (int row = 1; row <= 4; ++row) {
    made.AddRow();
    made.SetCell(0, row, "new " + std::to_string(row));
    made.SetCell(1, row, "12");  // a small number, stored apart from the pooled texts
  }
  shown.TakeDataRows(made);

  EXPECT_EQ(shown.RowCount(), 5);
  EXPECT_EQ(shown.Cell(0, 0), "File");
  EXPECT_EQ(shown.Cell(1, 0), "Size");
  EXPECT_EQ(shown.ColWidth(1), 77);
  EXPECT_EQ(shown.CurrentRow(), 2);
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(shown.Cell(0, row), "new " + std::to_string(row));
    EXPECT_EQ(shown.Cell(1, row), "12");
  }
  // The giver is left empty, and usable again.
  EXPECT_EQ(made.RowCount(), 1);
  EXPECT_EQ(made.Cell(0, 0), "");
  made.AddRow();
  made.SetCell(0, 1, "again");
  EXPECT_EQ(made.Cell(0, 1), "again");
  EXPECT_EQ(shown.Cell(0, 1), "new 1");

  // Fewer rows than the current one: no current row is left pointing past the end.
  StringGrid one(2);
  one.AddRow();
  shown.SetCurrentRow(4);
  shown.TakeDataRows(one);
  EXPECT_EQ(shown.RowCount(), 2);
  EXPECT_EQ(shown.CurrentRow(), 0);
}

}  // namespace
}  // namespace quarn
