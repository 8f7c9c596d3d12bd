// quarn-find: runs the file search from the command line and prints the found files, one
// path a line in walk order, or the cells of their result rows.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "results/row_texts.h"
#include "search/mask_list.h"
#include "search/walk.h"
#include "shell/locale_separators.h"
#include "shell/posix_folder_source.h"

namespace quarn {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteError = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsageLine = "Usage: quarn-find [OPTION]... [BASE [MASKS]]\n";

constexpr std::string_view kHelpText =
    "Lists the files under the folder BASE whose names match MASKS, in the order the\n"
    "folders are walked: the files of a folder first, then its subfolders one by one.\n"
    "\n"
    "BASE     the folder to search; missing or empty: the current directory, and the\n"
    "         paths are printed relative to it.\n"
    "MASKS    file name masks separated by ';' or blanks, e.g. '*.jpg; *.png'.\n"
    "         '*' matches any run of characters, '?' one byte, '[a-c]' one byte of a set,\n"
    "         '[!a-c]' one byte outside it; letters a-z match either case. Missing or\n"
    "         empty: every file.\n"
    "Leading and trailing blanks and control characters of BASE and MASKS are ignored.\n"
    "\n"
    "Options (before BASE and MASKS):\n"
    "  -n, --no-subfolders  search BASE itself only, not its subfolders\n"
    "  -0, --print0         end each path (or row) with a NUL byte instead of a newline\n"
    "      --rows           print one row per file instead of its path: number, name,\n"
    "                       folder, size in bytes, size in Mb, modification time,\n"
    "                       extension and attributes, separated by tabs\n"
    "      --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "      --               end the options (for a BASE that begins with '-')\n"
    "\n"
    "Exit status: 0 when the search ran (also when nothing was found), 1 when the output\n"
    "could not be written, 2 for a wrong option or an invalid mask.\n";

constexpr std::string_view kVersionText = "quarn-find " QUARN_VERSION "\n";

// Writes all of `data` to `fd`, retrying short writes and interrupts. A reader that has gone
// away (EPIPE) ends the program quietly with success: the output was simply not wanted.
void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) _exit(kExitOk);
      const std::string message =
          std::string("quarn-find: write error: ") + std::strerror(errno) + "\n";
      (void)!write(STDERR_FILENO, message.data(), message.size());
      _exit(kExitWriteError);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A large output buffer over a file descriptor, written with write(2) when full. On a terminal
