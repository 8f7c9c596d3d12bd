// quarn-find: runs the file search from the command line and prints the found files, one
// path a line in walk order, or the cells of their result rows; optionally only the files
// with given attributes or sizes, and sorted by a column of the result table.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "results/column_fitting.h"
#include "results/column_sort.h"
#include "results/csv_export.h"
#include "results/result_filter.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "results/string_grid.h"
#include "search/mask_list.h"
#include "search/walk.h"
#include "shell/locale_separators.h"
#include "shell/sources.h"

namespace quarn {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteError = 1;
constexpr int kExitBaseUnusable = 1;
constexpr int kExitWalkError = 1;
constexpr int kExitUsage = 2;

// The most walk workers -j/--threads takes.
constexpr int kMostThreads = 256;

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
    "Options (anywhere before '--'; a long option's value follows as the next word or\n"
    "after '=', as in '--size=>=1Mb'):\n"
    "  -n, --no-subfolders  search BASE itself only, not its subfolders\n"
    "  -0, --print0         end each path (or row) with a NUL byte instead of a newline\n"
    "      --rows           print one row per file instead of its path: number, name,\n"
    "                       folder, size in bytes, size in Mb, modification time,\n"
    "                       extension and attributes, separated by tabs\n"
    "      --hidden         keep only hidden files (names beginning with '.')\n"
    "      --readonly       keep only files without any write permission\n"
    "      --system         keep only special files (devices, FIFOs, sockets)\n"
    "      --size COND      keep only files whose size meets COND: '>=' or '<=', a number\n"
    "                       and a unit 'byte', 'Mb' (2^20 bytes) or 'Gb' (2^30 bytes),\n"
    "                       e.g. '>=1Mb', '<=0byte', '>=1.5Gb'; the number is written\n"
    "                       with the locale's decimal separator; given twice, both\n"
    "                       must hold (a range: --size '>=1Mb' --size '<=2Mb')\n"
    "      --sort COLUMN    sort by a column of the rows, ascending: 1 or file, 2 or\n"
    "                       folder, 3 or size, 5 or modified, 6 or ext, 7 or attr;\n"
    "                       texts compare byte by byte, ASCII letters without case\n"
    "      --desc           with --sort: sort descending\n"
    "  -j, --threads N      walk with N threads (1 to 256; default: one for each core);\n"
    "                       the output is the same whatever N\n"
    "      --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "      --               end the options (for a BASE that begins with '-')\n"
    "\n"
    "The attribute options and every size option each narrow the list; the rows kept\n"
    "are numbered 1, 2, 3 ... The filter is applied before the sort.\n"
    "\n"
    "A folder below BASE that cannot be opened or read is reported on stderr, as in\n"
    "'quarn-find: PATH: Permission denied'; the search goes on without it.\n"
    "\n"
    "Exit status: 0 when the search ran (also when nothing was found), 1 when BASE does\n"
    "not exist, is not a folder or cannot be opened, when a folder below it could not be\n"
    "opened or read, or when the output could not be written, 2 for a wrong option, an\n"
    "invalid mask, size condition or thread count.\n";

constexpr std::string_view kVersionText = "quarn-find " QUARN_VERSION "\n";

// Waits until `fd` takes output again (a non-blocking descriptor whose reader is behind).
// False when it cannot be waited for.
bool WaitUntilWritable(int fd) {
  pollfd target{fd, POLLOUT, 0};
  while (poll(&target, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Writes all of `data` to `fd`, retrying short writes and interrupts and waiting while a
// non-blocking descriptor is full. Returns 0, or the errno of the write that failed.
int WriteFully(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if ((error == EAGAIN || error == EWOULDBLOCK) && WaitUntilWritable(fd)) continue;
      return error;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Writes a message to stderr. Whether it arrives never changes the exit status, so a failed
// write is left alone.
void WriteMessage(std::string_view message) {
  (void)WriteFully(STDERR_FILENO, message);
}

// Writes all of `data` to stdout's `fd`. A reader that has gone away (EPIPE) ends the program
// quietly with success: the output was simply not wanted. Any other error ends it with 1.
void WriteAll(int fd, std::string_view data) {
  const int error = WriteFully(fd, data);
  if (error == 0) return;
  if (error == EPIPE) _exit(kExitOk);
  WriteMessage(std::string("quarn-find: write error: ") + std::strerror(error) + "\n");
  _exit(kExitWriteError);
}

// A large output buffer over a file descriptor, written with write(2) when full. On a terminal
// each record is written as soon as it ends, so a person watching sees the files as they come.
class OutputBuffer {
 public:
  explicit OutputBuffer(int fd) : fd_(fd), buffer_(kCapacity), flushEachRecord_(isatty(fd)) {}
  ~OutputBuffer() { Flush(); }

  void Append(std::string_view text) {
    if (text.empty()) return;  // an empty view may have no data at all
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

// One walk worker for each core the machine has.
int DefaultThreads() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// What the command line asks for.
struct Request {
  bool recurse = true;
  bool rows = false;
  char terminator = '\n';
  std::string baseFolder;
  std::string maskListText;
  FilterConditions filter;  // the attribute options (each --size is one of `sizes`)
  bool filtered = false;    // an attribute or size option was given
  // One condition for each --size, all of which must hold; their values are set from
  // `sizeTexts` (the numbers as typed) once the locale is read.
  std::vector<FilterConditions> sizes;
  std::vector<std::string> sizeTexts;
  int sortColumn = 0;  // 0: no --sort
  bool descending = false;
  int threads = DefaultThreads();  // walk workers
};

enum class OptionAction {
  kNoSubfolders,
  kPrint0,
  kRows,
  kHidden,
  kReadOnly,
  kSystem,
  kSize,
  kSort,
  kDesc,
  kThreads,
  kHelp,
  kVersion
};

struct OptionSpec {
  char shortName;  // 0: long form only
  std::string_view longName;
  OptionAction action;
  bool takesValue = false;
};

constexpr OptionSpec kOptions[] = {
    {'n', "--no-subfolders", OptionAction::kNoSubfolders},
    {'0', "--print0", OptionAction::kPrint0},
    {0, "--rows", OptionAction::kRows},
    {0, "--hidden", OptionAction::kHidden},
    {0, "--readonly", OptionAction::kReadOnly},
    {0, "--system", OptionAction::kSystem},
    {0, "--size", OptionAction::kSize, true},
    {0, "--sort", OptionAction::kSort, true},
    {0, "--desc", OptionAction::kDesc},
    {'j', "--threads", OptionAction::kThreads, true},
    {0, "--help", OptionAction::kHelp},
    {0, "--version", OptionAction::kVersion},
};

// The comparisons and units a --size condition begins and ends with.
struct ComparisonName {
  std::string_view text;
  SizeComparison comparison;
};
constexpr ComparisonName kComparisons[] = {
    {">=", SizeComparison::kAtLeast},
    {"<=", SizeComparison::kAtMost},
};

struct UnitName {
  std::string_view text;
  SizeUnit unit;
};
constexpr UnitName kUnits[] = {
    {"byte", SizeUnit::kByte},
    {"Mb", SizeUnit::kMb},
    {"Gb", SizeUnit::kGb},
};

// The values of --sort and the columns they name.
struct SortColumnName {
  std::string_view number;
  std::string_view name;
  int column;
};
constexpr SortColumnName kSortColumns[] = {
    {"1", "file", kColFile},         {"2", "folder", kColFolder}, {"3", "size", kColSizeBytes},
    {"5", "modified", kColModified}, {"6", "ext", kColExtension}, {"7", "attr", kColAttributes},
};

[[noreturn]] void ExitWithUsageError(std::string_view problem) {
  std::string message = "quarn-find: ";
  message += problem;
  message += "\n";
  message += kUsageLine;
  message += "Try 'quarn-find --help' for more information.\n";
  WriteMessage(message);
  std::exit(kExitUsage);
}

[[noreturn]] void ExitWithText(std::string_view text) {
  WriteAll(STDOUT_FILENO, text);
  std::exit(kExitOk);
}

// Reads a --size condition: comparison, number, unit. The number stays text until the
// locale's decimal separator is known.
void ParseSizeCondition(std::string_view condition, Request& request) {
  const ComparisonName* comparison = nullptr;
  for (const ComparisonName& candidate : kComparisons) {
    if (condition.starts_with(candidate.text)) comparison = &candidate;
  }
  const UnitName* unit = nullptr;
  for (const UnitName& candidate : kUnits) {
    if (condition.ends_with(candidate.text)) unit = &candidate;
  }
  if (comparison == nullptr || unit == nullptr) {
    ExitWithUsageError("invalid size condition '" + std::string(condition) +
                       "': expected '>=' or '<=', a number and 'byte', 'Mb' or 'Gb', as in "
                       "'>=1Mb'");
  }
  FilterConditions size;
  size.size = true;
  size.comparison = comparison->comparison;
  size.unit = unit->unit;
  request.sizes.push_back(size);
  request.sizeTexts.emplace_back(condition.substr(
      comparison->text.size(), condition.size() - comparison->text.size() - unit->text.size()));
  request.filtered = true;
}

int ParseSortColumn(std::string_view value) {
  for (const SortColumnName& candidate : kSortColumns) {
    if (value == candidate.number || value == candidate.name) return candidate.column;
  }
  ExitWithUsageError("invalid sort column '" + std::string(value) +
                     "': expected 1, 2, 3, 5, 6, 7, file, folder, size, modified, ext or attr");
}

// The value of -j/--threads: a whole number from 1 to kMostThreads.
int ParseThreadCount(std::string_view value) {
  int count = 0;
  for (char c : value) {
    if (c < '0' || c > '9' || count > kMostThreads) {
      count = 0;
      break;
    }
    count = count * 10 + (c - '0');
  }
  if (count < 1 || count > kMostThreads) {
    ExitWithUsageError("invalid thread count '" + std::string(value) + "': expected 1 to " +
                       std::to_string(kMostThreads));
  }
  return count;
}

void ApplyOption(OptionAction action, std::string_view value, Request& request) {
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
    case OptionAction::kHidden:
      request.filter.hidden = true;
      request.filtered = true;
      break;
    case OptionAction::kReadOnly:
      request.filter.readOnly = true;
      request.filtered = true;
      break;
    case OptionAction::kSystem:
      request.filter.system = true;
      request.filtered = true;
      break;
    case OptionAction::kSize:
      ParseSizeCondition(value, request);
      break;
    case OptionAction::kSort:
      request.sortColumn = ParseSortColumn(value);
      break;
    case OptionAction::kDesc:
      request.descending = true;
      break;
    case OptionAction::kThreads:
      request.threads = ParseThreadCount(value);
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

// Reads the options (anywhere before "--", which ends them) and up to two positional
// arguments. A lone "-" is a positional argument. Short options may be bundled, as in "-n0";
// a long option's value is the next word or follows "=".
Request ParseCommandLine(int argc, char** argv) {
  Request request;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      const OptionSpec* spec = FindLongOption(name);
      if (spec == nullptr) ExitWithUsageError("unknown option '" + std::string(name) + "'");
      std::string_view value;
      if (equals != std::string_view::npos) {
        if (!spec->takesValue)
          ExitWithUsageError("option '" + std::string(name) + "' takes no value");
        value = arg.substr(equals + 1);
      } else if (spec->takesValue) {
        if (i + 1 == argc) ExitWithUsageError("option '" + std::string(name) + "' needs a value");
        value = argv[++i];
      }
      ApplyOption(spec->action, value, request);
    } else {
      for (std::size_t at = 1; at < arg.size(); ++at) {
        const char name = arg[at];
        const OptionSpec* spec = FindShortOption(name);
        if (spec == nullptr) ExitWithUsageError(std::string("unknown option '-") + name + "'");
        if (!spec->takesValue) {
          ApplyOption(spec->action, {}, request);
          continue;
        }
        // The value is the rest of the word ("-j2") or the next word ("-j 2").
        std::string_view value = arg.substr(at + 1);
        if (value.empty()) {
          if (i + 1 == argc)
            ExitWithUsageError(std::string("option '-") + name + "' needs a value");
          value = argv[++i];
        }
        ApplyOption(spec->action, value, request);
        break;
      }
    }
  }
  if (positional.size() > 2) {
    ExitWithUsageError("too many arguments (at most BASE and MASKS)");
  }
  if (positional.size() > 0) request.baseFolder = TrimControlChars(positional[0]);
  if (positional.size() > 1) request.maskListText = TrimControlChars(positional[1]);
  return request;
}

// The platform's folder listing (file facts are read by the walk relative to the folder it
// holds open, so no path is resolved again), and what the walk could not open or read: each
// such folder is reported on stderr as the walk meets it, and the program ends with 1.
struct Sources {
  std::unique_ptr<FolderSource> folders = MakeFolderSource();
  bool walkFailed = false;
  WalkErrorSink onError = [this](const WalkError& error) {
    walkFailed = true;
    WriteMessage("quarn-find: " + std::string(error.path) + ": " + std::strerror(error.error) +
                 "\n");
  };
};

// True when a file with `facts` meets the attribute options and every --size condition.
bool PassesOptions(const Request& request, const RowFacts& facts) {
  return PassesFilter(request.filter, facts) &&
         std::all_of(request.sizes.begin(), request.sizes.end(),
                     [&](const FilterConditions& size) { return PassesFilter(size, facts); });
}

// Prints the path of every found file (that passes the filter) as the walk reaches it.
void PrintPaths(Sources& source, const Request& request, const MaskList& masks,
                const Separators& separators, OutputBuffer& out) {
  SearchFolderInParallel(
      *source.folders, request.baseFolder, masks, request.recurse, request.threads,
      request.filtered,
      [&](const FoundFile& found, const FileFacts& facts) {
        if (request.filtered &&
            !PassesOptions(request, MakeRowFacts(found.name, facts, separators))) {
          return;
        }
        out.Append(found.path);
        out.EndRecord(request.terminator);
      },
      nullptr, source.onError);
}

// Prints the eight cell texts of every found file's row (that passes the filter),
// tab-separated, numbered in walk order. The file is read relative to its open folder, so no
// path is resolved again.
void PrintRows(Sources& source, const Request& request, const MaskList& masks,
               const Separators& separators, OutputBuffer& out) {
  int rowNumber = 0;
  SearchFolderInParallel(
      *source.folders, request.baseFolder, masks, request.recurse, request.threads, true,
      [&](const FoundFile& found, const FileFacts& facts) {
        const RowFacts rowFacts = MakeRowFacts(found.name, facts, separators);
        if (request.filtered && !PassesOptions(request, rowFacts)) return;
        const auto cells =
            MakeRowCells(++rowNumber, FolderOf(found), found.name, rowFacts, separators);
        for (int column = 0; column < kResultColumnCount; ++column) {
          if (column > 0) out.Append('\t');
          out.Append(cells[column]);
        }
        out.EndRecord(request.terminator);
      },
      nullptr, source.onError);
}

// Collects every found file (that passes the filter) into a result table, aligns the size
// columns as the window does with a monospace font, sorts it by the requested column and
// prints its rows (without the alignment blanks) or the paths in the sorted order.
void PrintSorted(Sources& source, const Request& request, const MaskList& masks,
                 const Separators& separators, OutputBuffer& out) {
  StringGrid grid(kResultColumnCount);
  {
    const FoundFilesWithFacts found =
        CollectFilesWithFacts(*source.folders, request.baseFolder, masks, request.recurse, nullptr,
                              nullptr, request.threads, source.onError);
    RowFilter filter;
    if (request.filtered) {
      filter = [&](const RowFacts& facts) { return PassesOptions(request, facts); };
    }
    FillRows(
        grid, found.paths, [&](std::size_t i) { return found.facts[i]; }, separators, filter);
  }
  grid.SetCell(kColNumber, 0, kColumnTitles[kColNumber]);
  ResetColumnTitles(grid);
  FitColumnWidths(grid, CharacterCount);
  PadColumnCells(grid, kColSizeBytes, kPadRight, CharacterCount);
  PadColumnCells(grid, kColSizeMb, kPadRight, CharacterCount);
  SortGridByColumn(grid, request.sortColumn, request.descending ? -1 : 1);

  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    if (request.rows) {
      for (int column = 0; column < kResultColumnCount; ++column) {
        if (column > 0) out.Append('\t');
        out.Append(ExportedCellText(grid, column, row));
      }
    } else {
      out.Append(grid.Cell(kColFolder, row));
      out.Append(grid.Cell(kColFile, row));
    }
    out.EndRecord(request.terminator);
  }
}

// Opens the base folder as the walk will (the same path, the same flags) and closes it again.
// Returns 0 when it can be listed, else the errno that says why not.
int CheckBaseFolder(const std::string& baseFolder) {
  const std::string path = baseFolder.empty() ? "." : NormaliseBaseFolder(baseFolder);
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

int Run(int argc, char** argv) {
  // A closed pipe shows up as EPIPE from write(), handled in WriteAll.
  signal(SIGPIPE, SIG_IGN);
  Request request = ParseCommandLine(argc, argv);

  MaskList masks;
  try {
    masks = ParseMaskList(request.maskListText);
  } catch (const MaskError& error) {
    WriteMessage(std::string(error.what()) + "\n");
    return kExitUsage;
  }

  // Rows, filters and the sort need the locale's separators; plain paths do not.
  LocaleSeparators locale;
  if (request.rows || request.filtered || request.sortColumn != 0) {
    std::setlocale(LC_ALL, "");
    locale = ReadLocaleSeparators();
  }
  const Separators separators = locale.View();
  for (std::size_t i = 0; i < request.sizes.size(); ++i) {
    request.sizes[i].value = ConvertFloatText(request.sizeTexts[i], separators.decimal);
    if (!request.sizes[i].value) {
      WriteMessage("quarn-find: \"" + request.sizeTexts[i] + "\" is an invalid float\n");
      return kExitUsage;
    }
  }

  // A base folder that cannot be listed would give no output at all, like a search that found
  // nothing; say why instead.
  if (const int error = CheckBaseFolder(request.baseFolder); error != 0) {
    const std::string shown = request.baseFolder.empty() ? "." : request.baseFolder;
    WriteMessage("quarn-find: " + shown + ": " + std::strerror(error) + "\n");
    return kExitBaseUnusable;
  }

  Sources source;
  OutputBuffer out(STDOUT_FILENO);
  if (request.sortColumn != 0) {
    PrintSorted(source, request, masks, separators, out);
  } else if (request.rows) {
    PrintRows(source, request, masks, separators, out);
  } else {
    PrintPaths(source, request, masks, separators, out);
  }
  out.Flush();
  return source.walkFailed ? kExitWalkError : kExitOk;
}

}  // namespace
}  // namespace quarn

int main(int argc, char** argv) {
  return quarn::Run(argc, argv);
}
