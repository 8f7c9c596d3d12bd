// Reading quarn-find's arguments into a request.
#include "cli/command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "results/result_columns.h"
#include "results/size_condition.h"
#include "search/platform.h"
#include "search/walk.h"
#include "search/whole_number.h"
#include "shell/cpu_count.h"

namespace quarn {
namespace {

constexpr std::string_view kUsageLine = "Usage: quarn-find [OPTION]... [BASE [MASKS]]\n";

constexpr std::string_view kHelpBeforeAttributes =
    "Lists the files under the folder BASE whose names match MASKS, in the order the\n"
    "folders are walked: the files of a folder first, then its subfolders one by one.\n"
    "\n"
    "BASE     the folder to search; missing or empty: the current directory, and the\n"
    "         paths are printed relative to it.\n"
    "MASKS    file name masks separated by ';' or blanks, e.g. \"*.jpg; *.png\".\n"
    "         '*' matches any run of characters, '?' one byte, '[a-c]' one byte of a set,\n"
    "         '[!a-c]' one byte outside it; letters a-z match either case. Missing or\n"
    "         empty: every file.\n"
    "Leading and trailing blanks and control characters of BASE and MASKS are ignored.\n"
    "\n"
    "Options (anywhere before '--'; a long option's value follows as the next word or\n"
    "after '=', as in \"--size=>=1Mb\"):\n"
    "  -n, --no-subfolders  search BASE itself only, not its subfolders\n"
    "  -0, --print0         end each path (or row) with a NUL byte instead of a newline\n";

// The help of --size after the lines that name the size condition's comparisons and units.
constexpr std::string_view kHelpAfterSizeUnits =
    "                       e.g. \">=1Mb\", \"<=0byte\", \">=1.5Gb\"; the number is written\n"
    "                       with the locale's decimal separator; given twice, both\n"
    "                       must hold (a range: --size \">=1Mb\" --size \"<=2Mb\")\n";

// The help after --sort.
constexpr std::string_view kHelpAfterSort =
    "      --desc           with --sort: sort descending\n"
    "  -j, --threads N      walk with N threads (1 to 256; default: one for each CPU\n"
    "                       the process may use, more, up to 64, while they wait on\n"
    "                       the storage; on one CPU only on a share); the output is\n"
    "                       the same whatever N\n"
    "  -h, --help           print this help and exit\n"
    "      --version        print the version and exit\n"
    "      --               end the options (for a BASE that begins with '-')\n"
    "\n"
    "The attribute options and every size option each narrow the list; the rows kept\n"
    "are numbered 1, 2, 3 ... The filter is applied before the sort.\n"
    "\n"
    "A folder below BASE that cannot be opened or read is reported on stderr, as in\n"
    "\"quarn-find: PATH: Permission denied\"; the search goes on without it.\n"
    "\n"
    "Exit status: 0 when the search ran (also when nothing was found), 1 when BASE does\n"
    "not exist, is not a folder or cannot be opened, when a folder below it could not be\n"
    "opened or read, or when the output could not be written, 2 for a wrong option, an\n"
    "invalid mask, size condition or thread count.\n";

// The option descriptions start in this column; the paragraphs made from the column table wrap
// at this width, as the help's written lines do.
constexpr std::size_t kHelpIndent = 23;
constexpr std::size_t kHelpWidth = 81;

// The option `head` (its name padded to kHelpIndent) and its description `text`, the words
// wrapped to kHelpWidth and each further line indented to kHelpIndent.
std::string HelpParagraph(std::string_view head, std::string_view text) {
  std::string out(head);
  out.resize(kHelpIndent, ' ');
  std::size_t lineStart = 0;
  bool first = true;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    if (!first && out.size() - lineStart + 1 + word.size() > kHelpWidth) {
      out += '\n';
      lineStart = out.size();
      out.append(kHelpIndent, ' ');
    } else if (!first) {
      out += ' ';
    }
    out += word;
    first = false;
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return out + '\n';
}

// `items` joined by ", ", the last by `lastJoin`.
std::string JoinedList(const std::vector<std::string>& items, std::string_view lastJoin) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += i + 1 == items.size() ? lastJoin : ", ";
    out += items[i];
  }
  return out;
}

