// Reads quarn-find's arguments in process: every option, its values and every usage error.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/row_texts.h"

namespace quarn {
namespace {

std::variant<Request, UsageError> Parse(const std::vector<std::string>& args) {
  return ParseCommandLine(std::vector<std::string_view>(args.begin(), args.end()));
}

// The fields of a request that a case checks, written as one text so a table row stays short.
std::string Describe(const Request& r) {
  std::string text;
  text += r.action == CommandAction::kHelp      ? "help"
          : r.action == CommandAction::kVersion ? "version"
                                                : "search";
  text += r.recurse ? "" : " -n";
  text += r.rows ? " rows" : "";
  text += r.terminator == '\0' ? " nul" : "";
  text += r.filter.hidden ? " hidden" : "";
  text += r.filter.readOnly ? " readonly" : "";
  text += r.filter.system ? " system" : "";
  for (const SizeConditionText& size : r.sizeTexts) {
    text += size.comparison == SizeComparison::kAtLeast ? " >=" : " <=";
    text += "[" + size.number + "]";
    text += size.unit == SizeUnit::kByte ? "byte" : size.unit == SizeUnit::kMb ? "Mb" : "Gb";
  }
  text += r.filtered ? " filtered" : "";
  if (r.sortColumn != 0) text += " sort" + std::to_string(r.sortColumn);
  text += r.descending ? " desc" : "";
  text += " base[" + r.baseFolder + "] masks[" + r.maskListText + "]";
  return text;
}

TEST(CommandLineTest, ReadsOptionsAndArgumentsIntoARequest) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "search base[] masks[]"},
      {{"/b", "*.jpg"}, "search base[/b] masks[*.jpg]"},
      {{" \t/b\t \n", "\t *.jpg  z*\r\n "}, "search base[/b] masks[*.jpg  z*]"},
      {{"-n", "/b"}, "search -n base[/b] masks[]"},
      {{"--no-subfolders", "/b"}, "search -n base[/b] masks[]"},
      {{"-0n", "/b"}, "search -n nul base[/b] masks[]"},
      {{"--print0", "--rows"}, "search rows nul base[] masks[]"},
      {{"/b", "*", "--hidden", "--readonly"}, "search hidden readonly filtered base[/b] masks[*]"},
      {{"--system"}, "search system filtered base[] masks[]"},
      {{"--size", ">=1Mb"}, "search >=[1]Mb filtered base[] masks[]"},
      {{"--size=>=1048575byte"}, "search >=[1048575]byte filtered base[] masks[]"},
      {{"--size", "<=.5Gb"}, "search <=[.5]Gb filtered base[] masks[]"},
      {{"--size", ">=Gb"}, "search >=[]Gb filtered base[] masks[]"},  // the number is read later
      {{"--size", "<=1 5byte"}, "search <=[1 5]byte filtered base[] masks[]"},
      {{"--size", ">=1Mb", "--size", "<=0byte"},
       "search >=[1]Mb <=[0]byte filtered base[] masks[]"},
      {{"--sort", "file"}, "search sort1 base[] masks[]"},
      {{"--sort=2", "--desc"}, "search sort2 desc base[] masks[]"},
      {{"--sort", "size"}, "search sort3 base[] masks[]"},
      {{"--sort", "5"}, "search sort5 base[] masks[]"},
      {{"--sort", "ext"}, "search sort6 base[] masks[]"},
      {{"--sort", "attr"}, "search sort7 base[] masks[]"},
      // The columns' everyday names.
      {{"--sort", "name"}, "search sort1 base[] masks[]"},
      {{"--sort=dir"}, "search sort2 base[] masks[]"},
      {{"--sort", "time"}, "search sort5 base[] masks[]"},
      {{"--sort", "date"}, "search sort5 base[] masks[]"},
      {{"--sort", "extension"}, "search sort6 base[] masks[]"},
      {{"--sort", "attributes"}, "search sort7 base[] masks[]"},
      {{"--desc"}, "search desc base[] masks[]"},
      {{"-", "*.jpg"}, "search base[-] masks[*.jpg]"},
      {{"-", "-n", "*.jpg"}, "search -n base[-] masks[*.jpg]"},
      {{"--", "--hidden", "*.jpg"}, "search base[--hidden] masks[*.jpg]"},
      {{"--", "-", "--hidden"}, "search base[-] masks[--hidden]"},
      {{"-n", "--", "-dash"}, "search -n base[-dash] masks[]"},
      {{"-nj", "4", "/b"}, "search -n base[/b] masks[]"},
      {{"-j3", "-n", "/b", "*"}, "search -n base[/b] masks[*]"},
      {{"--help"}, "help base[] masks[]"},
      {{"-h"}, "help base[] masks[]"},
      {{"-nh", "/b"}, "help -n base[] masks[]"},
      {{"/b", "--version"}, "version base[] masks[]"},
      // --help and --version end the reading: what follows is not looked at.
      {{"--help", "--bogus", "a", "b", "c"}, "help base[] masks[]"},
      {{"a", "b", "c", "--version"}, "version base[] masks[]"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    ASSERT_TRUE(std::holds_alternative<Request>(parsed)) << std::get<UsageError>(parsed).problem;
    EXPECT_EQ(Describe(std::get<Request>(parsed)), c.expected);
  }
}

