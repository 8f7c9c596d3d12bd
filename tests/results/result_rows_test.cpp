#include "results/result_rows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "results/column_sort.h"
#include "results/search_outcome.h"
#include "results/size_condition.h"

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
    for (int row = 1; row < grid.RowCount(); ++row) texts.emplace_back(grid.CellText(col, row));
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
  EXPECT_EQ(grid.CellText(kColFile, 0), "File");
  EXPECT_EQ(grid.CellText(kColNumber, 0), "");
}

TEST_F(FillRowsTest, FilterRenumbersWithoutGapsAndCutsLeftoverRows) {
  Fill(nullptr);
  const RowFilter readOnlyOnly = [](const RowFacts& row) { return row.readOnly; };
  EXPECT_EQ(Fill(readOnlyOnly), 2);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(Column(kColNumber), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Column(kColFile), (std::vector<std::string>{"two.jpg", "four"}));
  grid.SetRowCount(5);
  EXPECT_EQ(grid.CellText(kColFile, 3), "");  // the cut rows are gone, not brought back
  EXPECT_EQ(grid.CellText(kColFile, 0), "File");
  // Every file was read, also those the filter rejected.
  EXPECT_EQ(source.reads.size(), 8u);
}

TEST_F(FillRowsTest, FilterSeesTheRowFacts) {
  std::vector<double> sizesSeen;
  const RowFilter atLeastOneMb = [&](const RowFacts& row) {
    sizesSeen.push_back(row.sizeBytes);
    return SizeIn(SizeUnit::kMb, row.sizeBytes) >= 1;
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
    EXPECT_EQ(grid.CellText(col, 2), expected[col]);
  }
  EXPECT_EQ(grid.CellText(kColFile, 3), "two.jpg");
  EXPECT_EQ(grid.CellText(kColSizeBytes, 3), "2 097 152");
}

TEST_F(FillRowsTest, EmptyListLeavesOnlyTheTitleRow) {
  Fill(nullptr);
  foundFiles.clear();
  EXPECT_EQ(Fill(nullptr), 0);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.CellText(kColFile, 0), "File");
  EXPECT_EQ(CountLabelText(0, 0), "0            in grid: 0");
}

// Records the runs it is handed (on any thread); a file's size is its name's number.
class RunRecordingSource : public FileFactsSource {
 public:
  explicit RunRecordingSource(bool wholeFolders) : wholeFolders_(wholeFolders) {}
  FileFacts Read(std::string_view path) override {
    return Readable(std::stoll(std::string(path.substr(path.rfind('/') + 1))));
  }
  void ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                     FileFacts* facts) override {
    {
      std::lock_guard lock(mutex_);
      runs.emplace(first, end);
    }
    FileFactsSource::ReadFolderRun(paths, first, end, facts);
  }
  bool ListsWholeFolders() const override { return wholeFolders_; }

  std::set<std::pair<std::size_t, std::size_t>> runs;  // [first, end) of each call

 private:
  const bool wholeFolders_;
  std::mutex mutex_;
};

// Every file's facts are read once, on several threads; a source that lists whole folders is
// handed each folder's run once and whole, any other one run pieces within slices of 256.
TEST(ReadAllFactsTest, ASourceThatListsFoldersGetsEachRunWhole) {
  PathList paths;
  const std::pair<const char*, int> folders[] = {{"/a/", 5000}, {"/b/", 3}, {"/c/", 600}};
  int number = 0;
  for (const auto& [folder, count] : folders) {
    for (int k = 0; k < count; ++k) paths.Add(folder, std::to_string(number++));
  }
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "whole folders" : "slices");
    RunRecordingSource source(whole);
    const std::vector<FileFacts> facts = ReadAllFacts(paths, source, 4);
    ASSERT_EQ(facts.size(), paths.size());
    for (std::size_t i = 0; i < facts.size(); ++i) {
      ASSERT_EQ(facts[i].size, static_cast<std::int64_t>(i)) << i;
    }
    std::size_t next = 0;
    for (const auto& [first, end] : source.runs) {
      EXPECT_EQ(first, next) << "a file read twice or never";
      next = end;
      if (!whole) {
        EXPECT_EQ(first / 256, (end - 1) / 256) << first << ".." << end;
      }
    }
    EXPECT_EQ(next, paths.size());
    if (whole) {
      EXPECT_EQ(source.runs, (std::set<std::pair<std::size_t, std::size_t>>{
                                 {0, 5000}, {5000, 5003}, {5003, 5603}}));
    }
  }
}

// A proportional width: a blank 3, digits 6, other ASCII 7, any other byte 9.
int ProportionalWidth(std::string_view text) {
  int width = 0;
  for (const char c : text) {
    width += c == ' '                              ? 3
             : (c >= '0' && c <= '9')              ? 6
             : static_cast<unsigned char>(c) < 128 ? 7
                                                   : 9;
  }
  return width;
}

