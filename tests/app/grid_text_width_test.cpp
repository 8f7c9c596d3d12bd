// The fast text width of the result grid's font against Qt's own measuring, and the column
// fitting and padding done with it.
#include "app/grid_text_width.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"
#include "results/column_fitting.h"
#include "results/string_grid.h"

namespace quarn {
namespace {

int PlainWidth(const QFont& font, std::string_view text) {
  return QFontMetrics(font).horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::vector<std::string> VariedTexts() {
  std::vector<std::string> texts = {
      "",
      "0",
      "7",
      "1234567890",
      "1 234 567",
      "123 456 789",
      "1 073 741 824",
      "-1",
      "-0.000",
      "0.001",
      "1 024,000",
      "1 024.000",
      "Size, b",
      "Size, Mb \u25B2",
      "2013.05.07 09:03:06",
      "Error to get file date",
      "Hidden ReadOnly SysFile ",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      // Pairs that kerning or ligatures would join.
      "AVATAR To Wa Yo LT fi fl ffi office.txt",
      "office.txt",
      "fff",
      "caf\u00e9.txt",
      "\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440.doc",
      "\u6587\u4EF6\u540D.txt",
      "photo \U0001F4F7.jpg",
      "a\tb",
      "line\nbreak",
      "trailing blanks   ",
  };
  std::string printable;
  for (char c = 32; c <= 126; ++c) printable += c;
  texts.push_back(printable);
  std::reverse(printable.begin(), printable.end());
  texts.push_back(printable);
  std::string longName;
  while (longName.size() < 320) longName += "Quarterly_Report-v2 (final copy).";
  texts.push_back(longName + "xlsx");
  texts.push_back(std::string(400, 'W'));
  texts.push_back(std::string(400, '1'));
  for (int blanks = 1; blanks <= 40; ++blanks) {
    texts.push_back(std::string(static_cast<std::size_t>(blanks), ' ') + "1 234");
    texts.push_back(std::string(static_cast<std::size_t>(blanks), ' ') + "0.001");
  }
  return texts;
}

// The grid's font is fitted with the fast table; other fonts, kerned ones among them, must fall
// back to Qt and still agree. A kerned font measured after the same font without kerning must
// not take over the unkerned one's table.
TEST_F(MainWindowTest, GridTextWidthAgreesWithQtOnEveryText) {
  TForm1& form = Open();
  const QFont gridFont = form.StringGrid1->font();
  ASSERT_FALSE(gridFont.kerning());
  ASSERT_TRUE(GridTextWidth(gridFont).FastPathUsable())
      << "the grid's font should be summed from the table, else the fast path goes untested";

  std::vector<std::pair<const char*, QFont>> fonts;
  fonts.emplace_back("grid font", gridFont);
  QFont gridKerned = gridFont;
  gridKerned.setKerning(true);
  fonts.emplace_back("grid font with kerning", gridKerned);
  for (int pixels : {10, 13}) {
    QFont unkerned(QStringLiteral("DejaVu Sans"));
    unkerned.setPixelSize(pixels);
    unkerned.setKerning(false);
    QFont kerned(QStringLiteral("DejaVu Sans"));
    kerned.setPixelSize(pixels);
    kerned.setKerning(true);
    fonts.emplace_back(pixels == 10 ? "DejaVu Sans 10px no kerning" : "DejaVu Sans 13px no kerning",
                       unkerned);
    fonts.emplace_back(pixels == 10 ? "DejaVu Sans 10px kerning" : "DejaVu Sans 13px kerning",
                       kerned);
  }

  const std::vector<std::string> texts = VariedTexts();
  for (const auto& [name, font] : fonts) {
    SCOPED_TRACE(name);
    const GridTextWidth width(font);
    for (const std::string& text : texts) {
      EXPECT_EQ(width(text), PlainWidth(font, text)) << '"' << text << '"';
    }
  }
}

// Column padding the slow way: measure, add one step, measure again.
void NaivePad(StringGrid& grid, int column, int mode, const QFont& font) {
  const int target = grid.ColWidth(column) - 10;
  for (int row = 1; row < grid.RowCount(); ++row) {
    std::string text(grid.Cell(column, row));
    while (PlainWidth(font, text) < target) {
      text = mode == kPadCentre ? " " + text + " " : " " + text;
    }
    grid.SetCell(column, row, text);
  }
}

void FillGrid(StringGrid& grid, const std::vector<std::vector<std::string>>& columns) {
  std::size_t rows = 0;
  for (const auto& column : columns) rows = std::max(rows, column.size());
  grid.SetRowCount(static_cast<int>(rows));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    for (std::size_t r = 0; r < columns[c].size(); ++r) {
      grid.SetCell(static_cast<int>(c), static_cast<int>(r), columns[c][r]);
    }
  }
}

TEST_F(MainWindowTest, FittingAndPaddingWithGridTextWidthMatchPlainMeasuring) {
  TForm1& form = Open();
  QFont kerned(QStringLiteral("DejaVu Sans"));
  kerned.setPixelSize(13);
  kerned.setKerning(true);
  // The same font without kerning measured first, as a window that changed its grid's
  // kerning would have done.
  QFont unkerned = kerned;
  unkerned.setKerning(false);
  (void)GridTextWidth(unkerned);
  // Row 0 holds the titles. Column 0: sizes whose widest data text sets the width; column 1:
  // a title wider than every size; column 2: megabytes with both separators; column 3: texts
  // narrower than 10 pixels; column 4: names with non-ASCII text.
  const std::vector<std::vector<std::string>> columns = {
      {"Size, b", "0", "524", "1 000", "1 048 575", "1 234 567", "123 456 789", "1 073 741 824",
       "-1", "1 234 567", "7", "7"},
      {"Size in bytes, the longest title", "0", "1 000", "999", "123 456", "-1", "42", "42", "5",
       "", "1 048 576", "11"},
      {"Size, Mb", "0.000", "0.001", "1 024,000", "1.177", "117.738", "-0.000", "1 024.000",
       "0,001", "1.000", "1.000", "3.5"},
      {"", "", "i", "", ".", "", "", "l", "", "", "", ""},
      {"File", "caf\u00e9.txt", "\u6587\u4EF6.txt", "AVATAR.doc", "office.docx",
       "photo \U0001F4F7.jpg", "\u041F\u0440\u0438.doc", "x", "x", "y", "z", "Wa"},
  };
  for (const auto& [fontName, font] : std::vector<std::pair<const char*, QFont>>{
           {"grid font", form.StringGrid1->font()}, {"kerned 13px", kerned}}) {
    SCOPED_TRACE(fontName);
    const GridTextWidth gridWidth(font);
    const TextWidth width = [&gridWidth](std::string_view text) { return gridWidth(text); };
    const int columnCount = static_cast<int>(columns.size());

    StringGrid fitted(columnCount);
    FillGrid(fitted, columns);
    FitColumnWidths(fitted, width);
    for (int c = 0; c < columnCount; ++c) {
      int widest = 0;
      for (const std::string& text : columns[static_cast<std::size_t>(c)]) {
        widest = std::max(widest, PlainWidth(font, text));
      }
      EXPECT_EQ(fitted.ColWidth(c), std::max(10, widest) + 10) << "column " << c;
    }

    for (int mode : {kPadRight, kPadCentre}) {
      SCOPED_TRACE(mode == kPadRight ? "right" : "centre");
      StringGrid fast(columnCount);
      StringGrid naive(columnCount);
      for (StringGrid* grid : {&fast, &naive}) {
        FillGrid(*grid, columns);
        for (int c = 0; c < columnCount; ++c) grid->SetColWidth(c, fitted.ColWidth(c));
      }
      for (int c = 0; c < columnCount; ++c) {
        PadColumnCells(fast, c, mode, width);
        NaivePad(naive, c, mode, font);
      }
      for (int c = 0; c < columnCount; ++c) {
        for (int r = 0; r < naive.RowCount(); ++r) {
          EXPECT_EQ(fast.Cell(c, r), naive.Cell(c, r)) << "column " << c << " row " << r;
        }
      }
      // The widest data text of column 0 and every text in the title-wide column 1 show what
      // the padding is for: the first stays as it was, the others all got blanks.
      EXPECT_EQ(fast.Cell(0, 7), "1 073 741 824");
      for (int r = 1; r < fast.RowCount(); ++r) EXPECT_EQ(fast.Cell(1, r).front(), ' ') << r;
      EXPECT_EQ(fast.Cell(1, 0), columns[1][0]);
    }
  }
}

}  // namespace
}  // namespace quarn