TEST(CommandLineTest, ThreadCountIsOneTo256AndOneForEachCoreByDefault) {
  struct Case {
    std::vector<std::string> args;
    int threads;
  };
  const Case cases[] = {
      {{}, 0},
      {{"-j", "2", "/b"}, 2},
      {{"-j3"}, 3},
      {{"-nj", "4"}, 4},
      {{"-j256", "-n"}, 256},
      {{"--threads=8"}, 8},
      {{"--threads", "5"}, 5},
      {{"-j1", "--threads=7"}, 7},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    ASSERT_TRUE(std::holds_alternative<Request>(parsed));
    EXPECT_EQ(std::get<Request>(parsed).threads, c.threads);
  }
  EXPECT_GE(DefaultThreads(), 1);
}

TEST(CommandLineTest, NamesTheProblemOfEveryUnusableCommandLine) {
  const std::string sizeHint =
      "': expected '>=' or '<=', a number and 'byte', 'Mb' or 'Gb', as in \">=1Mb\"";
  const std::string sortHint =
      "': expected 1, 2, 3, 5, 6, 7, file, folder, size, modified, ext or attr";
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  const Case cases[] = {
      {{"--bogus", "/b"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x", "/b"}, "unknown option '-x'"},
      {{"-nx"}, "unknown option '-x'"},
      {{"-dash", "*.jpg"}, "unknown option '-d'"},
      {{"-n", "--", "--rows", "/b", "*"}, "too many arguments (at most BASE and MASKS)"},
      {{"/b", "*", "extra"}, "too many arguments (at most BASE and MASKS)"},
      {{"--sort", "4", "/b"}, "invalid sort column '4" + sortHint},
      {{"--sort=0", "/b"}, "invalid sort column '0" + sortHint},
      {{"/b", "--sort", "names"}, "invalid sort column 'names" + sortHint},
      {{"--sort", "File"}, "invalid sort column 'File" + sortHint},
      {{"--sort=", "/b"}, "invalid sort column '" + sortHint},
      {{"/b", "--sort"}, "option '--sort' needs a value"},
      {{"--size"}, "option '--size' needs a value"},
      {{"--rows=yes", "/b"}, "option '--rows' takes no value"},
      {{"--help=1"}, "option '--help' takes no value"},
      {{"-j"}, "option '-j' needs a value"},
      {{"-n", "--threads"}, "option '--threads' needs a value"},
      {{"-j0"}, "invalid thread count '0': expected 1 to 256"},
      {{"-j", "257"}, "invalid thread count '257': expected 1 to 256"},
      {{"--threads=2x"}, "invalid thread count '2x': expected 1 to 256"},
      {{"--threads="}, "invalid thread count '': expected 1 to 256"},
      {{"-j", "99999999999999999999"},
       "invalid thread count '99999999999999999999': expected 1 to 256"},
      {{"--size", "=1Mb"}, "invalid size condition '=1Mb" + sizeHint},
      {{"--size", ">1Mb"}, "invalid size condition '>1Mb" + sizeHint},
      {{"--size", ">=1"}, "invalid size condition '>=1" + sizeHint},
      {{"--size", ">=1kb"}, "invalid size condition '>=1kb" + sizeHint},
      {{"--size", "1Mb"}, "invalid size condition '1Mb" + sizeHint},
      {{"--size", ">=1mb"}, "invalid size condition '>=1mb" + sizeHint},
      {{"--size="}, "invalid size condition '" + sizeHint},
      // An error before --help wins; one after it is not reached.
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    const auto parsed = Parse(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).problem, c.problem);
  }
}

TEST(CommandLineTest, BaseThatLooksLikeAMaskGetsAHint) {
  const std::string pdf = "quarn-find: did you mean: quarn-find . \"*.pdf\"?\n";
  struct Case {
    std::vector<std::string> args;
    std::string hint;
  };
  const Case cases[] = {
      {{"*.pdf"}, pdf},
      {{"--rows", " *.pdf "}, pdf},
      {{"report-??.txt"}, "quarn-find: did you mean: quarn-find . \"report-??.txt\"?\n"},
      {{"*.pdf", "*.doc"}, ""},  // MASKS given: BASE is meant as a folder
      {{"docs/*.pdf"}, ""},      // a path, not a name
      {{"[ab].pdf"}, ""},
      {{"docs"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto parsed = Parse(c.args);
    ASSERT_TRUE(std::holds_alternative<Request>(parsed));
    EXPECT_EQ(MaskLikeBaseHint(std::get<Request>(parsed)), c.hint);
  }
}

TEST(CommandLineTest, UsageErrorTextPointsAtHelp) {
  EXPECT_EQ(UsageErrorText({"unknown option '-x'"}),
            "quarn-find: unknown option '-x'\n"
            "Usage: quarn-find [OPTION]... [BASE [MASKS]]\n"
            "Try \"quarn-find --help\" for more information.\n");
  const std::string help = HelpText();
  EXPECT_TRUE(help.starts_with("Usage: quarn-find [OPTION]... [BASE [MASKS]]\n"));
  for (const char* option :
       {"--no-subfolders", "--print0", "--rows", "--hidden", "--readonly", "--system", "--size",
        "--sort", "--desc", "--threads", "--help", "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(VersionText(), "quarn-find 1.0\n");
}

}  // namespace
}  // namespace quarn
