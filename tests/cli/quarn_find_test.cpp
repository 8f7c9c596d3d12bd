// Runs the built quarn-find as a child process on temporary trees and checks its output,
// error texts and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

extern char** environ;

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct ChildResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// The child's environment: ours, with a fixed C locale and UTC so sizes and times are known.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (text.starts_with("LC_") || text.starts_with("LANG=") || text.starts_with("TZ=")) continue;
    env.emplace_back(text);
  }
  env.emplace_back("LC_ALL=C");
  env.emplace_back("TZ=UTC");
  return env;
}

std::vector<char*> PointerList(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts quarn-find with `args` in `cwd` (empty: ours), stdout and stderr on the given fds.
pid_t Spawn(const std::vector<std::string>& args, const std::string& cwd, int outFd, int errFd) {
  std::vector<std::string> argTexts = {QUARN_FIND_PATH};
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = ChildEnvironment();
  std::vector<char*> argv = PointerList(argTexts);
  std::vector<char*> envp = PointerList(envTexts);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(failure, 0) << std::strerror(failure);
  return failure == 0 ? pid : -1;
}

int WaitExitCode(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs quarn-find to its end and collects both output streams.
ChildResult RunFind(const std::vector<std::string>& args, const std::string& cwd = "") {
  int outPipe[2];
  int errPipe[2];
  EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  const pid_t pid = Spawn(args, cwd, outPipe[1], errPipe[1]);
  close(outPipe[1]);
  close(errPipe[1]);

  ChildResult result;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int openCount = 2;
  while (openCount > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[65536];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openCount;
      }
    }
  }
  result.exitCode = WaitExitCode(pid);
  return result;
}

std::vector<std::string> SplitAt(const std::string& text, char terminator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find(terminator, start);
    EXPECT_NE(end, std::string::npos) << "last item not terminated";
    if (end == std::string::npos) break;
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::vector<std::string> Lines(const std::string& text) {
  return SplitAt(text, '\n');
}

void WriteFile(const fs::path& path, std::size_t size = 0) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

// A temporary tree whose folders hold at most one subfolder each, so the walk order is known
// whatever order the file system lists entries in:
//   base/a.jpg  base/b.TXT  base/S1/x.JPG  base/S1/Deep/y.jpg  base/S1/Deep/z.txt
class QuarnFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    root_ = temp_.Path();
    base_ = root_ / "base";
    for (const char* name : {"a.jpg", "b.TXT", "S1/x.JPG", "S1/Deep/y.jpg", "S1/Deep/z.txt"}) {
      WriteFile(base_ / name);
    }
  }

  std::string Base() const { return base_.string(); }
  std::string Path(const std::string& relative) const { return (base_ / relative).string(); }

  TempFolder temp_;
  fs::path root_;
  fs::path base_;
};

TEST_F(QuarnFindTest, PrintsMatchingPathsInWalkOrder) {
  struct Case {
    std::vector<std::string> options;
    std::string masks;
    std::vector<std::string> expected;  // relative to the base folder
  };
  const Case cases[] = {
      {{}, "*.jpg", {"a.jpg", "S1/x.JPG", "S1/Deep/y.jpg"}},
      {{}, "*.txt;;x*", {"b.TXT", "S1/x.JPG", "S1/Deep/z.txt"}},
      {{}, "z*", {"S1/Deep/z.txt"}},
      {{}, "*.png", {}},
      {{"-n"}, "*.jpg", {"a.jpg"}},
      {{"--no-subfolders"}, "*.jpg", {"a.jpg"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back(Base());
    args.push_back(c.masks);
    const ChildResult result = RunFind(args);
    std::vector<std::string> expected;
    for (const std::string& relative : c.expected) expected.push_back(Path(relative));
    EXPECT_EQ(result.exitCode, 0) << c.masks;
    EXPECT_EQ(result.err, "") << c.masks;
    EXPECT_EQ(Lines(result.out), expected) << c.masks;
  }
}

TEST_F(QuarnFindTest, MissingMasksListEveryFileAndBaseWithSlashIsNotDoubled) {
  // Files of one folder come in listing order, so compare the base folder's two as a set.
  for (const std::string& base : {Base(), Base() + "/"}) {
    ChildResult result = RunFind({base});
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 5u) << result.out;
    std::sort(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, (std::vector<std::string>{Path("a.jpg"), Path("b.TXT"), Path("S1/x.JPG"),
                                               Path("S1/Deep/y.jpg"), Path("S1/Deep/z.txt")}));
  }
}

TEST_F(QuarnFindTest, Print0EndsEachPathWithNul) {
  const ChildResult result = RunFind({"-0", Base(), "*.jpg"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            Path("a.jpg") + '\0' + Path("S1/x.JPG") + '\0' + Path("S1/Deep/y.jpg") + '\0');
  // Bundled short options.
  EXPECT_EQ(RunFind({"-0n", Base(), "*.jpg"}).out, Path("a.jpg") + '\0');
}

TEST_F(QuarnFindTest, EmptyOrMissingBaseSearchesTheCurrentFolderWithRelativePaths) {
  const std::vector<std::string> expected = {"a.jpg", "S1/x.JPG", "S1/Deep/y.jpg"};
  EXPECT_EQ(Lines(RunFind({"", "*.jpg"}, Base()).out), expected);
  EXPECT_EQ(Lines(RunFind({" \t", "*.jpg"}, Base()).out), expected);
  const ChildResult all = RunFind({}, Base());
  EXPECT_EQ(all.exitCode, 0);
  EXPECT_EQ(Lines(all.out).size(), 5u);
  EXPECT_EQ(Lines(all.out).back(), "S1/Deep/z.txt");
}

TEST_F(QuarnFindTest, BaseAndMasksAreTrimmedButInnerBlanksSeparateMasks) {
  const ChildResult result = RunFind({" \t" + Base() + "\t \n", "\t *.jpg  z*\r\n "});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{Path("a.jpg"), Path("S1/x.JPG"), Path("S1/Deep/y.jpg"),
                                      Path("S1/Deep/z.txt")}));
}

