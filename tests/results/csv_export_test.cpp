#include "results/csv_export.h"

#include <gtest/gtest.h>

#include "results/row_texts.h"

namespace quarn {
namespace {

TEST(CsvExportTest, TheOfferedNameIsTheBaseFoldersNameAndTheDate) {
  struct Case {
    const char* base;
    const char* name;
  };
  const Case cases[] = {
      {"/home/ann/Documents", "Documents 2026-12-16.csv"},
      {"  /data/Pics/ ", "Pics 2026-12-16.csv"},
      {"relative", "relative 2026-12-16.csv"},
      {"", "Found files 2026-12-16.csv"},
      {"/", "Found files 2026-12-16.csv"},
      {".", "Found files 2026-12-16.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuggestedCsvFileName(c.base, "2026-12-16"), c.name) << c.base;
  }
}

TEST(CsvExportTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string text;
    std::string field;
    char separator = ',';
  };
  const Case cases[] = {
      {"", ""},
      {"plain.txt", "plain.txt"},
      {" blanks kept ", " blanks kept "},
      {"a,b", "\"a,b\""},
      {"a,b", "\"a,b\"", ';'},
      // LibreOffice's import splits at semicolons and tabs too, whatever the file's separator.
      {"a;b", "\"a;b\""},
      {"a\tb", "\"a\tb\""},
      {"0,5", "\"0,5\""},
      {"a|b", "a|b"},
      {"a|b", "\"a|b\"", '|'},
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
    EXPECT_EQ(CsvField(c.text, c.separator), c.field);
  }
}

// A grid shaped like the result table: eight columns, the sizes right-aligned with blanks.
void FillTable(StringGrid& grid) {
  const char* const titles[] = {"N",        "File",     "Folder",    "Size, b",
                                "Size, Mb", "Modified", "Extention", "Attributes \xe2\x96\xb2"};
  for (int col = 0; col < 8; ++col) grid.SetCell(col, 0, titles[col]);
  grid.SetRowCount(3);
  const char* const first[] = {
      "1", "a,b.txt", "/t/", "     12", " 0.00001", "2024.01.02 03:04:05", ".txt", ""};
  const char* const second[] = {"2",  "q\"\n.x", "/t/", "1 234 567", "1.18", "1601.12.31 23:59:58",
                                ".x", "  ro"};
  for (int col = 0; col < 8; ++col) {
    grid.SetCell(col, 1, first[col]);
    grid.SetCell(col, 2, second[col]);
  }
}

TEST(CsvExportTest, OnlyTheSizeColumnsLoseTheirLeadingBlanks) {
  StringGrid grid(8);
  FillTable(grid);
  grid.SetCell(3, 0, "  Size, b");  // a title is written as it stands
  std::string scratch;
  EXPECT_EQ(ExportedCellText(grid, 3, 0, scratch), "  Size, b");
  EXPECT_EQ(ExportedCellText(grid, 3, 1, scratch), "12");
  EXPECT_EQ(ExportedCellText(grid, 4, 1, scratch), "0.00001");
  EXPECT_EQ(ExportedCellText(grid, 3, 2, scratch), "1 234 567");  // inner blanks stay
  EXPECT_EQ(ExportedCellText(grid, 7, 2, scratch), "  ro");
  grid.SetCell(4, 2, "   ");
  EXPECT_EQ(ExportedCellText(grid, 4, 2, scratch), "");
}

TEST(CsvExportTest, CellsAreWrittenAsDataNotAsTheScreenShowsThem) {
  StringGrid grid(8);
  FillTable(grid);
  grid.SetRowCount(4);
  const char* const third[] = {
      "3", "=1+2", "-x/", "-1", "-0,000", "Error to get file date", "@x", "Hidden ReadOnly "};
  for (int col = 0; col < 8; ++col) grid.SetCell(col, 3, third[col]);
  struct Case {
    int col;
    int row;
    std::string expected;
  };
  const Case cases[] = {
      {7, 0, "Attributes"},  // the sort arrow is the screen's
      {3, 0, "Size, b"},
      {3, 1, "12"},
      {3, 2, "1234567"},  // no group blanks
      {3, 3, "-1"},
      {4, 1, "0.00001"},
      {4, 2, "1.18"},
      {4, 3, "-0,000"},  // the locale's decimal separator stays
      {5, 1, "2024-01-02 03:04:05"},
      {5, 2, "1601-12-31 23:59:58"},
      {5, 3, ""},
      {7, 1, ""},
      {7, 2, "  ro"},  // only the trailing blank goes
      {7, 3, "Hidden ReadOnly"},
      {1, 1, "a,b.txt"},
      {1, 3, "'=1+2"},
      {2, 3, "'-x/"},
      {6, 3, "'@x"},
      {0, 3, "3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvCellText(grid, c.col, c.row, Separators{",", ":"}), c.expected)
        << c.col << "," << c.row;
  }
  // The time is read with the separator the table was made with, of any length.
  grid.SetCell(5, 2, "1601.12.31 23::59::58");
  EXPECT_EQ(CsvCellText(grid, 5, 2, Separators{",", "::"}), "1601-12-31 23:59:58");
  EXPECT_EQ(CsvCellText(grid, 5, 2, Separators{",", ":"}), "");
  // An apostrophe of the name's own gets one more, so "'=x" and "=x" export apart.
  for (const char* start : {"+", "-", "=", "@", "\t", "\r", "'", "'="}) {
    grid.SetCell(1, 1, std::string(start) + "name");
    EXPECT_EQ(CsvCellText(grid, 1, 1, Separators{}), std::string("'") + start + "name");
  }
  for (const char* plain : {"name", " =blank first", "#hash", "a'b", ""}) {
    grid.SetCell(1, 1, plain);
    EXPECT_EQ(CsvCellText(grid, 1, 1, Separators{}), plain);
  }
}

// The whole file as `form` writes it.
std::string CsvText(const StringGrid& grid, const CsvForm& form,
                    const Separators& shown = Separators{}) {
  std::string text;
  EXPECT_TRUE(WriteGridCsv(grid, shown, form, [&text](std::string_view piece) {
    text += piece;
    return true;
  }));
  return text;
}

// Rows as the table shows them in a locale (made by the row formatters), and the bytes each
// platform's spreadsheet form gets: LibreOffice on Linux splits at commas and reads the locale's
// decimal separator inside quotes; Excel on Windows splits at the locale's list separator and
// needs the byte-order mark.
TEST(CsvExportTest, BytesForAPointAndACommaLocale) {
  struct Case {
    const char* locale;
    Separators separators;
    CsvForm form;
    std::string expected;
  };
  const std::string titles =
      "N,File,Folder,\"Size, b\",\"Size, Mb\",Modified,Extention,Attributes\r\n";
  const Case cases[] = {
      {"Linux, point",
       {".", ":"},
       {',', false},
       titles + "1,caf\xc3\xa9.txt,/t/,3146,0.003,2024-01-02 03:04:05,.txt,\r\n"
                "2,\"a;b\",/t/,3000000,2.861,2024-01-02 03:04:05,,Hidden\r\n"},
      {"Linux, comma",
       {",", ":"},
       {',', false},
       titles + "1,caf\xc3\xa9.txt,/t/,3146,\"0,003\",2024-01-02 03:04:05,.txt,\r\n"
                "2,\"a;b\",/t/,3000000,\"2,861\",2024-01-02 03:04:05,,Hidden\r\n"},
      {"Windows, point",
       {".", ":"},
       {',', true},
       "\xEF\xBB\xBF" + titles +
           "1,caf\xc3\xa9.txt,/t/,3146,0.003,2024-01-02 03:04:05,.txt,\r\n"
           "2,\"a;b\",/t/,3000000,2.861,2024-01-02 03:04:05,,Hidden\r\n"},
      {"Windows, comma",
       {",", "."},
       {';', true},
       "\xEF\xBB\xBFN;File;Folder;\"Size, b\";\"Size, Mb\";Modified;Extention;Attributes\r\n"
       "1;caf\xc3\xa9.txt;/t/;3146;\"0,003\";2024-01-02 03:04:05;.txt;\r\n"
       "2;\"a;b\";/t/;3000000;\"2,861\";2024-01-02 03:04:05;;Hidden\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    StringGrid grid(kResultColumnCount);
    for (int col = 0; col < kResultColumnCount; ++col) {
      grid.SetCell(col, 0, std::string(kResultColumns[col].title));
    }
    const LocalDateTime time{2024, 1, 2, 3, 4, 5};
    const struct {
      const char* name;
      std::int64_t size;
      const char* attributes;
    } files[] = {{"caf\xc3\xa9.txt", 3146, ""}, {"a;b", 3000000, "Hidden "}};
    for (const auto& file : files) {
      RowFacts facts;
      facts.size = file.size;
      facts.sizeBytes = static_cast<double>(file.size);
      facts.timeText = FormatFileTime(time, c.separators.time);
      facts.attributeText = file.attributes;
      const auto cells = MakeRowCells(grid.RowCount(), "/t/", file.name, facts, c.separators);
      const int row = grid.RowCount();
      grid.SetRowCount(row + 1);
      for (int col = 0; col < kResultColumnCount; ++col) grid.SetCell(col, row, cells[col]);
    }
    EXPECT_EQ(CsvText(grid, c.form, c.separators), c.expected);
  }
}

TEST(CsvExportTest, GridIsWrittenTitleRowFirstWithCrlfLineEnds) {
  StringGrid grid(8);
  FillTable(grid);
  EXPECT_EQ(CsvText(grid, CsvForm{}),
            "N,File,Folder,\"Size, b\",\"Size, Mb\",Modified,Extention,Attributes\r\n"
            "1,\"a,b.txt\",/t/,12,0.00001,2024-01-02 03:04:05,.txt,\r\n"
            "2,\"q\"\"\n.x\",/t/,1234567,1.18,1601-12-31 23:59:58,.x,  ro\r\n");
}

TEST(CsvExportTest, AWriteThatFailsEndsTheExport) {
  StringGrid grid(8);
  FillTable(grid);
  grid.SetRowCount(5000);  // well over one piece of 64 KiB
  for (int row = 3; row < grid.RowCount(); ++row) grid.SetCell(1, row, std::string(40, 'n'));
  std::string whole;
  int pieces = 0;
  EXPECT_TRUE(WriteGridCsv(grid, Separators{}, CsvForm{}, [&](std::string_view piece) {
    whole += piece;
    ++pieces;
    return true;
  }));
  EXPECT_GT(pieces, 1);
  EXPECT_TRUE(whole.ends_with("\n," + std::string(40, 'n') + ",,,,,,\r\n"));
  int calls = 0;
  EXPECT_FALSE(WriteGridCsv(grid, Separators{}, CsvForm{}, [&calls](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

TEST(CsvExportTest, TitleRowAloneWhenThereAreNoDataRows) {
  StringGrid grid(8);
  grid.SetCell(2, 0, "Folder \xe2\x96\xb2");
  EXPECT_EQ(CsvText(grid, CsvForm{}),
            "N,File,Folder,\"Size, b\",\"Size, Mb\",Modified,Extention,Attributes\r\n");
}

}  // namespace
}  // namespace quarn
