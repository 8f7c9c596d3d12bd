/*
 * Checks that a column is made wide enough for its widest text and that its cells are then padded
 * with blanks up to that width. The tests pass their own width function, so every expected number
 * can be worked out by hand and no font is involved. The order matters: a grid is filled, then
 * fitted, then padded, because padding aims at the fitted column width less the margin of 10.
 * Padded cells are compared with a slow reference that adds one step at a time.
 */
#include "results/column_fitting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// A proportional width: digits 6, a blank 3, anything else 7 per byte.
int TestWidth(std::string_view text) {
  // "Size, byte" measures 9 * 7 + 3 = 66 and "1 048 576" measures 7 * 6 + 2 * 3 = 48.
  int width = 0;
  for (char c : text) width += c == ' ' ? 3 : (c >= '0' && c <= '9') ? 6 : 7;
  return width;
}

// The rule written plainly: measure, add one step, measure again.
std::string PadStepByStep(std::string text, int target, int mode, const TextWidth& width) {
  // The loop below ends only if a blank has a width above zero, so this reference must not be used
  // with a width function that gives blanks none.
  if (mode != kPadCentre && mode != kPadRight) return text;
  while (width(text) < target) text = mode == kPadCentre ? " " + text + " " : " " + text;
  return text;
}

// A one-column-of-interest grid: titles in row 0, `texts` in column 1 below.
void FillColumn(StringGrid& grid, const std::string& title, const std::vector<std::string>& texts) {
  // The extra row is the title row, so text i lands in row i + 1.
  grid.SetRowCount(static_cast<int>(texts.size()) + 1);
  grid.SetCell(1, 0, title);
  for (std::size_t i = 0; i < texts.size(); ++i) grid.SetCell(1, static_cast<int>(i) + 1, texts[i]);
}

// The width is the larger of 20 and the widest text plus 10, with the title counted as a text. A
// lone "1" gives 6 + 10 = 16 and is raised to 20.
TEST(FitColumnWidthsTest, WidestTextPlusMarginNeverBelowTwenty) {
  struct Case {
    const char* what;
    std::string title;
    std::vector<std::string> texts;
    int expected;
  };
  const Case cases[] = {
      {"empty and narrow texts", "", {"", "1"}, 20},
      {"title wider than the data", "Size, byte", {"12", "3"}, 9 * 7 + 3 + 10},
      {"widest data text", "N", {"1 048 576", "5"}, 6 * 7 + 3 * 2 + 10},
      {"titles alone without data rows", "Folder", {}, 42 + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StringGrid grid(3);
    FillColumn(grid, c.title, c.texts);
    FitColumnWidths(grid, TestWidth);
    EXPECT_EQ(grid.ColWidth(1), c.expected);
    EXPECT_EQ(grid.ColWidth(0), 20);  // an empty column
  }
}

// Under "Size, b" (45) the widest text is "1 073 741 824" at 60 + 9 = 69, so "0" needs 63 more: 21
// blanks when right-aligned, but 11 steps of 6 when centred, which ends at 72. Under the longer
// title the target is 200, so even the widest text is padded. Modes 0 and 3 must leave the cells
// alone.
TEST(PadColumnCellsTest, MatchesAddingOneStepAtATime) {
  const std::vector<std::string> texts = {
      "1 073 741 824", "0", "-1", "12", "524", "1 000", "", "12", "12", " 7", "x y"};
  for (const std::string title : {"Size, b", "A much wider title than any size"}) {
    for (int mode : {kPadCentre, kPadRight, 0, 3}) {
      SCOPED_TRACE(testing::Message() << title << " mode " << mode);
      StringGrid grid(2);
      FillColumn(grid, title, texts);
      FitColumnWidths(grid, TestWidth);
      PadColumnCells(grid, 1, mode, TestWidth);
      const int target = grid.ColWidth(1) - 10;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string padded(grid.Cell(1, static_cast<int>(i) + 1));
        EXPECT_EQ(padded, PadStepByStep(texts[i], target, mode, TestWidth)) << texts[i];
      }
      EXPECT_EQ(grid.Cell(1, 0), title);  // titles are never padded
    }
  }
}

// The target is 48, the width of "1 234 567", since the title measures only 45. "5" gets 14 blanks
// and "99 999" gets 5, and both reach 48 exactly.
TEST(PadColumnCellsTest, RightAlignedTextsEndWithinOneBlankOfTheTarget) {
  StringGrid grid(2);
  FillColumn(grid, "Size, b", {"1 234 567", "5", "99 999", "1 234 567"});
  FitColumnWidths(grid, TestWidth);
  PadColumnCells(grid, 1, kPadRight, TestWidth);
  const int target = grid.ColWidth(1) - 10;
  EXPECT_EQ(grid.Cell(1, 1), "1 234 567");  // the widest text is left as it is
  for (int row = 1; row < grid.RowCount(); ++row) {
    const int width = TestWidth(grid.Cell(1, row));
    EXPECT_GE(width, target);
    EXPECT_LT(width, target + TestWidth(" "));
  }
}

// The title makes the target 90 while "1" measures 10, so padding is called for, yet no number of
// blanks could close the gap.
TEST(PadColumnCellsTest, BlankWithoutWidthAddsNothingInsteadOfLooping) {
  StringGrid grid(2);
  FillColumn(grid, "Wide title", {"1"});
  const TextWidth noBlankWidth = [](std::string_view text) {
    int width = 0;
    for (char c : text) width += c == ' ' ? 0 : 10;
    return width;
  };
  FitColumnWidths(grid, noBlankWidth);
  PadColumnCells(grid, 1, kPadRight, noBlankWidth);
  EXPECT_EQ(grid.Cell(1, 1), "1");
}

// The triangle takes three bytes in UTF-8, so "Folder" with a blank and the triangle is 10 bytes
// but 8 characters.
TEST(CharacterCountTest, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0);
  EXPECT_EQ(CharacterCount("Size, b"), 7);
  EXPECT_EQ(CharacterCount("Folder \u25B2"), 8);
  EXPECT_EQ(CharacterCount("\xD0\x81\xD0\xB0"), 2);  // Cyrillic Ё and а
}

}  // namespace
}  // namespace quarn
