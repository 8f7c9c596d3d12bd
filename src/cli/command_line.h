// The command line of quarn-find: its options, its help text, and the reading of the arguments
// into a request or the problem that makes them unusable. Nothing here writes or exits.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/result_filter.h"

namespace quarn {

// What the program is asked to do once the arguments are read.
enum class CommandAction { kSearch, kHelp, kVersion };

// One walk worker for each CPU the process may use (affinity mask and CPU quota).
int DefaultThreads();

// What the command line asks for.
struct Request {
  CommandAction action = CommandAction::kSearch;
  bool recurse = true;
  bool rows = false;
  char terminator = '\n';
  std::string baseFolder;    // trimmed; empty: the current directory
  std::string maskListText;  // trimmed
  // The attribute options; its size conditions are read from `sizeTexts` once the locale is.
  FilterConditions filter;
  bool filtered = false;  // an attribute or size option was given
  // Each --size as typed, its number still text, all of which must hold.
  std::vector<SizeConditionText> sizeTexts;
  int sortColumn = 0;  // 0: no --sort
  bool descending = false;
  int threads = 0;      // walk workers; 0: DefaultThreads(), read when the walk starts
  int mostThreads = 0;  // the walk grows to this many while its workers wait on the storage
};

// Why the arguments cannot be used, as in "unknown option '-x'".
struct UsageError {
  std::string problem;
};

// Reads the arguments that follow the program's name: options anywhere before "--" (which
// ends them) and up to two positional arguments, BASE and MASKS. A lone "-" is positional;
// short options may be bundled ("-n0"); a long option's value is the next word or follows
// "=". "--help" and "--version" end the reading where they stand.
std::variant<Request, UsageError> ParseCommandLine(const std::vector<std::string_view>& args);

// The text written to stderr for a usage error: the problem, the usage line and a pointer to
// --help.
std::string UsageErrorText(const UsageError& error);

// For a BASE that cannot be used but looks like a mask (a '*' or '?' and no path separator),
// with no MASKS after it (as in "quarn-find '*.pdf'"): the line that names the command
// searching the current directory for it, "quarn-find: did you mean: quarn-find . \"*.pdf\"?";
// else empty.
std::string MaskLikeBaseHint(const Request& request);

// The text of --help: the usage line and the description of every option.
std::string HelpText();

// The help's lines of --hidden, --readonly and --system, which mean the attribute bits on
// Windows and name, permission and file type on Linux (the platform's attribute_help file).
extern const std::string_view kAttributeOptionsHelp;

// The text of --version.
std::string_view VersionText();

}  // namespace quarn
