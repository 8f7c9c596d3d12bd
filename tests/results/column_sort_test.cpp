#include "results/column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/adversarial_order.h"
#include "results/column_fitting.h"
#include "results/csv_export.h"

namespace quarn {
namespace {

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Gives the grid data rows that hold `texts` in `column` and "r1", "r2", ... in the name
// column (or in the folder column when the name column is the sorted one).
void SetTexts(StringGrid& grid, int column, const std::vector<std::string>& texts) {
  grid.SetRowCount(static_cast<int>(texts.size()) + 1);
  const int idColumn = column == kColFile ? kColFolder : kColFile;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    grid.SetCell(kColNumber, row, std::to_string(row));
    grid.SetCell(idColumn, row, "r" + std::to_string(row));
    grid.SetCell(column, row, texts[i]);
  }
}

std::vector<std::string> ColumnTexts(const StringGrid& grid, int column) {
  std::vector<std::string> texts;
  for (int row = 1; row < grid.RowCount(); ++row) texts.emplace_back(grid.Cell(column, row));
  return texts;
}

// Six-digit texts of `values` (so that text order is number order).
std::vector<std::string> NumberTexts(const std::vector<int>& values) {
  std::vector<std::string> texts;
  for (const int value : values) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", value);
    texts.emplace_back(text);
  }
  return texts;
}

// Sorts records of `texts` ascending as the column sort does, with `budget`; returns how many
// comparisons it made, and fails the test unless the result is in order.
long CountedSortComparisons(const std::vector<std::string>& texts, std::uint64_t budget) {
  std::vector<TMyData> records;
  for (std::size_t i = 0; i < texts.size(); ++i)
    records.push_back(TMyData{static_cast<int>(i), texts[i]});
  long comparisons = 0;
  SortRecords(
      records,
      [&comparisons](const TMyData& a, const TMyData& b) {
        ++comparisons;
        return CompareRowsAscending(a, b);
      },
      budget);
  EXPECT_TRUE(std::is_sorted(
      records.begin(), records.end(),
      [](const TMyData& a, const TMyData& b) { return CompareRowsAscending(a, b) < 0; }));
  return comparisons;
}

std::vector<int> ShuffledValues(std::size_t count, unsigned seed = 7) {
  std::vector<int> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<int>(i);
  std::shuffle(values.begin(), values.end(), std::mt19937(seed));
  return values;
}

// The adversary really makes the unguarded quicksort quadratic (about n*n/4 comparisons), so
// the guarded sort's figures below are earned against a real attack.
TEST(ColumnSortTest, AdversaryMakesThePlainQuicksortQuadratic) {
  constexpr std::size_t kCount = 3000;
  const long adversarial =
      CountedSortComparisons(NumberTexts(AdversarialOrder(kCount, kNoBudget)), kNoBudget);
  const long shuffled = CountedSortComparisons(NumberTexts(ShuffledValues(kCount)), kNoBudget);
  EXPECT_GT(adversarial, static_cast<long>(kCount * kCount / 5));
  EXPECT_GT(adversarial, 20 * shuffled);
}

// An order crafted against the column sort itself (50,000 rows) costs it at most about four
// times the comparisons of a shuffled one, and still comes out in order, in the grid too.
TEST(ColumnSortTest, AdversarialOrderCostsAFewTimesARandomOne) {
  constexpr std::size_t kCount = 50000;
  const std::uint64_t budget = QuickSortComparisonBudget(kCount);
  const std::vector<std::string> crafted = NumberTexts(AdversarialOrder(kCount, budget));
  const long adversarial = CountedSortComparisons(crafted, budget);
  const long shuffled = CountedSortComparisons(NumberTexts(ShuffledValues(kCount)), budget);
  EXPECT_LT(adversarial, 5 * shuffled) << adversarial << " against " << shuffled;

  StringGrid grid(kResultColumnCount);
  SetTexts(grid, kColModified, crafted);
  SortGridByColumn(grid, kColModified, 1);
  std::vector<std::string> expected = crafted;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ColumnTexts(grid, kColModified), expected);
}

// Shuffled tables stay far below the budget, so the quicksort alone sorts them.
TEST(ColumnSortTest, ShuffledTablesStayFarBelowTheComparisonBudget) {
  constexpr std::size_t kCount = 100000;
  const std::uint64_t budget = QuickSortComparisonBudget(kCount);
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const long comparisons =
        CountedSortComparisons(NumberTexts(ShuffledValues(kCount, seed)), kNoBudget);
    EXPECT_LT(static_cast<std::uint64_t>(comparisons), budget / 2) << "seed " << seed;
  }
}