// 3,000 found files and their facts, with a few texts outside ASCII that are the widest of
// their columns (so that declining them counts), long names, and files not found.
void MakeFoundFiles(PathList& files, std::vector<FileFacts>& facts) {
  for (int i = 0; i < 3000; ++i) {
    // A few texts outside ASCII, the widest of their columns, so that declining them counts.
    std::string folder = "/tree/" + std::string(static_cast<std::size_t>(i / 97 % 13), 'd');
    std::string name = i % 41 == 0 ? std::string(60, 'w') : "f" + std::to_string(i);
    for (int k = 0; k < 40; ++k) {
      if (i % 500 == 7) folder += "\xc3\xa9";
      if (i == 1234) name += "\xc3\xa9";
    }
    folder += "/";
    name += i % 3 ? ".jpg" : i % 5 ? ".txt" : "";
    files.Add(folder, name);
    FileFacts f = Readable(static_cast<std::int64_t>(i) * i * 37 % 5000000, i % 7 == 0);
    f.found = i % 301 != 5;
    facts.push_back(f);
  }
}

// Rows made one file at a time, their widths measured on the way (some texts declined and
// measured at the end), come out exactly as a fill after the walk followed by a fit.
TEST(ResultRowsBuilderTest, RowsMadeOnTheWayEqualAFillAndFitAfterIt) {
  PathList files;
  std::vector<FileFacts> facts;
  MakeFoundFiles(files, facts);
  const Separators separators{",", "."};
  const PartialTextWidth allMeasured = [](std::string_view text) {
    return std::optional<int>(ProportionalWidth(text));
  };
  const PartialTextWidth asciiOnly = [](std::string_view text) -> std::optional<int> {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 128) return std::nullopt;
    }
    return ProportionalWidth(text);
  };
  const PartialTextWidth noneMeasured = [](std::string_view) { return std::nullopt; };
  const RowFilter readOnly = [](const RowFacts& row) { return row.readOnly; };
  struct Case {
    const char* what;
    RowFilter filter;
    const PartialTextWidth* width;
  };
  const Case cases[] = {{"every row, every text measured", nullptr, &allMeasured},
                        {"non-ASCII texts declined", nullptr, &asciiOnly},
                        {"every text declined", nullptr, &noneMeasured},
                        {"filtered rows", readOnly, &asciiOnly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StringGrid expected(kResultColumnCount);
    StringGrid actual(kResultColumnCount);
    for (StringGrid* grid : {&expected, &actual}) {
      ResetColumnTitles(*grid);
      grid->SetRowCount(3);
      grid->SetCell(kColFile, 2, "the previous result");
      grid->SetCurrentRow(2);
    }
    FillRows(
        expected, files, [&](std::size_t i) { return facts[i]; }, separators, c.filter);
    FitAndAlignColumns(expected, ProportionalWidth);

    ResultRowsBuilder rows(separators, c.filter, *c.width);
    for (std::size_t i = 0; i < files.size(); ++i)
      rows.Add(files.Folder(i), files.Name(i), facts[i]);
    rows.MoveFittedRowsInto(actual, ProportionalWidth);

    ASSERT_EQ(actual.RowCount(), expected.RowCount());
    EXPECT_EQ(actual.CurrentRow(), 2);
    for (int col = 0; col < kResultColumnCount; ++col) {
      EXPECT_EQ(actual.ColWidth(col), expected.ColWidth(col)) << "column " << col;
      for (int row = 0; row < expected.RowCount(); ++row) {
        ASSERT_EQ(actual.CellText(col, row), expected.CellText(col, row)) << col << "," << row;
      }
    }
  }
}

