// Runs the built quarn-find as a child process on temporary trees and checks its output,
// error texts and exit status. How the arguments are read is tested in process
// (command_line_test.cpp).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "common/golden_file.h"
#include "common/temp_folder.h"
#include "common/test_trees.h"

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

// Starts quarn-find with `args`, stdout and stderr on the given fds, after `inChild` (only calls
// that are safe between fork and exec) changed the child. Exit status 126: `inChild` or the
// redirection failed; 127: the program could not be started.
pid_t SpawnChanged(const std::vector<std::string>& args, int outFd, int errFd,
                   const std::function<bool()>& inChild) {
  std::vector<std::string> argTexts = {QUARN_FIND_PATH};
  argTexts.insert(argTexts.end(), args.begin(), args.end());
  std::vector<std::string> envTexts = ChildEnvironment();
  std::vector<char*> argv = PointerList(argTexts);
  std::vector<char*> envp = PointerList(envTexts);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int input = open("/dev/null", O_RDONLY);
    if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(outFd, STDOUT_FILENO) < 0 ||
        dup2(errFd, STDERR_FILENO) < 0) {
      _exit(126);
    }
    if (!inChild()) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  EXPECT_GE(pid, 0) << std::strerror(errno);
  return pid;
}

// Starts quarn-find as the unprivileged user and group 65534 ("nobody"), so that folder
// permissions apply to it.
pid_t SpawnAsNobody(const std::vector<std::string>& args, int outFd, int errFd) {
  return SpawnChanged(args, outFd, errFd, [] {
    return setgroups(0, nullptr) == 0 && setgid(kNobodyGroup) == 0 && setuid(kNobodyUser) == 0;
  });
}

// Starts quarn-find with its address space limited to `bytes` (ulimit -v).
pid_t SpawnInAddressSpace(const std::vector<std::string>& args, rlim_t bytes, int outFd,
                          int errFd) {
  return SpawnChanged(args, outFd, errFd, [bytes] {
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_AS, &limit) == 0;
  });
}