TEST(ColumnSortTest, ComparisonBudgetIsFourNLogNWithAFloor) {
  EXPECT_EQ(QuickSortComparisonBudget(0), 1u << 22);
  EXPECT_EQ(QuickSortComparisonBudget(4000), 1u << 22);
  EXPECT_EQ(QuickSortComparisonBudget(100000), 4u * 100000 * 17);
  // No order of 4,000 rows can use the floor up: the worst quicksort makes about n*n/4.
  EXPECT_GT(QuickSortComparisonBudget(4000), 4000u * 4000 / 4);
}

TEST(CompareCellTextsTest, FoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
  struct Case {
    std::string s1;
    std::string s2;
    int sign;
  };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"File.TXT", "file.txt", 0},
      {"", "", 0},
      {"", "a", -1},
      {"ab", "abc", -1},
      {"abc", "abd", -1},
      {"B", "a", 1},
      // Bytes 91 to 96 lie after the capitals that letters are compared as.
      {"a_b", "abc", 1},
      {"a[", "aZ", 1},
      {"a`", "az", 1},
      {"a\\", "a9", 1},
      // A dot sorts before digits, digits before letters.
      {"a.txt", "a1", -1},
      {"a1", "aa", -1},
      // Non-ASCII bytes are compared by value, after all ASCII, without case.
      {"z", "\xc3\xa9", -1},
      {"~", "\xc3\xa9", -1},
      {"\xc3\xa9", "\xc3\x89", 1},  // é after É
      {" 1 000", "   999", 1},      // aligned sizes: a blank before every digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s1 + " vs " + c.s2);
    EXPECT_EQ(Sign(CompareCellTexts(c.s1, c.s2)), c.sign);
    EXPECT_EQ(Sign(CompareCellTexts(c.s2, c.s1)), -c.sign);
  }
  // The difference of the folded bytes, or of the lengths.
  EXPECT_EQ(CompareCellTexts("a", "{"), 65 - 123);
  EXPECT_EQ(CompareCellTexts("ab", "abcd"), -2);
  EXPECT_EQ(CompareCellTexts("x\xff", "x"), 1);
  EXPECT_EQ(CompareCellTexts("\xff", "\x01"), 254);
}

TEST(CompareCellTextsTest, RowComparisonsExchangeOperandsForDescending) {
  const TMyData a{1, "apple"};
  const TMyData b{2, "Banana"};
  EXPECT_LT(CompareRowsAscending(a, b), 0);
  EXPECT_GT(CompareRowsDescending(a, b), 0);
  EXPECT_EQ(CompareRowsDescending(a, b), CompareCellTexts("Banana", "apple"));
}

TEST(ColumnSortTest, SortableColumns) {
  for (int column = -1; column <= kResultColumnCount; ++column) {
    const bool expected = column >= 1 && column <= 7 && column != 4;
    EXPECT_EQ(IsSortableColumn(column), expected) << column;
  }
}

TEST(ColumnSortTest, NextDirectionFlipsOnTheSameColumnAndStartsDescendingOnAnother) {
  // Starting from the state every search leaves.
  struct Click {
    int column;
    int direction;
  };
  const Click clicks[] = {
      {kColFolder, 1},     {kColFolder, -1},   {kColFile, -1},
      {kColFile, 1},       {kColFolder, -1},   {kColFolder, 1},
      {kColSizeBytes, -1}, {kColSizeBytes, 1}, {kColSizeBytes, -1},
  };
  SortState state;
  EXPECT_EQ(state.column, kColFolder);
  EXPECT_EQ(state.direction, -1);
  for (const Click& click : clicks) {
    EXPECT_EQ(NextSortDirection(state, click.column), click.direction);
    EXPECT_EQ(state.column, click.column);
    EXPECT_EQ(state.direction, click.direction);
  }
}

TEST(ColumnSortTest, EqualTextsComeOutInTheQuicksortsOrder) {
  struct Case {
    int rows;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {1, {"r1"}},
      {2, {"r2", "r1"}},
      {3, {"r3", "r2", "r1"}},
      {4, {"r3", "r4", "r1", "r2"}},
  };
  for (const Case& c : cases) {
    for (const int direction : {1, -1}) {
      SCOPED_TRACE(testing::Message() << c.rows << " rows, direction " << direction);
      // Texts that differ only in case compare equal too.
      std::vector<std::string> texts = {"Same", "same", "SAME", "sAmE"};
      texts.resize(static_cast<std::size_t>(c.rows));
      StringGrid grid(kResultColumnCount);
      SetTexts(grid, kColExtension, texts);
      SortGridByColumn(grid, kColExtension, direction);
      EXPECT_EQ(ColumnTexts(grid, kColFile), c.order);
    }
  }
}

