#include "results/csv_export.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quarn {
namespace {

TEST(CsvExportTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string text;
    std::string field;
  };
  const Case cases[] = {
      {"", ""},
      {"plain.txt", "plain.txt"},
      {" blanks kept ", " blanks kept "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\rend", "\"line\rend\""},
      {"line\nend", "\"line\nend\""},
      {"crlf\r\n", "\"crlf\r\n\""},
      {"caf\xc3\xa9 \xe2\x96\xb2", "caf\xc3\xa9 \xe2\x96\xb2"},
      {"\xff\xfe not utf8", "\xff\xfe not utf8"},
      {"\xff,\"\xfe", "\"\xff,\"\"\xfe\""},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(c.text), c.field);
  }
}

// A grid shaped like the result table: eight columns, the sizes right-aligned with blanks.
void FillTable(StringGrid& grid) {
  const char* const titles[] = {"N",        "File",     "Folder",    "Size, b",
                                "Size, Mb", "Modified", "Extention", "Attributes \xe2\x96\xb2"};
  for (int col = 0; col < 8; ++col) grid.SetCell(col, 0, titles[col]);
  grid.SetRowCount(3);
  const char* const first[] = {"1", "a,b.txt", "/t/", "     12", " 0.00001", "2024", ".txt", ""};
  const char* const second[] = {"2", "q\"\n.x", "/t/", "1 234 567", "1.18", "2024", ".x", "  ro"};
  for (int col = 0; col < 8; ++col) {
    grid.SetCell(col, 1, first[col]);
    grid.SetCell(col, 2, second[col]);
  }
}

TEST(CsvExportTest, OnlyTheSizeColumnsLoseTheirLeadingBlanks) {
  StringGrid grid(8);
  FillTable(grid);
  grid.SetCell(3, 0, "  Size, b");  // a title is written as it stands
  EXPECT_EQ(ExportedCellText(grid, 3, 0), "  Size, b");
  EXPECT_EQ(ExportedCellText(grid, 3, 1), "12");
  EXPECT_EQ(ExportedCellText(grid, 4, 1), "0.00001");
  EXPECT_EQ(ExportedCellText(grid, 3, 2), "1 234 567");  // inner blanks stay
  EXPECT_EQ(ExportedCellText(grid, 7, 2), "  ro");
  grid.SetCell(4, 2, "   ");
  EXPECT_EQ(ExportedCellText(grid, 4, 2), "");
}

TEST(CsvExportTest, GridIsWrittenTitleRowFirstWithCrlfLineEnds) {
  StringGrid grid(8);
  FillTable(grid);
  std::ostringstream out;
  WriteGridCsv(grid, out);
  EXPECT_EQ(out.str(),
            "N,File,Folder,\"Size, b\",\"Size, Mb\",Modified,Extention,Attributes \xe2\x96\xb2\r\n"
            "1,\"a,b.txt\",/t/,12,0.00001,2024,.txt,\r\n"
            "2,\"q\"\"\n.x\",/t/,1 234 567,1.18,2024,.x,  ro\r\n");
}

TEST(CsvExportTest, TitleRowAloneWhenThereAreNoDataRows) {
  StringGrid grid(3);
  grid.SetCell(0, 0, "N");
  grid.SetCell(2, 0, "Folder");
  std::ostringstream out;
  WriteGridCsv(grid, out);
  EXPECT_EQ(out.str(), "N,,Folder\r\n");
}

}  // namespace
}  // namespace quarn