int WaitExitCode(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads the child's stdout and stderr pipes to their ends, closes them and waits for it.
ChildResult Collect(pid_t pid, int outRead, int errRead) {
  ChildResult result;
  pollfd fds[2] = {{outRead, POLLIN, 0}, {errRead, POLLIN, 0}};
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

// Starts a child through `start` with its stdout and stderr on two new pipes, then reads both
// to their ends and waits for it. `prepare` may change the stdout pipe first.
ChildResult RunPiped(const std::function<pid_t(int outFd, int errFd)>& start,
                     const std::function<void(const Pipe& out)>& prepare = {}) {
  const Pipe out = OpenPipe();
  const Pipe err = OpenPipe();
  EXPECT_GE(out.readEnd, 0);
  EXPECT_GE(err.readEnd, 0);
  if (prepare) prepare(out);
  const pid_t pid = start(out.writeEnd, err.writeEnd);
  close(out.writeEnd);
  close(err.writeEnd);
  return Collect(pid, out.readEnd, err.readEnd);
}

// Runs quarn-find to its end and collects both output streams.
ChildResult RunFind(const std::vector<std::string>& args, const std::string& cwd = "") {
  return RunPiped([&](int outFd, int errFd) { return Spawn(args, cwd, outFd, errFd); });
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
  WriteTestFile(path.string(), std::string(size, 'x'));
}

// The basic standard tree in "base" of a temporary folder (StandardTree::kBasic):
//   base/a.jpg  base/b.TXT  base/S1/x.JPG  base/S1/Deep/y.jpg  base/S1/Deep/z.txt
class QuarnFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.Path();
    base_ = MakeStandardTree(temp_, StandardTree::kBasic);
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

// The files of the standard tree `tree`, sorted.
std::vector<std::string> FilesOf(StandardTree tree) {
  std::vector<std::string> files;
  for (const TreeStep& step : StandardTreeSteps(tree)) {
    if (step.kind == 'f') files.push_back(step.path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each standard tree of links, loops, hostile names and permissions gives its known files (as
// a set: a folder's files come in listing order) and status.
TEST(QuarnFindTreesTest, StandardTreesGiveTheirKnownFilesAndStatus) {
  const bool root = geteuid() == 0;  // folder permissions do not stop root
  struct Case {
    StandardTree tree;
    std::vector<std::string> files;  // relative to the tree's folder
    int exitCode;
  };
  const Case cases[] = {
      {StandardTree::kLinks,
       {"alias.txt", "dangling.txt", "dir-link/in.txt", "dir/in.txt", "real.txt", "self.txt"},
       0},
      // Links back to a folder on the current path are not followed.
      {StandardTree::kLoops, {"a.txt", "sub/b.txt"}, 0},
      {StandardTree::kHostileNames, FilesOf(StandardTree::kHostileNames), 0},
      {StandardTree::kPermissions,
       root ? std::vector<std::string>{"closed/in.txt", "no-list/in.txt", "open/x.txt",
                                       "read-only.txt"}
            : std::vector<std::string>{"open/x.txt", "read-only.txt"},
       root ? 0 : 1},
  };
  for (const Case& c : cases) {
    const TempFolder temp;
    const std::string base = MakeStandardTree(temp, c.tree);
    const ChildResult result = RunFind({"-0", base});
    SCOPED_TRACE(testing::PrintToString(c.files) + "\n" + result.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::vector<std::string> found;
    for (const std::string& path : SplitAt(result.out, '\0')) {
      found.push_back(path.substr(base.size() + 1));
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.files);
  }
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
      {{Base(), "*.txt; [abc"}, "quarn-find: The char set in mask \"[abc\" is not valid!\n"},
      {{Base(), "[!]"}, "quarn-find: The char set in mask \"[!]\" is not valid!\n"},
      {{"--rows", Base(), " [a-] "}, "quarn-find: The char set in mask \"[a-]\" is not valid!\n"},
      {{"-x", Base()}, ""},
      {{Base(), "*", "extra"}, ""},
      {{"--size", ">=1kb", Base()}, ""},
      {{"--size", ">=abcMb", Base()}, "quarn-find: \"abc\" is an invalid float\n"},
      {{"--size", ">=1Mb", "--size", "<=x1Mb", Base()}, "quarn-find: \"x1\" is an invalid float\n"},
      {{"--size", ">=Gb", Base()}, "quarn-find: \"\" is an invalid float\n"},
      {{"--size", "<=1 5byte", Base()}, "quarn-find: \"1 5\" is an invalid float\n"},
      {{"--size=>=1,5Mb", Base()}, "quarn-find: \"1,5\" is an invalid float\n"},  // C locale
      {{"--rows", "--size=<=1e5.5byte", Base()}, "quarn-find: \"1e5.5\" is an invalid float\n"},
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
  for (const char* option : {"Usage: quarn-find", "--no-subfolders", "--print0", "--rows",
                             "--hidden", "--readonly", "--system", "--size", "--sort", "--desc"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const ChildResult version = RunFind({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "quarn-find 1.0\n");
}

TEST_F(QuarnFindTest, UnusableBaseFolderIsReportedWithStatusOne) {
  WriteFile(root_ / "plain.txt");
  const std::string nowhere = (root_ / "nowhere").string();
  const std::string plain = (root_ / "plain.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{nowhere}, "quarn-find: " + nowhere + ": No such file or directory\n"},
      {{" \t" + nowhere + "\n", "*"}, "quarn-find: " + nowhere + ": No such file or directory\n"},
      {{"--rows", nowhere}, "quarn-find: " + nowhere + ": No such file or directory\n"},
      {{"--sort", "size", nowhere}, "quarn-find: " + nowhere + ": No such file or directory\n"},
      {{"--size", ">=1Mb", "-n", nowhere},
       "quarn-find: " + nowhere + ": No such file or directory\n"},
      {{plain, "*"}, "quarn-find: " + plain + ": Not a directory\n"},
      {{plain + "/"}, "quarn-find: " + plain + ": Not a directory\n"},
      {{"--rows", plain}, "quarn-find: " + plain + ": Not a directory\n"},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunFind(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  // A usage error still comes first.
  EXPECT_EQ(RunFind({nowhere, "[abc"}).exitCode, 2);
  // A first word that is no folder but looks like a mask gets a hint; the status stays.
  const ChildResult mask = RunFind({"*.pdf"}, root_.string());
  EXPECT_EQ(mask.exitCode, 1);
  EXPECT_EQ(mask.err,
            "quarn-find: *.pdf: No such file or directory\n"
            "quarn-find: did you mean: quarn-find . \"*.pdf\"?\n");
}

TEST_F(QuarnFindTest, UnreadableBaseFolderIsReportedWithItsReason) {
  // The base may be entered but not listed; the folder above it and S1 are open to all.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(base_.c_str(), 0711), 0);
  const bool root = geteuid() == 0;
  if (!root) {
    const int fd = open(base_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      GTEST_SKIP() << "folder permissions do not apply to this user";
    }
  }
  auto run = [&](const std::vector<std::string>& args) {
    return RunPiped([&](int outFd, int errFd) {
      return root ? SpawnAsNobody(args, outFd, errFd) : Spawn(args, "", outFd, errFd);
    });
  };
  // The same user lists a readable folder inside it.
  const ChildResult readable = run({Path("S1"), "*.jpg"});
  if (readable.exitCode == 126 || readable.exitCode == 127) {
    GTEST_SKIP() << "quarn-find cannot be started as user " << kNobodyUser;
  }
  ASSERT_EQ(readable.exitCode, 0) << readable.err;
  EXPECT_EQ(Lines(readable.out),
            (std::vector<std::string>{Path("S1/x.JPG"), Path("S1/Deep/y.jpg")}));

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Base()}, std::vector<std::string>{"--rows", Base(), "*.jpg"}}) {
    const ChildResult result = run(args);
    EXPECT_EQ(result.exitCode, 1) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_EQ(result.err, "quarn-find: " + Base() + ": Permission denied\n") << args[0];
  }
}

TEST_F(QuarnFindTest, ErrorStatusStandsWhenTheMessageCannotBeWritten) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{Base(), "*.txt; [abc"}, 2},
      {{"--bogus", Base()}, 2},
      {{"-x", Base()}, 2},
      {{Base(), "*", "extra"}, 2},
      {{"--size", ">=abcMb", Base()}, 2},
      {{(root_ / "nowhere").string()}, 1},
  };
  for (const bool devFull : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::PrintToString(c.args) + (devFull ? " /dev/full" : " closed pipe"));
      int errFd = -1;
      if (devFull) {
        errFd = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (errFd < 0) GTEST_SKIP() << "no /dev/full";
      } else {
        const Pipe err = OpenPipe();
        ASSERT_GE(err.readEnd, 0);
        close(err.readEnd);  // nobody reads what the child writes
        errFd = err.writeEnd;
      }
      const Pipe out = OpenPipe();
      ASSERT_GE(out.readEnd, 0);
      const pid_t pid = Spawn(c.args, "", out.writeEnd, errFd);
      close(out.writeEnd);
      close(errFd);
      EXPECT_EQ(ReadToEnd(out.readEnd), "");
      EXPECT_EQ(WaitExitCode(pid), c.exitCode);
    }
  }
}

TEST_F(QuarnFindTest, NonBlockingOutputWaitsForASlowReader) {
  // Several times what a pipe holds, in one folder whose listing order does not matter.
  const std::string stem(36, 'n');
  for (int i = 0; i < 3000; ++i) {
    const std::string number = std::to_string(10000 + i).substr(1);  // 4 digits: 40-byte names
    WriteFile(base_ / "many" / (stem + number));
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Base()}, std::vector<std::string>{"--rows", Base()},
        std::vector<std::string>{"--sort", "file", Base()}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ChildResult result = RunPiped(
        [&](int outFd, int errFd) {
          const pid_t pid = Spawn(args, "", outFd, errFd);
          usleep(200000);  // the child fills the pipe before anything is read
          return pid;
        },
        [](const Pipe& out) {
          const int flags = fcntl(out.writeEnd, F_GETFL);
          ASSERT_EQ(fcntl(out.writeEnd, F_SETFL, flags | O_NONBLOCK), 0);
        });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    EXPECT_EQ(lines.size(), 3005u);
    EXPECT_GT(result.out.size(), 3u * 65536);
    const auto many = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(stem) != std::string::npos;
    });
    EXPECT_EQ(many, 3000);
  }
}

// A folder for a file of `size` bytes that holds no data: the temporary folder when its file
// system takes such a size, else one in /dev/shm (memory), removed with its file.
class SparseFileFolder {
 public:
  SparseFileFolder(const fs::path& tempFolder, std::int64_t size) {
    if (Make(tempFolder / "sparse", size)) return;
    char pattern[] = "/dev/shm/quarn-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    shm_ = pattern;
    if (!Make(shm_ / "sparse", size)) folder_.clear();
  }
  ~SparseFileFolder() {
    if (!shm_.empty()) {
      std::error_code ignored;
      fs::remove_all(shm_, ignored);
    }
  }
  SparseFileFolder(const SparseFileFolder&) = delete;
  SparseFileFolder& operator=(const SparseFileFolder&) = delete;

  // Empty when no file system here takes the size.
  const fs::path& Folder() const { return folder_; }

 private:
  bool Make(const fs::path& folder, std::int64_t size) {
    fs::create_directories(folder);
    const fs::path file = folder / "huge.bin";
    WriteFile(file);
    if (truncate(file.c_str(), size) != 0) {
      EXPECT_TRUE(errno == EFBIG || errno == EINVAL) << std::strerror(errno);
      return false;
    }
    folder_ = folder;
    return true;
  }

  fs::path folder_;
  fs::path shm_;
};

TEST_F(QuarnFindTest, RowsShowSizesPastTwoToThe53Exactly) {
  const SparseFileFolder sparse(root_, 9007199254740993);
  if (sparse.Folder().empty()) GTEST_SKIP() << "no file system takes a file of 2^53 + 1 bytes";
  const std::string base = sparse.Folder().string();
  const std::string start =
      "1\thuge.bin\t" + base + "/\t9 007 199 254 740 993\t8 589 934 592.000\t";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--rows", base},
        std::vector<std::string>{"--rows", "--sort=size", base},
        std::vector<std::string>{"--rows", "--size", ">=8589934592Mb", base}}) {
    const ChildResult result = RunFind(args);
    SCOPED_TRACE(testing::PrintToString(args) + "\n" + result.err);
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 1u) << result.out;
    EXPECT_TRUE(lines[0].starts_with(start)) << lines[0];
  }
}