TEST(ColumnSortTest, SortsAscendingDescendingOrNotAtAll) {
  const std::vector<std::string> texts = {"b", "C", "a", "d"};
  struct Case {
    int direction;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1, {"a", "b", "C", "d"}},
      {-1, {"d", "C", "b", "a"}},
      {7, {"d", "C", "b", "a"}},  // any direction but 1 and 0 sorts descending
      {0, {"b", "C", "a", "d"}},
  };
  for (const Case& c : cases) {
    StringGrid grid(kResultColumnCount);
    SetTexts(grid, kColFile, texts);
    grid.SetCell(kColFile, 0, "File");
    SortGridByColumn(grid, kColFile, c.direction);
    EXPECT_EQ(ColumnTexts(grid, kColFile), c.expected) << c.direction;
    EXPECT_EQ(grid.Cell(kColFile, 0), "File");  // the title row stays
  }
}

TEST(ColumnSortTest, CyrillicLettersSortByTheirBytes) {
  // Ё, then А to Я, then а to я, then ё.
  const std::vector<std::string> texts = {"ё", "я", "а", "Я", "А", "Ё", "р", "п", "Zebra"};
  StringGrid grid(kResultColumnCount);
  SetTexts(grid, kColFile, texts);
  SortGridByColumn(grid, kColFile, 1);
  EXPECT_EQ(ColumnTexts(grid, kColFile),
            (std::vector<std::string>{"Zebra", "Ё", "А", "Я", "а", "п", "р", "я", "ё"}));
}

TEST(ColumnSortTest, RowsMoveWholeAndAreRenumbered) {
  StringGrid grid(kResultColumnCount);
  grid.SetRowCount(4);
  const std::vector<std::vector<std::string>> rows = {
      {"7", "b.txt", "/x/", "10", "0.000", "2020.01.01 00:00:00", ".txt", ""},
      {"8", "README", "/y/", "20", "0.000", "2021.01.01 00:00:00", "", "ReadOnly "},
      {"9", "a.jpg", "/z/", "30", "0.000", "2019.01.01 00:00:00", ".jpg", "Hidden "},
  };
  for (int row = 1; row <= 3; ++row) {
    for (int col = 0; col < kResultColumnCount; ++col) grid.SetCell(col, row, rows[row - 1][col]);
  }
  SortGridByColumn(grid, kColModified, 1);
  const int sourceOf[] = {0, 3, 1, 2};  // grid row -> row of `rows` + 1
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(grid.Cell(kColNumber, row), std::to_string(row));
    for (int col = 1; col < kResultColumnCount; ++col) {
      EXPECT_EQ(grid.Cell(col, row), rows[sourceOf[row] - 1][col]) << col << "," << row;
    }
  }
}

TEST(ColumnSortTest, TitlesAreResetAndOneColumnMarked) {
  StringGrid grid(kResultColumnCount);
  grid.SetCell(kColNumber, 0, "No.");
  grid.SetCell(kColModified, 0, "Modifed ");
  MarkSortedColumn(grid, kColFolder, 1);
  MarkSortedColumn(grid, kColFile, -1);
  EXPECT_EQ(grid.Cell(kColNumber, 0), "No.");  // never rewritten
  EXPECT_EQ(grid.Cell(kColFile, 0), "File \u25BC");
  for (int col = kColFolder; col < kResultColumnCount; ++col) {
    EXPECT_EQ(grid.Cell(col, 0), kResultColumns[col].title) << col;
  }
  MarkSortedColumn(grid, kColAttributes, 1);
  EXPECT_EQ(grid.Cell(kColAttributes, 0), "Attributes \u25B2");
  ResetColumnTitles(grid);
  EXPECT_EQ(grid.Cell(kColAttributes, 0), "Attributes");
  EXPECT_EQ(grid.Cell(kColFile, 0), "File");
}

// The sort as first written: the recursive quicksort, then rows exchanged one record at a
// time after a search of the position list from its start. Rows are the texts of column 1
// and 2.
using Row = std::pair<std::string, std::string>;

