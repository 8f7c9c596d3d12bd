#include "results/row_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "results/size_condition.h"

namespace quarn {
namespace {

struct SizeCase {
  std::int64_t bytes;
  const char* bytesText;
  const char* mbText;
};

// Bytes and megabytes of one file as columns 3 and 4 show them (point as decimal separator).
constexpr SizeCase kSizeCases[] = {
    {0, "0", "0.000"},
    {524, "524", "0.000"},
    {525, "525", "0.001"},
    {999, "999", "0.001"},
    {1000, "1 000", "0.001"},
    {1048575, "1 048 575", "1.000"},
    {1048576, "1 048 576", "1.000"},
    {1234567, "1 234 567", "1.177"},
    {1572864, "1 572 864", "1.500"},
    {123456789, "123 456 789", "117.738"},
    {1073741824, "1 073 741 824", "1 024.000"},
    {-1, "-1", "-0.000"},
    // Past 2^53 a double no longer holds every whole number: the bytes stay exact.
    {9007199254740992, "9 007 199 254 740 992", "8 589 934 592.000"},
    {9007199254740993, "9 007 199 254 740 993", "8 589 934 592.000"},
    {999999999999999999, "999 999 999 999 999 999", "953 674 316 406.250"},
    {std::numeric_limits<std::int64_t>::max(), "9 223 372 036 854 775 807",
     "8 796 093 022 208.000"},
};

// Replaces every "." of `text` by `separator`.
std::string WithSeparator(std::string text, const std::string& separator) {
  std::string out;
  for (char c : text) out += c == '.' ? separator : std::string(1, c);
  return out;
}

TEST(FormatSizeNumberTest, SizeTableWithEachDecimalSeparator) {
  for (const std::string separator : {".", ",", "\xC2\xB7"}) {
    for (const SizeCase& c : kSizeCases) {
      SCOPED_TRACE("bytes " + std::to_string(c.bytes) + " separator " + separator);
      FileFacts facts;
      facts.found = true;
      facts.size = c.bytes;
      const Separators separators{separator, ":"};
      const auto cells =
          MakeRowCells(1, "/d/", "f", MakeRowFacts("/d/f", facts, separators), separators);
      EXPECT_EQ(cells[kColSizeBytes], c.bytesText);
      EXPECT_EQ(cells[kColSizeMb], WithSeparator(c.mbText, separator));
    }
  }
}

TEST(FormatSizeBytesTest, EveryDigitCountAndBothEnds) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {12, "12"},
      {100000, "100 000"},
      {-1, "-1"},
      {-1000, "-1 000"},
      {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSizeBytes(c.bytes), c.text);
  }
}

TEST(FormatSizeNumberTest, RoundsExactTiesAwayFromZeroAndCarries) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.5, 0, "1"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.0625, 3, "0.063"},
      {0.0615, 3, "0.061"},  // 0.0615 lies just below the tie
      {999.9995, 3, "1 000.000"},
      {999999.5, 0, "1 000 000"},
      {-0.0004, 3, "-0.000"},
      {1e21, 0, "1 000 000 000 000 000 000 000"},
      {123.456, 1, "123.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatSizeNumber(c.value, c.decimals, "."), c.text);
  }
}

TEST(SplitPathTest, PartsRejoinToThePath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"/home/u/archive.tar.gz", "/home/u/", "archive.tar.gz", ".gz"},
      {"/home/u/README", "/home/u/", "README", ""},
      {"/home/u/.profile", "/home/u/", ".profile", ".profile"},
      {"/home/u.d/notes", "/home/u.d/", "notes", ""},
      {"/x/bad\xFF\xFE.d\xE9", "/x/", "bad\xFF\xFE.d\xE9", ".d\xE9"},
      {"name.", "", "name.", "."},
      {"/x/", "/x/", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(std::string(parts.folder) + std::string(parts.name), c.path);
  }
}

