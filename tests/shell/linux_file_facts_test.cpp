#include "shell/linux_file_facts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "results/result_rows.h"
#include "shell/linux_folder_source.h"

namespace quarn {
namespace {

// Pins the zone of local time for the scope and puts the old one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

std::string Text(const LocalDateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

TEST(ToLocalDateTimeTest, UsesTheOffsetInForceAtTheDate) {
  ScopedTimeZone zone("Europe/Berlin");
  const struct {
    std::int64_t seconds;
    const char* local;
  } kCases[] = {
      {1358251207, "2013-01-15 13:00:07"},  // winter, +1, odd second kept
      {1373889607, "2013-07-15 14:00:07"},  // summer, +2
      {1364691599, "2013-03-31 01:59:59"},  // last second before the switch to summer time
      {1364691600, "2013-03-31 03:00:00"},  // first second after it
      {170812801, "1975-06-01 01:00:01"},   // before 1980: no summer time in that year
      {-126230941, "1966-01-01 00:50:59"},  // before 1970
      {4102444800, "2100-01-01 01:00:00"},  // after 2038 and 2107
  };
  for (const auto& c : kCases) {
    LocalDateTime local;
    ASSERT_TRUE(ToLocalDateTime(c.seconds, 0, local)) << c.seconds;
    EXPECT_EQ(Text(local), c.local) << c.seconds;
  }
}

// Times whose local year lies outside 1 to 9999 cannot be shown as four-digit years: they are
// unreadable, never a wrapped or five-digit year (the largest ones overflowed the year).
// Times whose local year lies outside 1 to 9999 cannot be shown as four-digit years: they are
// unreadable, never a wrapped or five-digit year (the largest ones overflowed the year).
// Nanoseconds of any value carry whole seconds, rounding down.
TEST(ToLocalDateTimeTest, YearsOutsideOneTo9999AreUnreadable) {
  ScopedTimeZone zone("UTC");
  const struct {
    std::int64_t seconds;
    std::int64_t nanoseconds;
    const char* local;  // nullptr: unreadable
  } kCases[] = {
      {253402300799, 0, "9999-12-31 23:59:59"},
      {253402300800, 0, nullptr},  // 10000-01-01
      {-62135596800, 0, "0001-01-01 00:00:00"},
      {-62135596801, 0, nullptr},       // the year 0
      {67768036191676799, 0, nullptr},  // year 2147485547: INT_MAX once 1900 is taken off
      {67768036191676800, 0, nullptr},  // past every int year
      {INT64_MAX, 0, nullptr},
      {INT64_MIN, 0, nullptr},
      {0, 999999999, "1970-01-01 00:00:00"},
      {0, 1999999999, "1970-01-01 00:00:01"},
      {0, -1, "1969-12-31 23:59:59"},
      {0, -1000000000, "1969-12-31 23:59:59"},
      {0, -1000000001, "1969-12-31 23:59:58"},
      {0, INT64_MAX, "2262-04-11 23:47:16"},
      {253402300799, 999999999, "9999-12-31 23:59:59"},
      {253402300799, 1000000000, nullptr},
      {INT64_MAX, 1000000000, nullptr},  // the carry overflows
      {INT64_MIN, -1, nullptr},
  };
  for (const auto& c : kCases) {
    LocalDateTime local;
    const bool ok = ToLocalDateTime(c.seconds, c.nanoseconds, local);
    EXPECT_EQ(ok, c.local != nullptr)
        << c.seconds << " s " << c.nanoseconds << " ns gave " << Text(local);
    if (ok && c.local) {
      EXPECT_EQ(Text(local), c.local) << c.seconds << " s " << c.nanoseconds;
    }
  }
}

struct FactsCase {
  const char* name;
  bool found;
  bool readOnly;
  bool special;
  std::int64_t size;
  bool timeOk;
};

TEST(PosixFileFactsTest, ReadAndFactsAtAgree) {
  TempFolder temp;
  temp.File("plain.txt", "hello");
  temp.File("locked.txt", "abc");
  temp.Mode("locked.txt", 0444);
  temp.File("exec-only", "");
  temp.Mode("exec-only", 0111);
  ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0644), 0);
  temp.Folder("folder");
  temp.Link("plain.txt", "link.txt");
  temp.Link("missing", "dangling");
  temp.Folder("locked-folder");
  temp.Mode("locked-folder", 0555);
  // A folder (a found file replaced by one) has no size and no file date, as a folder entry.
  const FactsCase kCases[] = {
      {"plain.txt", true, false, false, 5, true},  {"locked.txt", true, true, false, 3, true},
      {"exec-only", true, true, false, 0, true},   {"pipe", true, false, true, 0, true},
      {"folder", true, false, false, 0, false},    {"locked-folder", true, true, false, 0, false},
      {"link.txt", true, false, false, 5, true},   {"dangling", false, false, false, -1, false},
      {"missing", false, false, false, -1, false},
  };
  PosixFileFacts byPath;
  PosixFolderSource source;
  const FolderHandle folder = source.OpenBase(temp.Path());
  ASSERT_GE(folder, 0);
  for (const FactsCase& c : kCases) {
    for (const FileFacts& facts : {byPath.Read(temp / c.name), source.FactsAt(folder, c.name)}) {
      EXPECT_EQ(facts.found, c.found) << c.name;
      EXPECT_EQ(facts.readOnly, c.readOnly) << c.name;
      EXPECT_EQ(facts.special, c.special) << c.name;
      EXPECT_EQ(facts.size, c.size) << c.name;
      EXPECT_EQ(facts.timeOk, c.timeOk) << c.name;
    }
  }
  source.Close(folder);
}

// What a refill shows of a file, as one text.
std::string Shown(const FileFacts& f) {
  return std::to_string(f.found) + std::to_string(f.readOnly) + std::to_string(f.special) + " " +
         std::to_string(f.size) + " " + (f.timeOk ? Text(f.modified) : "no time");
}

TEST(PosixFileFactsTest, ReadingRunsAtTheirFolderGivesWhatEachPathGives) {
  TempFolder temp;
  temp.File("plain.txt", "hello");
  temp.File("locked.txt", "abc");
  temp.Mode("locked.txt", 0444);
  ASSERT_EQ(mkfifo((temp / "pipe").c_str(), 0644), 0);
  temp.Folder("folder");
  temp.Link("plain.txt", "link.txt");
  temp.Link("missing", "dangling");
  temp.Folder("sub");
  temp.File("sub/a", "1");
  temp.File("sub/b", "22");
  temp.Folder("gone");
  temp.File("gone/x", "333");
  temp.Folder("closed");
  temp.File("closed/y", "4444");
  temp.Folder("linked");
  temp.File("linked/z", "55555");
  temp.Link("linked", "via-link");

  PathList paths;
  for (const char* name :
       {"plain.txt", "locked.txt", "pipe", "folder", "link.txt", "dangling", "missing", "sub/a",
        "sub/b", "sub/missing", "gone/x", "closed/y", "via-link/z", "plain.txt/x", "plain.txt"}) {
    paths.Add(temp / name);
  }
  // The tree changes after the walk: a folder goes, another shuts its door.
  ASSERT_EQ(unlink((temp / "gone/x").c_str()), 0);
  ASSERT_EQ(rmdir((temp / "gone").c_str()), 0);
  temp.Mode("closed", 0);
  PosixFileFacts byPath;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < paths.size(); ++i)
    expected.push_back(Shown(byPath.Read(paths.Path(i))));
  ASSERT_EQ(expected[7].substr(0, 6), "100 1 ") << "sub/a was not read";

  for (int threads : {1, 3}) {
    std::vector<std::string> shown;
    for (const FileFacts& facts : ReadAllFacts(paths, byPath, threads))
      shown.push_back(Shown(facts));
    EXPECT_EQ(shown, expected) << threads << " threads";
  }
  temp.Mode("closed", 0755);
}

TEST(PosixFileFactsTest, ModificationTimeIsTheFilesLocalTime) {
  ScopedTimeZone zone("Europe/Berlin");
  TempFolder temp;
  temp.File("old.txt");
  const timespec times[2] = {{0, UTIME_OMIT}, {170812801, 0}};  // 1975, an odd second
  ASSERT_EQ(utimensat(AT_FDCWD, (temp / "old.txt").c_str(), times, 0), 0);
  const FileFacts facts = PosixFileFacts().Read(temp / "old.txt");
  ASSERT_TRUE(facts.timeOk);
  EXPECT_EQ(Text(facts.modified), "1975-06-01 01:00:01");
}

}  // namespace
}  // namespace quarn