TEST_F(QuarnFindTest, ClosedPipeEndsQuietly) {
  // Far more output than a pipe holds, so the child is still writing when the reader leaves.
  const std::string longName(60, 'f');
  for (int i = 0; i < 4000; ++i) WriteFile(base_ / "many" / (longName + std::to_string(i)));

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Base()}, std::vector<std::string>{"--rows", Base()}}) {
    const Pipe out = OpenPipe();
    const Pipe errPipe = OpenPipe();
    ASSERT_GE(out.readEnd, 0);
    ASSERT_GE(errPipe.readEnd, 0);
    const pid_t pid = Spawn(args, "", out.writeEnd, errPipe.writeEnd);
    close(out.writeEnd);
    close(errPipe.writeEnd);
    char head[100];
    EXPECT_GT(read(out.readEnd, head, sizeof head), 0);
    close(out.readEnd);

    const std::string err = ReadToEnd(errPipe.readEnd);
    EXPECT_EQ(WaitExitCode(pid), 0) << args[0];
    EXPECT_EQ(err, "") << args[0];
  }
}

// The paths of `result`'s lines relative to `base`, sorted (files of one folder come in
// listing order).
std::vector<std::string> SortedRelative(const ChildResult& result, const std::string& base) {
  std::vector<std::string> paths;
  for (const std::string& line : Lines(result.out)) {
    EXPECT_TRUE(line.starts_with(base + "/")) << line;
    paths.push_back(line.substr(base.size() + 1));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Files with every attribute and sizes around the filter's limits:
//   empty.txt (0 bytes)  .hid (10, hidden)  ro.txt (1048576, read-only)
//   S/.hidro (1048575, hidden and read-only)  S/fifo (a FIFO: system, 0 bytes)
class QuarnFindFilterTest : public QuarnFindTest {
 protected:
  void SetUp() override {
    QuarnFindTest::SetUp();
    fs::remove_all(base_);
    WriteFile(base_ / "empty.txt", 0);
    WriteFile(base_ / ".hid", 10);
    WriteFile(base_ / "ro.txt", 1048576);
    WriteFile(base_ / "S" / ".hidro", 1048575);
    ASSERT_EQ(chmod(Path("ro.txt").c_str(), 0444), 0);
    ASSERT_EQ(chmod(Path("S/.hidro").c_str(), 0400), 0);
    ASSERT_EQ(mkfifo(Path("S/fifo").c_str(), 0644), 0);
  }
};

TEST_F(QuarnFindFilterTest, FiltersKeepFilesThatMeetEveryGivenCondition) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> expected;  // sorted, relative to the base folder
  };
  const Case cases[] = {
      {{}, {".hid", "S/.hidro", "S/fifo", "empty.txt", "ro.txt"}},
      {{"--hidden"}, {".hid", "S/.hidro"}},
      {{"--readonly"}, {"S/.hidro", "ro.txt"}},
      {{"--hidden", "--readonly"}, {"S/.hidro"}},
      {{"--system"}, {"S/fifo"}},
      {{"--system", "--hidden"}, {}},
      {{"--size", ">=1Mb"}, {"ro.txt"}},
      {{"--size=>=1048575byte"}, {"S/.hidro", "ro.txt"}},
      {{"--size", "<=0byte"}, {"S/fifo", "empty.txt"}},
      {{"--size", ">=0byte"}, {".hid", "S/.hidro", "S/fifo", "empty.txt", "ro.txt"}},
      {{"--size", ">=1e1byte"}, {".hid", "S/.hidro", "ro.txt"}},
      {{"--size", "<=+0.0009765625Mb"}, {".hid", "S/fifo", "empty.txt"}},  // 1024 bytes
      {{"--size", ">=0.0009765625Gb"}, {"ro.txt"}},                        // 1 Mb
      {{"--size", ">=1.5Gb"}, {}},
      {{"--size", "<=.5Gb", "--hidden"}, {".hid", "S/.hidro"}},
      // Each --size narrows the list: two make a range, both must hold.
      {{"--size", ">=10byte", "--size", "<=1048575byte"}, {".hid", "S/.hidro"}},
      {{"--size", "<=1048575byte", "--size", ">=10byte", "--hidden"}, {".hid", "S/.hidro"}},
      {{"--size", ">=1Mb", "--size", "<=0byte"}, {}},
      {{"--size", "<=1Mb", "--size", "<=10byte"}, {".hid", "S/fifo", "empty.txt"}},
      {{"--size", ">=1byte", "--size", "<=1Mb", "--size", ">=11byte"}, {"S/.hidro", "ro.txt"}},
      {{"--sort", "size", "--size", ">=10byte", "--size", "<=1048575byte"}, {".hid", "S/.hidro"}},
  };
  for (const Case& c : cases) {
    // Options come before or after the positional arguments alike.
    std::vector<std::string> before = c.options;
    before.push_back(Base());
    std::vector<std::string> after = {Base(), "*"};
    after.insert(after.end(), c.options.begin(), c.options.end());
    for (const std::vector<std::string>& args : {before, after}) {
      const ChildResult result = RunFind(args);
      SCOPED_TRACE(testing::Message() << testing::PrintToString(args) << "\n" << result.err);
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(SortedRelative(result, Base()), c.expected);
    }
  }
}