TEST(MakeRowFactsTest, AttributeWordsAndFlags) {
  struct Case {
    const char* path;
    bool found;
    bool readOnly;
    bool special;
    const char* text;
    bool hidden;
  };
  const Case cases[] = {
      {"/d/.fifo", true, false, true, "Hidden SysFile ", true},
      {"/d/file", true, true, false, "ReadOnly ", false},
      {"/d/.all", true, true, true, "Hidden ReadOnly SysFile ", true},
      {"/d/plain", true, false, false, "", false},
      {"/.d/plain", true, false, false, "",
       false},  // a hidden folder does not make the file hidden
      {"/d/.gone", false, true, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileFacts facts;
    facts.found = c.found;
    facts.readOnly = c.readOnly;
    facts.special = c.special;
    facts.hidden = c.hidden;  // as Windows reads it: the hidden bit
    const RowFacts row = MakeRowFacts(c.path, facts, Separators{});
    EXPECT_EQ(row.attributeText, c.text);
    EXPECT_EQ(row.hidden, c.hidden);
    EXPECT_EQ(row.readOnly, c.found && c.readOnly);
    EXPECT_EQ(row.system, c.found && c.special);
  }
}

TEST(MakeRowFactsTest, MissingFileShowsErrorTimeAndMinusOne) {
  const RowFacts row = MakeRowFacts("/d/gone.txt", FileFacts{}, Separators{",", ":"});
  EXPECT_EQ(row.timeText, kTimeErrorText);
  EXPECT_EQ(row.sizeBytes, -1);
  const auto cells = MakeRowCells(4, "/d/", "gone.txt", row, Separators{",", ":"});
  const std::array<std::string, kResultColumnCount> expected = {
      "4", "gone.txt", "/d/", "-1", "-0,000", "Error to get file date", ".txt", ""};
  EXPECT_EQ(cells, expected);
}

TEST(MakeRowFactsTest, SizesInMegabytesAndGigabytes) {
  FileFacts facts;
  facts.found = true;
  facts.size = 3LL << 30;
  const RowFacts row = MakeRowFacts("/d/big", facts, Separators{});
  EXPECT_EQ(row.sizeBytes, 3221225472.0);
  EXPECT_EQ(SizeIn(SizeUnit::kMb, row.sizeBytes), 3072.0);
  EXPECT_EQ(SizeIn(SizeUnit::kGb, row.sizeBytes), 3.0);
  EXPECT_EQ(MakeRowCells(1, "/d/", "big", row, Separators{})[kColSizeMb], "3 072.000");
}

TEST(FormatFileTimeTest, ExactSecondsAnyYearAndSeparator) {
  struct Case {
    LocalDateTime time;
    const char* separator;
    const char* text;
  };
  const Case cases[] = {
      {{2013, 5, 7, 9, 3, 7}, ":", "2013.05.07 09:03:07"},
      {{1975, 12, 31, 23, 59, 59}, ":", "1975.12.31 23:59:59"},
      {{2013, 5, 7, 9, 3, 7}, ".", "2013.05.07 09.03.07"},
      {{2013, 5, 7, 9, 3, 7}, " h ", "2013.05.07 09 h 03 h 07"},
      {{812, 1, 2, 0, 0, 0}, ":", "0812.01.02 00:00:00"},
      {{12024, 1, 2, 3, 4, 5}, ":", "12024.01.02 03:04:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFileTime(c.time, c.separator), c.text);
  }
}

TEST(MakeRowCellsTest, CellsInColumnOrder) {
  FileFacts facts;
  facts.found = true;
  facts.readOnly = true;
  facts.hidden = true;
  facts.size = 1234567;
  facts.timeOk = true;
  facts.modified = {2021, 3, 4, 5, 6, 7};
  const Separators separators{",", "."};
  const RowFacts row = MakeRowFacts("/srv/data/.Report.PDF", facts, separators);
  const auto cells = MakeRowCells(17, "/srv/data/", ".Report.PDF", row, separators);
  const std::array<std::string, kResultColumnCount> expected = {
      "17",    ".Report.PDF",         "/srv/data/", "1 234 567",
      "1,177", "2021.03.04 05.06.07", ".PDF",       "Hidden ReadOnly "};
  EXPECT_EQ(cells, expected);
}

// Each format read back by its inverse gives what was formatted: the digit groups, the decimal
// separator (through ConvertFloatText, which reads the filter's values) and the shown time.
TEST(RoundTripTest, DigitGroupsComeOffExactly) {
  const std::int64_t bytes[] = {0,
                                1,
                                -1,
                                999,
                                1000,
                                1048575,
                                123456789,
                                1073741824,
                                std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t b : bytes)
    EXPECT_EQ(WithoutDigitGroups(FormatSizeBytes(b)), std::to_string(b));
  EXPECT_EQ(WithoutDigitGroups("1 024,000"), "1024,000");
  EXPECT_EQ(WithoutDigitGroups("-1 048 576"), "-1048576");
}

TEST(RoundTripTest, NumbersReadBackWithTheirDecimalSeparator) {
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed >> 11;
  };
  for (const char* separator : {".", ",", "\xd9\xab"}) {
    for (int i = 0; i < 2000; ++i) {
      const double value = static_cast<double>(next() % 100000000000ULL) / 1000.0 *
                           (i % 2 == 0 ? 1.0 : 1.0 / 1048576.0) * (i % 7 == 0 ? -1.0 : 1.0);
      for (const int decimals : {0, 2, 3}) {
        const std::string shown = FormatSizeNumber(value, decimals, separator);
        const std::optional<double> read = ConvertFloatText(WithoutDigitGroups(shown), separator);
        ASSERT_TRUE(read.has_value()) << shown;
        EXPECT_LE(std::fabs(*read - value),
                  0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15)
            << shown;
        // Formatted again, the number read back shows the same text (but "-0", which reads as
        // a zero without its sign).
        if (*read != 0) {
          EXPECT_EQ(FormatSizeNumber(*read, decimals, separator), shown);
        }
      }
    }
  }
}

TEST(RoundTripTest, ShownTimesReadBackWithTheirSeparator) {
  const LocalDateTime times[] = {{2013, 5, 7, 9, 3, 6},      {1, 1, 1, 0, 0, 0},
                                 {9999, 12, 31, 23, 59, 60}, {1980, 2, 29, 12, 0, 1},
                                 {12345, 6, 7, 8, 9, 10},    {-1, 1, 2, 3, 4, 5}};
  for (const char* separator : {":", ".", "::", "\xe2\x80\xaf", "h"}) {
    for (const LocalDateTime& time : times) {
      const std::string shown = FormatFileTime(time, separator);
      SCOPED_TRACE(shown);
      const std::optional<LocalDateTime> read = ParseFileTime(shown, separator);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(FormatFileTime(*read, separator), shown);
      EXPECT_EQ(
          std::tie(read->year, read->month, read->day, read->hour, read->minute, read->second),
          std::tie(time.year, time.month, time.day, time.hour, time.minute, time.second));
    }
  }
  EXPECT_EQ(FormatIsoTime({2013, 5, 7, 9, 3, 6}), "2013-05-07 09:03:06");
  EXPECT_EQ(FormatIsoTime({-1, 1, 2, 3, 4, 5}), "-0001-01-02 03:04:05");
  // Texts of any other form are no time.
  for (const char* text : {"Error to get file date", "", "2013.05.07 09:03", "2013.05.07 09:03:06 ",
                           "2013.05.07 09.03.06", "2013-05-07 09:03:06", "13.05.07 09:03:06",
                           "2013.5.07 09:03:06", "2013.05.07 09:03:0x", "+2013.05.07 09:03:06"}) {
    EXPECT_FALSE(ParseFileTime(text, ":").has_value()) << text;
  }
}

}  // namespace
}  // namespace quarn