// --rows: the fields of a row, from the column table.
std::string RowsHelp() {
  std::vector<std::string> fields;
  for (const ResultColumnFacts& column : kResultColumns) fields.emplace_back(column.rowsName);
  return HelpParagraph("      --rows", "print one row per file instead of its path: " +
                                           JoinedList(fields, " and ") + ", separated by tabs");
}

// --sort: each sortable column's number and names, from the column table.
std::string SortHelp() {
  std::vector<std::string> columns;
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (!IsSortableColumn(column)) continue;
    const ResultColumnFacts& facts = kResultColumns[static_cast<std::size_t>(column)];
    std::string names;
    for (const std::string_view name : facts.everydayNames) {
      if (name.empty()) continue;
      names += names.empty() ? " (" : ", ";
      names += name;
    }
    if (!names.empty()) names += ")";
    columns.push_back(std::to_string(column) + " or " + std::string(facts.sortName) + names);
  }
  return HelpParagraph("      --sort COLUMN",
                       "sort by a column of the rows, ascending: " + JoinedList(columns, ", ") +
                           "; texts compare byte by byte, ASCII letters "
                           "without case");
}

// What --sort takes, for its usage error: the sortable columns' numbers, then their names.
std::string SortChoices() {
  std::vector<std::string> choices;
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (IsSortableColumn(column)) choices.push_back(std::to_string(column));
  }
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (IsSortableColumn(column)) {
      choices.emplace_back(kResultColumns[static_cast<std::size_t>(column)].sortName);
    }
  }
  return JoinedList(choices, " or ");
}

// The --size lines name the comparisons and the units of the size condition's table.
std::string SizeHelp() {
  return "      --size COND      keep only files whose size meets COND: " +
         SizeComparisonChoices() +
         ", a number\n"
         "                       and a unit " +
         SizeUnitChoices(true) + ",\n" + std::string(kHelpAfterSizeUnits);
}

constexpr std::string_view kVersionText = "quarn-find " QUARN_VERSION "\n";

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
    {'h', "--help", OptionAction::kHelp},
    {0, "--version", OptionAction::kVersion},
};

// Reads a --size condition: comparison, number, unit. The number stays text until the
// locale's decimal separator is known. Returns the problem, if any.
std::optional<UsageError> ParseSizeCondition(std::string_view condition, Request& request) {
  std::optional<SizeConditionText> size = SizeConditionText::Split(condition);
  if (!size) {
    return UsageError{"invalid size condition '" + std::string(condition) + "': expected " +
                      SizeComparisonChoices() + ", a number and " + SizeUnitChoices(false) +
                      ", as in \">=1Mb\""};
  }
  request.sizeTexts.push_back(std::move(*size));
  request.filtered = true;
  return std::nullopt;
}

std::optional<UsageError> ParseSortColumn(std::string_view value, Request& request) {
  // A sortable column is named by its number, its sort name or one of its everyday names.
  for (int column = 0; column < kResultColumnCount; ++column) {
    const ResultColumnFacts& facts = kResultColumns[static_cast<std::size_t>(column)];
    const bool everyday =
        !value.empty() && std::find(facts.everydayNames.begin(), facts.everydayNames.end(),
                                    value) != facts.everydayNames.end();
    if (IsSortableColumn(column) &&
        (value == std::to_string(column) || value == facts.sortName || everyday)) {
      request.sortColumn = column;
      return std::nullopt;
    }
  }
  return UsageError{"invalid sort column '" + std::string(value) + "': expected " + SortChoices()};
}

