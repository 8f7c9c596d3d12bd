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

}  // namespace
}  // namespace quarn