TEST_F(QuarnFindFilterTest, FilteredRowsAreNumberedWithoutGaps) {
  const ChildResult result = RunFind({Base(), "--rows", "--readonly"});
  EXPECT_EQ(result.exitCode, 0);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(std::to_string(i + 1) + "\t")) << lines[i];
    names.push_back(lines[i].substr(2, lines[i].find('\t', 2) - 2));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidro", "ro.txt"}));
}

TEST_F(QuarnFindTest, OptionsEndAtDoubleDashAndALoneDashIsPositional) {
  WriteFile(root_ / "-" / "d.jpg");
  WriteFile(root_ / "--hidden" / ".h.jpg");
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-", "*.jpg"}, "-/d.jpg\n"},
      {{"--", "--hidden", "*.jpg"}, "--hidden/.h.jpg\n"},
      {{"--", "-", "--hidden"}, ""},  // "--hidden" is the mask
      {{"-", "-n", "*.jpg"}, "-/d.jpg\n"},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunFind(c.args, root_.string());
    EXPECT_EQ(result.exitCode, 0) << testing::PrintToString(c.args) << result.err;
    EXPECT_EQ(result.out, c.out) << testing::PrintToString(c.args);
  }
}

// The standard tree of sort keys in "base" (StandardTree::kSortKeys): one file per folder, so
// the walk order is known; every sort key differs:
//   A.jpg (1000 bytes, day 1)  S/b.txt (20, day 3)  S/T/c.png (1048576, day 2)
//   S/T/U/.d (999, hidden, day 0)
class QuarnFindSortTest : public QuarnFindTest {
 protected:
  void SetUp() override {
    root_ = temp_.Path();
    base_ = MakeStandardTree(temp_, StandardTree::kSortKeys);
  }
};

