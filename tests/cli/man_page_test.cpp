// The manual page of quarn-find: it formats without warnings and names every option that
// `quarn-find --help` lists, and no long option that the help does not know.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

extern char** environ;

namespace quarn {
namespace {

struct ProgramRun {
  bool started = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `args` (the program looked up in PATH) with stdout and stderr in files of `folder`;
// `started` is false when the program cannot be started.
ProgramRun RunProgram(const std::vector<std::string>& args, const TempFolder& folder) {
  ProgramRun run;
  const std::string outPath = folder / "out";
  const std::string errPath = folder / "err";
  std::vector<std::string> texts = args;
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// The page's source with roff's minus signs ("\-") as the hyphens a user types.
std::string PageAsTyped() {
  std::string page = ReadWholeFile(QUARN_FIND_MAN_PAGE);
  std::string typed;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size() && page[i + 1] == '-') continue;
    typed += page[i];
  }
  return typed;
}

// The options of the help's option list: the words before each description, as in
// "  -n, --no-subfolders  search ..." or "      --size COND      keep ...".
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex optionLine(R"(^ +(-[^ ]*(, -[^ ]*)?)( [A-Z]+)?  )");
  const std::regex optionWord(R"(-[-A-Za-z0-9]*)");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, optionLine)) continue;
    const std::string names = match[1].str();
    for (auto word = std::sregex_iterator(names.begin(), names.end(), optionWord);
         word != std::sregex_iterator(); ++word) {
      options.insert(word->str());
    }
  }
  return options;
}

// Whether `option` stands in `text` as a word of its own ("--size" in "--size=>=1Mb", not
// "--sort" in "--sorted").
bool ContainsOption(const std::string& text, const std::string& option) {
  const std::regex word("(^|[^-A-Za-z0-9])" + option + "($|[^-A-Za-z0-9])");
  return std::regex_search(text, word);
}

TEST(ManPageTest, NamesEveryOptionOfTheHelpAndNoOther) {
  TempFolder temp;
  const ProgramRun help = RunProgram({QUARN_FIND_PATH, "--help"}, temp);
  ASSERT_EQ(help.exitCode, 0) << help.err;
  const std::set<std::string> helpOptions = HelpOptions(help.out);
  // The list is read as expected: a change of the help's layout must not empty it unseen.
  ASSERT_TRUE(helpOptions.contains("-n") && helpOptions.contains("--no-subfolders") &&
              helpOptions.contains("--size") && helpOptions.contains("--version"))
      << help.out;

  const std::string page = PageAsTyped();
  for (const std::string& option : helpOptions) {
    EXPECT_TRUE(ContainsOption(page, option)) << option << " is missing from the manual page";
  }
  const std::regex longOption(R"(--[a-z][-a-z0-9]*)");
  for (auto found = std::sregex_iterator(page.begin(), page.end(), longOption);
       found != std::sregex_iterator(); ++found) {
    EXPECT_TRUE(helpOptions.contains(found->str()))
        << found->str() << " in the manual page is not an option of --help";
  }
}

TEST(ManPageTest, FormatsWithoutWarnings) {
  TempFolder temp;
  const ProgramRun groff =
      RunProgram({"groff", "-man", "-Tutf8", "-ww", "-z", QUARN_FIND_MAN_PAGE}, temp);
  if (!groff.started) GTEST_SKIP() << "groff is not installed";
  EXPECT_EQ(groff.exitCode, 0);
  EXPECT_EQ(groff.err, "");

  // The page as man shows it has its name and every section a reader looks for.
  const ProgramRun text =
      RunProgram({"groff", "-man", "-Tascii", "-P-cbou", QUARN_FIND_MAN_PAGE}, temp);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  for (const char* heading :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"}) {
    EXPECT_TRUE(text.out.find(std::string("\n") + heading + "\n") != std::string::npos) << heading;
  }
  EXPECT_NE(text.out.find("quarn-find - list the files"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("bfs(1), find(1)"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace quarn