// each record is written as soon as it ends, so a person watching sees the files as they come.
class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd), buffer_(kCapacity), flushEachRecord_(isatty(fd)) {}
  ~OutputBuffer() { Flush(); }

  void Append(std::string_view text) {
    if (text.size() > kCapacity - used_) {
      Flush();
      if (text.size() >= kCapacity) {
        WriteAll(fd_, text);
        return;
      }
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  void Append(char c) {
    if (used_ == kCapacity) Flush();
    buffer_[used_++] = c;
  }

  // Ends a path or row with `terminator`.
  void EndRecord(char terminator) {
    Append(terminator);
    if (flushEachRecord_) Flush();
  }

  void Flush() {
    WriteAll(fd_, std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kCapacity = 256 * 1024;
  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool flushEachRecord_;
};

// What the command line asks for.
struct Request {
  bool recurse = true;
  bool rows = false;
  char terminator = '\n';
  std::string baseFolder;
  std::string maskListText;
};

enum class OptionAction { kNoSubfolders, kPrint0, kRows, kHelp, kVersion };

struct OptionSpec {
  char shortName;  // 0: long form only
  std::string_view longName;
  OptionAction action;
};

constexpr OptionSpec kOptions[] = {
    {'n', "--no-subfolders", OptionAction::kNoSubfolders},
    {'0', "--print0", OptionAction::kPrint0},
    {0, "--rows", OptionAction::kRows},
    {0, "--help", OptionAction::kHelp},
    {0, "--version", OptionAction::kVersion},
};

// Removes every leading and trailing character with a code from 0 to 32; inner ones stay.
std::string Trim(std::string_view text) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

[[noreturn]] void ExitWithUsageError(std::string_view problem) {
  std::string message = "quarn-find: ";
  message += problem;
  message += "\n";
  message += kUsageLine;
  message += "Try 'quarn-find --help' for more information.\n";
  WriteAll(STDERR_FILENO, message);
  std::exit(kExitUsage);
}

[[noreturn]] void ExitWithText(std::string_view text) {
  WriteAll(STDOUT_FILENO, text);
  std::exit(kExitOk);
}

void ApplyOption(OptionAction action, Request& request) {
  switch (action) {
    case OptionAction::kNoSubfolders:
      request.recurse = false;
      break;
    case OptionAction::kPrint0:
      request.terminator = '\0';
      break;
    case OptionAction::kRows:
      request.rows = true;
      break;
    case OptionAction::kHelp:
      WriteAll(STDOUT_FILENO, kUsageLine);
      ExitWithText(kHelpText);
    case OptionAction::kVersion:
      ExitWithText(kVersionText);
  }
}

const OptionSpec* FindLongOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.longName == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* FindShortOption(char name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.shortName != 0 && spec.shortName == name) return &spec;
  }
  return nullptr;
}

// Reads the options (which come first; "--" ends them) and up to two positional arguments.
// A lone "-" is a positional argument. Short options may be bundled, as in "-n0".
Request ParseCommandLine(int argc, char** argv) {
  Request request;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      optionsEnded = true;
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      const OptionSpec* spec = FindLongOption(arg);
      if (spec == nullptr) ExitWithUsageError("unknown option '" + std::string(arg) + "'");
      ApplyOption(spec->action, request);
    } else {
      for (char name : arg.substr(1)) {
        const OptionSpec* spec = FindShortOption(name);
        if (spec == nullptr) ExitWithUsageError(std::string("unknown option '-") + name + "'");
        ApplyOption(spec->action, request);
      }
    }
  }
  if (positional.size() > 2) {
    ExitWithUsageError("too many arguments (at most BASE and MASKS)");
  }
  if (positional.size() > 0) request.baseFolder = Trim(positional[0]);
  if (positional.size() > 1) request.maskListText = Trim(positional[1]);
  return request;
}

// Prints the path of every found file as the walk reaches it.
void PrintPaths(PosixFolderSource& source, const Request& request, const MaskList& masks,
                OutputBuffer& out) {
  SearchFolder(source, request.baseFolder, masks, request.recurse, [&](const FoundFile& found) {
    out.Append(found.path);
    out.EndRecord(request.terminator);
  });
}

// Prints the eight cell texts of every found file's row, tab-separated, numbered in walk
// order. The file is read relative to its open folder, so no path is resolved again.
void PrintRows(PosixFolderSource& source, const Request& request, const MaskList& masks,
               OutputBuffer& out) {
  std::setlocale(LC_ALL, "");
  const LocaleSeparators locale = ReadLocaleSeparators();
  const Separators separators = locale.View();
  int rowNumber = 0;
  SearchFolder(source, request.baseFolder, masks, request.recurse, [&](const FoundFile& found) {
    const FileFacts facts = source.FactsAt(found.folder, found.name);
    const RowFacts rowFacts = MakeRowFacts(found.name, facts, separators);
    const auto cells = MakeRowCells(++rowNumber, FolderOf(found), found.name, rowFacts, separators);
    for (int column = 0; column < kResultColumnCount; ++column) {
      if (column > 0) out.Append('\t');
      out.Append(cells[column]);
    }
    out.EndRecord(request.terminator);
  });
}

int Run(int argc, char** argv) {
  // A closed pipe shows up as EPIPE from write(), handled in WriteAll.
  signal(SIGPIPE, SIG_IGN);
  const Request request = ParseCommandLine(argc, argv);

  MaskList masks;
  try {
    masks = ParseMaskList(request.maskListText);
  } catch (const MaskError& error) {
    WriteAll(STDERR_FILENO, std::string(error.what()) + "\n");
    return kExitUsage;
  }

  PosixFolderSource source;
  OutputBuffer out(STDOUT_FILENO);
  if (request.rows) {
    PrintRows(source, request, masks, out);
  } else {
    PrintPaths(source, request, masks, out);
  }
  out.Flush();
  return kExitOk;
}

}  // namespace
}  // namespace quarn

int main(int argc, char** argv) {
  return quarn::Run(argc, argv);
}