void ReferenceQuickSort(std::vector<TMyData>& rec, int l, int r,
                        int (*compare)(const TMyData&, const TMyData&)) {
  int i;
  do {
    i = l;
    int j = r;
    const TMyData p = rec[(l + r) / 2];
    do {
      while (compare(p, rec[i]) > 0) ++i;
      while (compare(p, rec[j]) < 0) --j;
      if (i <= j) {
        std::swap(rec[i], rec[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) ReferenceQuickSort(rec, l, j, compare);
    l = i;
  } while (i < r);
}

std::vector<Row> ReferenceSort(std::vector<Row> rows, int direction) {
  std::vector<std::string> keys;
  for (const Row& row : rows) keys.push_back(row.first);
  std::vector<TMyData> records;
  std::vector<int> positions;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    records.push_back({static_cast<int>(i), keys[i]});
    positions.push_back(static_cast<int>(i));
  }
  if (records.size() >= 2) {
    ReferenceQuickSort(records, 0, static_cast<int>(records.size()) - 1,
                       direction == 1 ? CompareRowsAscending : CompareRowsDescending);
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::size_t j = 0;
    while (positions[j] != records[i].RowIndex) ++j;
    std::swap(rows[i], rows[j]);
    std::swap(positions[i], positions[j]);
  }
  return rows;
}

TEST(ColumnSortTest, LargeSortMatchesExchangingRowsOneByOne) {
  // Short texts from few characters: many equal texts, so the order of ties is tested too.
  std::mt19937 random(12345);
  const std::string alphabet = "aAbB_.1 ";
  std::vector<Row> rows;
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 4, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    rows.emplace_back(text, "id" + std::to_string(i));
  }
  for (const int direction : {1, -1}) {
    StringGrid grid(kResultColumnCount);
    grid.SetRowCount(static_cast<int>(rows.size()) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      grid.SetCell(kColFile, static_cast<int>(i) + 1, rows[i].first);
      grid.SetCell(kColFolder, static_cast<int>(i) + 1, rows[i].second);
    }
    SortGridByColumn(grid, kColFile, direction);

    const std::vector<Row> expected = ReferenceSort(rows, direction);
    std::vector<Row> actual;
    for (int row = 1; row < grid.RowCount(); ++row) {
      actual.emplace_back(grid.Cell(kColFile, row), grid.Cell(kColFolder, row));
    }
    ASSERT_EQ(actual, expected) << direction;
    for (std::size_t k = 1; k < actual.size(); ++k) {
      ASSERT_LE(direction * CompareCellTexts(actual[k - 1].first, actual[k].first), 0) << k;
    }
    EXPECT_EQ(grid.Cell(kColNumber, grid.RowCount() - 1), std::to_string(rows.size()));
  }
}

// Tables of ordinary shapes (many of them with ties) come out exactly as the plain quicksort
// leaves them, equal times included: the budget never cuts in below a few thousand rows.
TEST(ColumnSortTest, OrdinaryShapesFollowTheQuicksortExactly) {
  struct Shape {
    const char* name;
    int (*value)(int i, int n);
  };
  const Shape shapes[] = {
      {"rise-fall", [](int i, int n) { return std::min(i, n - 1 - i); }},
      {"organ pipe", [](int i, int n) { return std::abs(n / 2 - i); }},
      {"sawtooth", [](int i, int) { return i % 7; }},
      {"all equal", [](int, int) { return 0; }},
      {"sorted", [](int i, int) { return i / 3; }},
      {"reversed", [](int i, int n) { return (n - i) / 3; }},
  };
  for (const Shape& shape : shapes) {
    for (const int count : {10, 40, 333, 3000}) {
      SCOPED_TRACE(testing::Message() << shape.name << ", " << count << " rows");
      std::vector<int> values;
      for (int i = 0; i < count; ++i) values.push_back(shape.value(i, count));
      const std::vector<std::string> texts = NumberTexts(values);
      std::vector<Row> rows;
      for (int i = 0; i < count; ++i) rows.emplace_back(texts[i], "r" + std::to_string(i));
      for (const int direction : {1, -1}) {
        StringGrid grid(kResultColumnCount);
        grid.SetRowCount(count + 1);
        for (int i = 0; i < count; ++i) {
          grid.SetCell(kColModified, i + 1, rows[i].first);
          grid.SetCell(kColFile, i + 1, rows[i].second);
        }
        SortGridByColumn(grid, kColModified, direction);
        std::vector<Row> actual;
        for (int row = 1; row < grid.RowCount(); ++row) {
          actual.emplace_back(grid.Cell(kColModified, row), grid.Cell(kColFile, row));
        }
        ASSERT_EQ(actual, ReferenceSort(rows, direction)) << direction;
      }
    }
  }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The same rows twice: once with the folders as text cells, once as folder cells (in the
// order given, so that the folder table is made as the rows come); the two must sort, copy
// out as CSV, fit and read alike, ties included.
void ExpectFolderCellsActAsTexts(const std::vector<std::string>& folders) {
  StringGrid texts(kResultColumnCount);
  StringGrid cells(kResultColumnCount);
  for (StringGrid* grid : {&texts, &cells}) {
    ResetColumnTitles(*grid);
    grid->SetRowCount(static_cast<int>(folders.size()) + 1);
    for (std::size_t i = 0; i < folders.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      grid->SetCell(kColNumber, row, std::to_string(row));
      // Few names, so that a sort by name leaves ties for the folder sort after it to order.
      grid->SetCell(kColFile, row, "f" + std::to_string(i % 7));
      grid->SetCell(kColExtension, row, "r" + std::to_string(row));  // which row this is
    }
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    texts.SetCell(kColFolder, static_cast<int>(i) + 1, folders[i]);
    cells.SetFolderCell(kColFolder, static_cast<int>(i) + 1, std::string_view(folders[i]));
  }
  const auto expectSame = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (int row = 0; row < texts.RowCount(); ++row) {
      for (int col = 0; col < kResultColumnCount; ++col) {
        ASSERT_EQ(cells.CellText(col, row), texts.CellText(col, row)) << col << "," << row;
        ASSERT_EQ(cells.CellLength(col, row), texts.CellLength(col, row));
      }
    }
    std::string textsCsv;
    std::string cellsCsv;
    const CsvForm form{',', false};
    WriteGridCsv(texts, Separators{}, form, [&](std::string_view piece) {
      textsCsv += piece;
      return true;
    });
    WriteGridCsv(cells, Separators{}, form, [&](std::string_view piece) {
      cellsCsv += piece;
      return true;
    });
    EXPECT_EQ(cellsCsv, textsCsv);
  };
  expectSame("as made");
  FitAndAlignColumns(texts, CharacterCount);
  FitAndAlignColumns(cells, CharacterCount);
  EXPECT_EQ(cells.ColWidth(kColFolder), texts.ColWidth(kColFolder));
  // Each sort starts from the order the one before left, as title clicks do.
  const std::pair<int, int> clicks[] = {{kColFolder, -1}, {kColFolder, 1}, {kColFile, 1},
                                        {kColFolder, -1}, {kColFile, -1},  {kColFolder, 1}};
  for (const auto& [column, direction] : clicks) {
    SortGridByColumn(texts, column, direction);
    SortGridByColumn(cells, column, direction);
    expectSame("sorted by " + std::to_string(column) + ", " + std::to_string(direction));
  }
}

TEST(FolderSortTest, FolderCellsSortAsTheirTexts) {
  // Names that begin others, letters that differ in case only, bytes below and above the
  // separator, empty folders, doubled separators, the base folder with and without its
  // separator, Windows drive roots and shares (on Linux ordinary names), non-ASCII names.
  ExpectFolderCellsActAsTexts({"/d/b/",
                               "/d/b-c/",
                               "/d/bc/",
                               "/d/b/c/",
                               "/d/B/",
                               "/d/b.c/",
                               "/d/b/",
                               "/d/",
                               "/",
                               "",
                               "/d/b0/",
                               "/D/b/x/",
                               "/d/B/y/",
                               "/d/b/y/",
                               "/d/b/X/",
                               "/data",
                               "/data/",
                               "/data//",
                               "/data//x/",
                               "C:\\",
                               "C:\\dir\\",
                               "C:/dir/",
                               "C:",
                               "\\\\srv\\share\\",
                               "/d/\xc3\xa9/",
                               "/d/\xc3\xa9\xc3\xa9/",
                               "/d/~/",
                               "/d/b",
                               "/d/b/",
                               "",
                               "/d/B/",
                               "/d/b/c/"});
  // Random trees as a walk hands them over (each folder's files together, then its
  // subfolders) and shuffled, from few parts, so that texts are often equal or prefixes.
  const std::string parts[] = {"a", "A", "b", "a-", "a.b", "ab", "-", "", "\xc3\xa9", "C:\\"};
  std::mt19937 random(2027);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> folders;
    std::string folder = random() % 2 ? "/base/" : "/base";
    const std::size_t base = folder.size();
    for (int i = 0; i < 300; ++i) {
      switch (random() % 4) {
        case 0:
          folder.resize(base);
          break;
        case 1:
          folder += parts[random() % std::size(parts)] + "/";
          break;
        case 2: {
          const std::size_t up = folder.find_last_of('/', folder.size() - 2);
          if (up != std::string::npos && up >= base) folder.resize(up + 1);
          break;
        }
        default:
          break;
      }
      folders.push_back(folder);
    }
    if (round % 2) std::shuffle(folders.begin(), folders.end(), random);
    SCOPED_TRACE(round);
    ExpectFolderCellsActAsTexts(folders);
  }
}

}  // namespace
}  // namespace quarn