TEST_F(QuarnFindSortTest, SortsPathsByAnyColumnInEitherDirection) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> expected;  // relative to the base folder, in output order
  };
  const std::vector<std::string> walk = {"A.jpg", "S/b.txt", "S/T/c.png", "S/T/U/.d"};
  const std::vector<std::string> byName = {"S/T/U/.d", "A.jpg", "S/b.txt", "S/T/c.png"};
  const std::vector<std::string> bySize = {"S/b.txt", "S/T/U/.d", "A.jpg", "S/T/c.png"};
  const std::vector<std::string> byTime = {"S/T/U/.d", "A.jpg", "S/T/c.png", "S/b.txt"};
  const std::vector<std::string> byExt = {"S/T/U/.d", "A.jpg", "S/T/c.png", "S/b.txt"};
  auto reversed = [](std::vector<std::string> paths) {
    std::reverse(paths.begin(), paths.end());
    return paths;
  };
  const Case cases[] = {
      {{"--sort", "file"}, byName},
      {{"--sort=1"}, byName},
      {{"--sort", "1", "--desc"}, reversed(byName)},
      {{"--sort", "folder"}, walk},  // a folder sorts before the folders inside it
      {{"--desc", "--sort=2"}, reversed(walk)},
      {{"--sort", "size"}, bySize},  // 999 before 1 000 through the alignment blanks
      {{"--sort", "3", "--desc"}, reversed(bySize)},
      {{"--sort", "modified"}, byTime},
      {{"--sort", "5", "--desc"}, reversed(byTime)},
      {{"--sort", "ext"}, byExt},
      {{"--sort", "6", "--desc"}, reversed(byExt)},
      {{"--sort", "attr", "--desc", "--size", "<=1000byte"}, {"S/T/U/.d", "S/b.txt", "A.jpg"}},
      {{"--sort", "size", "--desc", "--size", "<=1000byte"}, {"A.jpg", "S/T/U/.d", "S/b.txt"}},
      {{"--sort", "7", "--hidden"}, {"S/T/U/.d"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {Base()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ChildResult result = RunFind(args);
    SCOPED_TRACE(testing::PrintToString(c.options) + "\n" + result.err);
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> expected;
    for (const std::string& relative : c.expected) expected.push_back(Path(relative));
    EXPECT_EQ(Lines(result.out), expected);
  }
}

TEST_F(QuarnFindSortTest, SortedRowsAreRenumberedAndShowSizesWithoutAlignment) {
  const ChildResult result = RunFind({"--rows", "--sort", "size", "--desc", Base()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  const std::string folder = Base() + "/";
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{
                "1\tc.png\t" + folder + "S/T/\t1 048 576\t1.000\t2020.01.05 03:04:06\t.png\t",
                "2\tA.jpg\t" + folder + "\t1 000\t0.001\t2020.01.04 03:04:06\t.jpg\t",
                "3\t.d\t" + folder + "S/T/U/\t999\t0.001\t2020.01.03 03:04:06\t.d\tHidden ",
                "4\tb.txt\t" + folder + "S/\t20\t0.000\t2020.01.06 03:04:06\t.txt\t",
            }));
  // With -0 each row ends with NUL.
  const ChildResult nul = RunFind({"--rows", "-0", "--sort", "size", "--hidden", Base()});
  EXPECT_EQ(nul.out, "1\t.d\t" + folder + "S/T/U/\t999\t0.001\t2020.01.03 03:04:06\t.d\tHidden " +
                         std::string(1, '\0'));
}

// The rows and the sorted paths in full, against tests/cli/golden/sorted_rows.txt: every column
// in both directions, with and without a filter (the base folder written as BASE).
TEST_F(QuarnFindSortTest, LongOutputsMatchTheirGoldenFile) {
  const std::vector<std::vector<std::string>> runs = {
      {"--rows"},
      {"--rows", "--sort", "file"},
      {"--rows", "--sort", "folder", "--desc"},
      {"--rows", "--sort", "size"},
      {"--rows", "--sort", "size", "--desc"},
      {"--rows", "--sort", "modified"},
      {"--rows", "--sort", "modified", "--desc"},
      {"--rows", "--sort", "ext"},
      {"--rows", "--sort", "attr", "--desc"},
      {"--rows", "--sort", "name", "--size", "<=1000byte"},
      {"--sort", "size", "--desc"},
      {"--sort", "time", "--hidden"},
  };
  std::string all;
  for (const std::vector<std::string>& options : runs) {
    std::vector<std::string> args = options;
    args.push_back(Base());
    const ChildResult result = RunFind(args);
    EXPECT_EQ(result.exitCode, 0) << testing::PrintToString(options) << result.err;
    std::string out = result.out;
    for (std::size_t at; (at = out.find(Base())) != std::string::npos;) {
      out.replace(at, Base().size(), "BASE");
    }
    all += "== quarn-find";
    for (const std::string& option : options) all += " " + option;
    all += " BASE\n" + out;
  }
  ExpectMatchesGoldenFile(all, QUARN_GOLDEN_DIR "/sorted_rows.txt");
}

TEST_F(QuarnFindSortTest, DescWithoutSortChangesNothing) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--rows"}}) {
    std::vector<std::string> args = options;
    args.push_back(Base());
    const ChildResult plain = RunFind(args);
    args.push_back("--desc");
    const ChildResult desc = RunFind(args);
    EXPECT_EQ(desc.exitCode, 0);
    EXPECT_EQ(desc.out, plain.out);
    EXPECT_EQ(Lines(plain.out).size(), 4u);
  }
}

