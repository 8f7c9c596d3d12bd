// The paths and URIs handed to the launcher, and starting a program detached.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "common/temp_folder.h"
#include "shell/launcher.h"

namespace quarn {
namespace {

// A working folder gains one "/" only if it lacks it: "/" and "a.txt" give "/a.txt", not
// "//a.txt". Joining also turns "-rf" into "/home/u/-rf", which a program can no longer take for
// an option.
TEST(AbsoluteLaunchPathTest, RelativePathsAreJoinedToTheWorkingFolder) {
  struct Case {
    const char* path;
    const char* workingFolder;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/a b.txt", "/home/u", "/data/a b.txt"},
      {"a.txt", "/home/u", "/home/u/a.txt"},
      {"-rf", "/home/u", "/home/u/-rf"},
      {"sub/-x.txt", "/home/u/", "/home/u/sub/-x.txt"},
      {"a.txt", "/", "/a.txt"},
      {"", "/home/u", "/home/u/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AbsoluteLaunchPath(c.path, c.workingFolder), c.expected) << c.path;
  }
}

TEST(FileUriTest, EveryByteButUnreservedOnesIsPercentEncoded) {
  struct Case {
    std::string path;
    const char* expected;
  };
  // Encoding works on bytes, not characters: the two UTF-8 bytes of "ä" give "%C3%A4", and bytes
  // that are not valid UTF-8 go the same way. "/" stays as it is.
  const Case cases[] = {
      {"/data/a b.txt", "file:///data/a%20b.txt"},
      {"/x/-n_1.~t", "file:///x/-n_1.~t"},
      {"/p/100%#?&;:", "file:///p/100%25%23%3F%26%3B%3A"},
      {"/n/\xff\xfe.bin", "file:///n/%FF%FE.bin"},
      {"/\xc3\xa4.txt", "file:///%C3%A4.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUri(c.path), c.expected) << c.path;
}

TEST(ContainingFolderTest, KeepsTheTrailingSeparator) {
  EXPECT_EQ(ContainingFolder("/data/sub/a.txt"), "/data/sub/");
  EXPECT_EQ(ContainingFolder("/a.txt"), "/");
  EXPECT_EQ(ContainingFolder("/data/dir/"), "/data/dir/");
}

TEST(CurrentWorkingFolderTest, IsTheProcessWorkingFolder) {
  TempFolder temp;
  const std::string before = CurrentWorkingFolder();
  ASSERT_EQ(chdir(temp.Path().c_str()), 0);
  // This is an EXPECT so that a mismatch still reaches the line that restores the working folder,
  // which the whole process shares with later tests.
  EXPECT_EQ(CurrentWorkingFolder(), temp.Path());
  ASSERT_EQ(chdir(before.c_str()), 0);
}

// The started program gets its arguments byte for byte: `touch` makes a file of that name.
TEST(StartDetachedTest, PassesArgumentsUnchangedAndReportsAMissingProgram) {
  TempFolder temp;
  const std::string name = temp.Path() + "/-a b \xff\xfe;$(x) *.txt";
  ASSERT_TRUE(StartDetached("touch", {"--", name}));
  bool made = false;
  // StartDetached does not wait for the program, so the file may appear late. The loop polls for
  // up to 200 * 25 ms = 5 seconds.
  for (int wait = 0; wait < 200 && !made; ++wait) {
    made = access(name.c_str(), F_OK) == 0;
    if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(made);

  EXPECT_FALSE(StartDetached("quarn-no-such-program", {"x"}));
  EXPECT_FALSE(StartDetached(temp.Path() + "/missing", {}));
  EXPECT_FALSE(StartDetached("", {}));
}

// The exit status reaches the caller from a thread of its own; the caller never waits.
TEST(StartDetachedTest, TellsTheExitStatusWhenTheProgramEnds) {
  for (const int expected : {0, 3, 4}) {
    // A promise takes one value only, so each expected status gets its own.
    std::promise<int> status;
    std::future<int> told = status.get_future();
    ASSERT_TRUE(StartDetached("sh", {"-c", "exit " + std::to_string(expected)},
                              [&status](int exitStatus) { status.set_value(exitStatus); }));
    // The time limit turns a callback that never comes into a failure instead of a hang in get().
    ASSERT_EQ(told.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(told.get(), expected);
  }
}

}  // namespace
}  // namespace quarn