TEST_F(QuarnFindTest, DoubleDashAllowsBaseBeginningWithDash) {
  WriteFile(root_ / "-dash" / "d.jpg");
  const ChildResult result = RunFind({"--", "-dash", "*.jpg"}, root_.string());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "-dash/d.jpg\n");
  EXPECT_EQ(RunFind({"-dash", "*.jpg"}, root_.string()).exitCode, 2);
}

TEST_F(QuarnFindTest, NamesArePrintedAsBytes) {
  const std::string odd = "caf\xc3\xa9 \xff\x01.jpg";  // UTF-8, an invalid byte, a control
  WriteFile(base_ / "S1" / "Deep" / odd);
  const ChildResult result = RunFind({"-n", (base_ / "S1" / "Deep").string(), "c*"});
  EXPECT_EQ(result.out, (base_ / "S1" / "Deep" / odd).string() + "\n");
}

TEST_F(QuarnFindTest, RowsPrintEightTabSeparatedCells) {
  fs::remove_all(base_);
  WriteFile(base_ / "big.jpg", 1000);
  WriteFile(base_ / "S1" / ".hidden.txt", 1048576);
  WriteFile(base_ / "S1" / "Deep" / "README", 0);
  const timespec times[2] = {{1578020646, 0}, {1578020646, 0}};  // 2020-01-03 03:04:06 UTC
  for (const char* name : {"big.jpg", "S1/.hidden.txt", "S1/Deep/README"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
  }
  ASSERT_EQ(chmod(Path("S1/Deep/README").c_str(), 0444), 0);

  const ChildResult result = RunFind({"--rows", Base()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  const std::string folder = Base() + "/";
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{
                "1\tbig.jpg\t" + folder + "\t1 000\t0.001\t2020.01.03 03:04:06\t.jpg\t",
                "2\t.hidden.txt\t" + folder +
                    "S1/\t1 048 576\t1.000\t2020.01.03 03:04:06\t.txt\t"
                    "Hidden ",
                "3\tREADME\t" + folder + "S1/Deep/\t0\t0.000\t2020.01.03 03:04:06\t\tReadOnly ",
            }));

  // With -0 each row ends with NUL; tabs stay.
  const ChildResult nul = RunFind({"--rows", "-0", Base(), "*.jpg"});
  EXPECT_EQ(SplitAt(nul.out, '\0'),
            (std::vector<std::string>{"1\tbig.jpg\t" + folder +
                                      "\t1 000\t0.001\t2020.01.03 03:04:06\t.jpg\t"}));
}

TEST_F(QuarnFindTest, ErrorsGoToStderrWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string expectedErr;  // exact when not empty, else just non-empty
  };
  const Case cases[] = {
      {{Base(), "*.txt; [abc"}, "The char set in mask \"[abc\" is not valid!\n"},
      {{Base(), "[!]"}, "The char set in mask \"[!]\" is not valid!\n"},
      {{"--rows", Base(), " [a-] "}, "The char set in mask \"[a-]\" is not valid!\n"},
      {{"--bogus", Base()}, ""},
      {{"-x", Base()}, ""},
      {{"-n", "--", "--rows", Base(), "*", "extra"}, ""},
      {{Base(), "*", "extra"}, ""},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunFind(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.args[0];
    EXPECT_EQ(result.out, "") << c.args[0];
    if (c.expectedErr.empty()) {
      EXPECT_NE(result.err.find("Usage: quarn-find"), std::string::npos) << result.err;
    } else {
      EXPECT_EQ(result.err, c.expectedErr);
    }
  }
}

TEST_F(QuarnFindTest, HelpAndVersion) {
  const ChildResult help = RunFind({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"Usage: quarn-find", "--no-subfolders", "--print0", "--rows"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const ChildResult version = RunFind({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "quarn-find 1.0\n");
}

TEST_F(QuarnFindTest, MissingBaseFolderFindsNothingQuietly) {
  const ChildResult result = RunFind({(root_ / "nowhere").string(), "*"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(QuarnFindTest, ClosedPipeEndsQuietly) {
  // Far more output than a pipe holds, so the child is still writing when the reader leaves.
  const std::string longName(60, 'f');
  for (int i = 0; i < 4000; ++i) WriteFile(base_ / "many" / (longName + std::to_string(i)));

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Base()}, std::vector<std::string>{"--rows", Base()}}) {
    int outPipe[2];
    int errPipe[2];
    ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    const pid_t pid = Spawn(args, "", outPipe[1], errPipe[1]);
    close(outPipe[1]);
    close(errPipe[1]);
    char head[100];
    EXPECT_GT(read(outPipe[0], head, sizeof head), 0);
    close(outPipe[0]);

    std::string err;
    char chunk[4096];
    for (ssize_t got; (got = read(errPipe[0], chunk, sizeof chunk)) > 0;) err.append(chunk, got);
    close(errPipe[0]);
    EXPECT_EQ(WaitExitCode(pid), 0) << args[0];
    EXPECT_EQ(err, "") << args[0];
  }
}

}  // namespace
}  // namespace quarn