// The value of -j/--threads: a whole number from 1 to kMostWalkers.
std::optional<UsageError> ParseThreadCount(std::string_view value, Request& request) {
  const int count = ParseWholeNumber<int>(value).value_or(0);
  if (count < 1 || count > kMostWalkers) {
    return UsageError{"invalid thread count '" + std::string(value) + "': expected 1 to " +
                      std::to_string(kMostWalkers)};
  }
  request.threads = count;
  return std::nullopt;
}

// Applies one option to `request`. Returns the problem with its value, if any.
std::optional<UsageError> ApplyOption(OptionAction action, std::string_view value,
                                      Request& request) {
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
      return ParseSizeCondition(value, request);
    case OptionAction::kSort:
      return ParseSortColumn(value, request);
    case OptionAction::kDesc:
      request.descending = true;
      break;
    case OptionAction::kThreads:
      return ParseThreadCount(value, request);
    case OptionAction::kHelp:
      request.action = CommandAction::kHelp;
      break;
    case OptionAction::kVersion:
      request.action = CommandAction::kVersion;
      break;
  }
  return std::nullopt;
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

}  // namespace

int DefaultThreads() {
  return std::min(ProcessCpuCount(), kMostWalkers);
}

std::variant<Request, UsageError> ParseCommandLine(const std::vector<std::string_view>& args) {
  Request request;
  std::vector<std::string_view> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      const OptionSpec* spec = FindLongOption(name);
      if (spec == nullptr) return UsageError{"unknown option '" + std::string(name) + "'"};
      std::string_view value;
      if (equals != std::string_view::npos) {
        if (!spec->takesValue) {
          return UsageError{"option '" + std::string(name) + "' takes no value"};
        }
        value = arg.substr(equals + 1);
      } else if (spec->takesValue) {
        if (i + 1 == args.size()) {
          return UsageError{"option '" + std::string(name) + "' needs a value"};
        }
        value = args[++i];
      }
      if (auto problem = ApplyOption(spec->action, value, request)) return *problem;
    } else {
      for (std::size_t at = 1; at < arg.size(); ++at) {
        const char name = arg[at];
        const OptionSpec* spec = FindShortOption(name);
        if (spec == nullptr) return UsageError{std::string("unknown option '-") + name + "'"};
        if (!spec->takesValue) {
          if (auto problem = ApplyOption(spec->action, {}, request)) return *problem;
          continue;
        }
        // The value is the rest of the word ("-j2") or the next word ("-j 2").
        std::string_view value = arg.substr(at + 1);
        if (value.empty()) {
          if (i + 1 == args.size()) {
            return UsageError{std::string("option '-") + name + "' needs a value"};
          }
          value = args[++i];
        }
        if (auto problem = ApplyOption(spec->action, value, request)) return *problem;
        break;
      }
    }
    if (request.action != CommandAction::kSearch) return request;
  }
  if (positional.size() > 2) return UsageError{"too many arguments (at most BASE and MASKS)"};
  if (positional.size() > 0) request.baseFolder = TrimControlChars(positional[0]);
  if (positional.size() > 1) request.maskListText = TrimControlChars(positional[1]);
  return request;
}

std::string UsageErrorText(const UsageError& error) {
  std::string text = "quarn-find: ";
  text += error.problem;
  text += "\n";
  text += kUsageLine;
  text += "Try \"quarn-find --help\" for more information.\n";
  return text;
}

std::string MaskLikeBaseHint(const Request& request) {
  const std::string& base = request.baseFolder;
  const bool looksLikeMask = base.find_first_of("*?") != std::string::npos &&
                             base.find_first_of(kPathPartSeparators) == std::string::npos;
  if (!looksLikeMask || !request.maskListText.empty()) return {};
  return "quarn-find: did you mean: quarn-find . \"" + base + "\"?\n";
}

std::string HelpText() {
  return std::string(kUsageLine) + std::string(kHelpBeforeAttributes) + RowsHelp() +
         std::string(kAttributeOptionsHelp) + SizeHelp() + SortHelp() + std::string(kHelpAfterSort);
}

std::string_view VersionText() {
  return kVersionText;
}

}  // namespace quarn