// ---------------------------------------------------------------------------------------------
// Threads and walk errors.

TEST_F(QuarnFindTest, AnyThreadCountPrintsTheSameBytes) {
  // Enough folders for the workers to share the walk.
  for (int folder = 0; folder < 30; ++folder) {
    for (int file = 0; file < 5; ++file) {
      WriteFile(base_ / ("F" + std::to_string(folder)) / ("sub" + std::to_string(file % 2)) /
                    ("f" + std::to_string(file) + ".jpg"),
                static_cast<std::size_t>(folder * 10 + file));
    }
  }
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-0"},
        std::vector<std::string>{"--rows"}, std::vector<std::string>{"--size", "<=100byte"},
        std::vector<std::string>{"--sort", "size", "--rows"}}) {
    std::vector<std::string> args = options;
    args.push_back(Base());
    std::vector<std::string> oneThread = {"-j", "1"};
    oneThread.insert(oneThread.end(), args.begin(), args.end());
    const ChildResult expected = RunFind(oneThread);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    ASSERT_GT(expected.out.size(), 150u * 10);
    for (const std::vector<std::string>& threads :
         {std::vector<std::string>{"-j", "2"}, std::vector<std::string>{"-j3"},
          std::vector<std::string>{"--threads=8"}, std::vector<std::string>{"--threads", "5"},
          std::vector<std::string>{}}) {
      std::vector<std::string> run = threads;
      run.insert(run.end(), args.begin(), args.end());
      const ChildResult result = RunFind(run);
      EXPECT_EQ(result.exitCode, 0) << testing::PrintToString(run);
      EXPECT_EQ(result.out, expected.out) << testing::PrintToString(run);
    }
  }
  for (const char* count : {"0", "x", "", "257", "2x", "-1", "99999999999"}) {
    const ChildResult result = RunFind({"--threads", count, Base()});
    EXPECT_EQ(result.exitCode, 2) << count;
    EXPECT_NE(result.err.find("invalid thread count"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << count;
  }
}

TEST_F(QuarnFindTest, UnderAnAddressSpaceLimitTheWalkersFitAndAllIsFound) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's shadow memory outgrows the limit";
  // Many walkers with a thread stack and heap each would need far more than 120 MB.
  for (int folder = 0; folder < 2000; ++folder) {
    WriteFile(base_ / ("F" + std::to_string(folder)) / "sub" / "f.jpg");
  }
  const ChildResult expected = RunFind({"-j", "1", Base()});
  ASSERT_EQ(expected.exitCode, 0);
  const ChildResult limited = RunPiped([&](int outFd, int errFd) {
    return SpawnInAddressSpace({"-j", "64", Base()}, rlim_t{120} << 20, outFd, errFd);
  });
  EXPECT_EQ(limited.exitCode, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(limited.out, expected.out);
}

TEST_F(QuarnFindTest, ALinkLadderIsBoundedAndTheRoutesLeftOutAreReportedWithStatusZero) {
  // L0 .. L22, each holding a file and two links to the next: 2^k routes to Lk.
  const fs::path ladder = root_ / "ladder";
  constexpr int kLevels = 22;
  for (int k = 0; k <= kLevels; ++k) WriteFile(ladder / ("L" + std::to_string(k)) / "f");
  for (int k = 0; k < kLevels; ++k) {
    for (const char* name : {"a", "b"}) {
      fs::create_directory_symlink("../L" + std::to_string(k + 1),
                                   ladder / ("L" + std::to_string(k)) / name);
    }
  }
  const ChildResult oneThread = RunFind({"-j", "1", ladder.string()});
  EXPECT_EQ(oneThread.exitCode, 0) << oneThread.err;
  EXPECT_LT(Lines(oneThread.out).size(), 10000u);
  EXPECT_TRUE(oneThread.err.starts_with("quarn-find: ")) << oneThread.err;
  EXPECT_NE(oneThread.err.find(" link routes not followed"), std::string::npos) << oneThread.err;
  EXPECT_EQ(Lines(oneThread.err).size(), 1u) << oneThread.err;
  const ChildResult parallel = RunFind({"-j", "4", ladder.string()});
  EXPECT_EQ(parallel.exitCode, 0);
  EXPECT_EQ(parallel.out, oneThread.out);
  EXPECT_EQ(parallel.err, oneThread.err);
}

TEST_F(QuarnFindTest, FoldersThatCannotBeOpenedAreReportedAndTheSearchGoesOnWithStatusOne) {
  // S1 can't be opened; S2 can be listed but its subfolder Deep can't be entered.
  WriteFile(base_ / "S2/Deep/w.jpg");
  WriteFile(base_ / "S2/v.jpg");
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(base_.c_str(), 0755), 0);
  ASSERT_EQ(chmod(Path("S1").c_str(), 0), 0);
  ASSERT_EQ(chmod(Path("S2").c_str(), 0744), 0);
  auto run = [&](const std::vector<std::string>& args) {
    return RunPiped([&](int outFd, int errFd) {
      return geteuid() == 0 ? SpawnAsNobody(args, outFd, errFd) : Spawn(args, "", outFd, errFd);
    });
  };
  const std::string denied = "quarn-find: " + Path("S1") + ": Permission denied\n" +
                             "quarn-find: " + Path("S2/Deep") + ": Permission denied\n";
  for (const char* threads : {"1", "2"}) {
    const ChildResult paths = run({"-j", threads, Base(), "*.jpg"});
    if (paths.exitCode == 126 || paths.exitCode == 127) {
      GTEST_SKIP() << "quarn-find cannot be started as user " << kNobodyUser;
    }
    if (paths.err.empty()) GTEST_SKIP() << "folder permissions do not apply to this user";
    // S1 comes before or after S2 as the file system lists them; each is reported once.
    std::vector<std::string> messages = Lines(paths.err);
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, Lines(denied)) << threads;
    EXPECT_EQ(paths.exitCode, 1) << threads;
    EXPECT_EQ(Lines(paths.out), (std::vector<std::string>{Path("a.jpg"), Path("S2/v.jpg")}))
        << threads;
    for (const char* mode : {"--rows", "--sort"}) {
      std::vector<std::string> args = {"-j", threads, mode};
      if (std::string(mode) == "--sort") args.push_back("file");
      args.push_back(Base());
      args.push_back("*.jpg");
      const ChildResult result = run(args);
      EXPECT_EQ(result.exitCode, 1) << mode;
      EXPECT_EQ(result.err.size(), denied.size()) << mode << result.err;
      EXPECT_EQ(Lines(result.out).size(), 2u) << mode;
    }
  }
}

}  // namespace
}  // namespace quarn