// Rows whose texts are made and measured on one thread and added to the shown grid in batches
// of any size come out exactly as a fill after the walk followed by a fit.
TEST(RowBatchTest, RowsAddedInBatchesEqualAFillAndFitAfterIt) {
  PathList files;
  std::vector<FileFacts> facts;
  MakeFoundFiles(files, facts);
  const Separators separators{",", "."};
  const PartialTextWidth asciiOnly = [](std::string_view text) -> std::optional<int> {
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 128) return std::nullopt;
    }
    return ProportionalWidth(text);
  };
  StringGrid expected(kResultColumnCount);
  ResetColumnTitles(expected);
  FillRows(expected, files, [&](std::size_t i) { return facts[i]; }, separators, {});
  FitAndAlignColumns(expected, ProportionalWidth);
  for (const std::size_t batchSize :
       {std::size_t{1}, std::size_t{7}, std::size_t{500}, files.size()}) {
    SCOPED_TRACE(batchSize);
    StringGrid actual(kResultColumnCount);
    ResetColumnTitles(actual);
    actual.SetRowCount(5);  // the previous result, emptied as a search starts
    actual.SetRowCount(1);
    ColumnWidest widest(kResultColumnCount);
    RowBatch batch;
    // The making thread's found files, whose new folders each batch carries.
    PathList made;
    std::size_t carried = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      const std::string folder = files.Folder(i);
      made.Add(folder, files.Name(i));
      batch.AddFolders(made.Folders(), carried);
      carried = made.Folders().size();
      batch.Add(MakeRowCells(row, {}, files.Name(i),
                             MakeRowFacts(files.Name(i), facts[i], separators), separators),
                made.FolderIndex(i), folder, row, widest, asciiOnly);
      if (batch.RowCount() == batchSize || i + 1 == files.size()) {
        AppendRows(actual, batch);
        batch.clear();
      }
    }
    FitAndAlignColumns(actual, widest, ProportionalWidth);
    ASSERT_EQ(actual.RowCount(), expected.RowCount());
    for (int col = 0; col < kResultColumnCount; ++col) {
      EXPECT_EQ(actual.ColWidth(col), expected.ColWidth(col)) << "column " << col;
      for (int row = 0; row < expected.RowCount(); ++row) {
        ASSERT_EQ(actual.CellText(col, row), expected.CellText(col, row)) << col << "," << row;
      }
    }
  }
}

TEST(CountLabelTextTest, FoundAndWritten) {
  EXPECT_EQ(CountLabelText(125, 17), "125            in grid: 17");
  EXPECT_EQ(CountLabelText(125, 125), "125            in grid: 125");
}

TEST(CountLabelTextTest, RunningCountIsWrittenAsTheFinalCountAndSaysHowToStop) {
  EXPECT_EQ(RunningCountLabelText(0), "0 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(999), "999 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(95795), "95795 found, Esc stops");
  EXPECT_EQ(RunningCountLabelText(1234567), "1234567 found, Esc stops");
}

// What a search missed, after the count: a stop, the base folder missing or closed, folders
// below it that could not be read (the first 20 named in the tooltip).
TEST(CountLabelTextTest, SaysWhatTheSearchMissed) {
  struct Case {
    const char* base;
    bool stopped;
    std::vector<WalkError> errors;
    std::string label;
  };
  const Case cases[] = {
      {"/data", false, {}, "7            in grid: 7"},
      {"/data", true, {}, "7            in grid: 7, stopped"},
      {"/data", false, {{"/data", ENOENT}}, "7            in grid: 7, folder not found"},
      {"/data/", false, {{"/data", ENOTDIR}}, "7            in grid: 7, folder not found"},
      {"/data", false, {{"/data", ENAMETOOLONG}}, "7            in grid: 7, folder not found"},
      {"/data", false, {{"/data", EACCES}}, "7            in grid: 7, folder not readable"},
      {"", false, {{".", EACCES}}, "7            in grid: 7, folder not readable"},
      {"/", false, {{"/", EIO}}, "7            in grid: 7, folder not readable"},
      {"", false, {{"a", EACCES}}, "7            in grid: 7, 1 folder not readable"},
      {"/data", false, {{"/data/a", EACCES}}, "7            in grid: 7, 1 folder not readable"},
      {"/data",
       true,
       {{"/data/a", EACCES}, {"/data/b", ENOENT}, {"/data/b/c", EIO}},
       "7            in grid: 7, stopped, 3 folders not readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SearchOutcome outcome(c.base);
    for (const WalkError& error : c.errors) outcome.Add(error);
    if (c.stopped) outcome.SetStopped();
    EXPECT_EQ(CountLabelText(7, 7, outcome), c.label);
  }
  EXPECT_EQ(CountLabelText(7, 7, SearchOutcome()), "7            in grid: 7");

  SearchOutcome many("/data");
  std::string named;
  for (int k = 0; k < 25; ++k) {
    const std::string path = "/data/d" + std::to_string(k);
    many.Add(WalkError{path, EACCES});
    if (k < 20) named += (named.empty() ? "" : "\n") + path;
  }
  EXPECT_EQ(many.Words(), "25 folders not readable");
  // Link routes the walk's budget left out come last.
  many.AddSkippedRoute();
  EXPECT_EQ(many.Words(), "25 folders not readable, 1 link route skipped");
  many.AddSkippedRoute();
  many.SetStopped();
  EXPECT_EQ(many.Words(), "stopped, 25 folders not readable, 2 link routes skipped");
  EXPECT_EQ(many.UnreadableFolders(), named + "\n... and 5 more");
  EXPECT_EQ(SearchOutcome("/data").UnreadableFolders(), "");
}

}  // namespace
}  // namespace quarn
