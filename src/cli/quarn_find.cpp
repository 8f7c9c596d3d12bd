// quarn-find: runs the file search from the command line and prints the found files, one
// path a line in walk order, or the cells of their result rows; optionally only the files
// with given attributes or sizes, and sorted by a column of the result table. The arguments
// are read by command_line, the output written by output_buffer; this file joins them to the
// search and prints. `main` is the platform's (quarn_find_main_posix.cpp / _win32.cpp).
#include "cli/quarn_find.h"

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_buffer.h"
#include "results/column_fitting.h"
#include "results/column_sort.h"
#include "results/csv_export.h"
#include "results/result_filter.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "results/string_grid.h"
#include "search/mask_list.h"
#include "search/walk.h"
#include "shell/cpu_count.h"
#include "shell/folder_error_text.h"
#include "shell/heap_memory.h"
#include "shell/locale_separators.h"
#include "shell/sources.h"

namespace quarn {
namespace {

constexpr int kExitOk = 0;
// A folder the walk could not open or read, the base included (which would otherwise give no
// output at all, like a search that found nothing).
constexpr int kExitWalkError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutOfMemory = 1;

// The platform's folder listing (file facts are read by the walk relative to the folder it
// holds open, so no path is resolved again), and what the walk could not open or read: each
// such folder is reported on stderr as the walk meets it, and the program ends with 1. A base
// folder that looks like a mask gets `baseHint` after its error.
struct ListingAndErrors {
  std::unique_ptr<FolderSource> folders = MakeFolderSource();
  bool walkFailed = false;
  std::string baseFolder;
  std::string baseHint;
  WalkErrorSink onError = [this](const WalkError& error) {
    walkFailed = true;
    WriteMessage("quarn-find: " + std::string(error.path) + ": " + FolderErrorText(error.error) +
                 "\n");
    if (!baseHint.empty() && error.path == baseFolder) WriteMessage(baseHint);
  };
  // The link routes the walk's budget left out: counted, the first one named at the end.
  std::size_t skippedRoutes = 0;
  std::string firstSkippedRoute;
  std::function<void(std::string_view)> onSkippedRoute = [this](std::string_view path) {
    if (skippedRoutes++ == 0) firstSkippedRoute = path;
  };

  // One line on stderr for the link routes left out; the exit status does not change (no
  // folder failed: the walk chose not to repeat itself further).
  void ReportSkippedRoutes() const {
    if (skippedRoutes == 0) return;
    WriteMessage("quarn-find: " + std::to_string(skippedRoutes) +
                 (skippedRoutes == 1 ? " link route" : " link routes") +
                 " not followed, more routes through links to the same folders than the walk "
                 "allows (the first: " +
                 firstSkippedRoute + ")\n");
  }
};

// The filter of the attribute options and every --size condition; none without such options.
RowFilter OptionsFilter(const Request& request) {
  if (!request.filtered) return {};
  return [&request](const RowFacts& facts) { return PassesFilter(request.filter, facts); };
}

// Prints one row: the texts `cell` gives for its columns, tab-separated, then the terminator.
template <typename CellText>
void PrintRow(OutputBuffer& out, char terminator, const CellText& cell) {
  const auto writing = out.Writing();
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (column > 0) out.Append('\t');
    out.Append(cell(column));
  }
  out.EndRecord(terminator);
}

// The walk the command line asks for: its folder, masks, recursion and threads; errors printed.
WalkRequest WalkOf(const Request& request, const MaskList& masks, ListingAndErrors& source) {
  return WalkRequest{.baseFolder = request.baseFolder,
                     .masks = masks,
                     .recurse = request.recurse,
                     .workers = request.threads,
                     .mostWorkers = request.mostThreads,
                     .cpuTime = request.mostThreads > request.threads ? ProcessRunTime : CpuClock{},
                     .factsBehindListing = OnRemoteStorage(request.baseFolder),
                     .onError = source.onError,
                     .onSkippedRoute = source.onSkippedRoute};
}

// Prints the path of every found file (that passes the filter) as the walk reaches it.
void PrintPaths(ListingAndErrors& source, const Request& request, const MaskList& masks,
                const Separators& separators, OutputBuffer& out) {
  const RowFilter filter = OptionsFilter(request);
  WalkRequest walk = WalkOf(request, masks, source);
  walk.readFacts = request.filtered;
  SearchFolder(*source.folders, walk, [&](const FoundFile& found, const FileFacts& facts) {
    if (filter &&
        !WithAcceptedRowFacts(found.name, facts, separators, filter, [](const RowFacts&) {})) {
      return;
    }
    const auto writing = out.Writing();
    out.Append(found.path);
    out.EndRecord(request.terminator);
  });
}

// Prints the eight cell texts of every found file's row (that passes the filter),
// tab-separated, numbered in walk order. The file is read relative to its open folder, so no
// path is resolved again.
void PrintRows(ListingAndErrors& source, const Request& request, const MaskList& masks,
               const Separators& separators, OutputBuffer& out) {
  const RowFilter filter = OptionsFilter(request);
  int rowNumber = 0;
  WalkRequest walk = WalkOf(request, masks, source);
  walk.readFacts = true;
  SearchFolder(*source.folders, walk, [&](const FoundFile& found, const FileFacts& facts) {
    WithAcceptedRowFacts(found.name, facts, separators, filter, [&](const RowFacts& rowFacts) {
      const auto cells =
          MakeRowCells(++rowNumber, FolderOf(found), found.name, rowFacts, separators);
      PrintRow(out, request.terminator, [&](int column) -> std::string_view {
        return cells[static_cast<std::size_t>(column)];
      });
    });
  });
}

// Collects every found file (that passes the filter) into a result table, aligns the size
// columns as the window does with a monospace font, sorts it by the requested column and
// prints its rows (without the alignment blanks) or the paths in the sorted order.
void PrintSorted(ListingAndErrors& source, const Request& request, const MaskList& masks,
                 const Separators& separators, OutputBuffer& out) {
  // The rows and their widths are made as the walk goes; on a terminal a text's width is its
  // count of characters, which any thread can measure.
  ResultRowsBuilder rows(separators, OptionsFilter(request), [](std::string_view text) {
    return std::optional<int>(CharacterCount(text));
  });
  CollectResultRows(*source.folders, WalkOf(request, masks, source), nullptr, rows);
  StringGrid grid(kResultColumnCount);
  grid.SetCell(kColNumber, 0, kResultColumns[kColNumber].title);
  ResetColumnTitles(grid);
  rows.MoveFittedRowsInto(grid, CharacterCount);
  SortGridByColumn(grid, request.sortColumn, request.descending ? -1 : 1);

  std::string scratch;  // a folder cell's text
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    if (request.rows) {
      PrintRow(out, request.terminator,
               [&](int column) { return ExportedCellText(grid, column, row, scratch); });
    } else {
      const auto writing = out.Writing();
      out.Append(grid.CellText(kColFolder, row, scratch));
      out.Append(grid.CellText(kColFile, row, scratch));
      out.EndRecord(request.terminator);
    }
  }
}

// quarn-find's run, as RunQuarnFind but for running out of memory outside the walk.
int Run(const std::vector<std::string_view>& arguments) {
  auto parsed = ParseCommandLine(arguments);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    WriteMessage(UsageErrorText(*error));
    return kExitUsage;
  }
  Request& request = std::get<Request>(parsed);
  if (request.action == CommandAction::kHelp) {
    WriteAll(StandardStream::kOutput, HelpText());
    return kExitOk;
  }
  if (request.action == CommandAction::kVersion) {
    WriteAll(StandardStream::kOutput, VersionText());
    return kExitOk;
  }

  MaskList masks;
  try {
    masks = ParseMaskList(request.maskListText);
  } catch (const MaskError& error) {
    WriteMessage("quarn-find: " + std::string(error.what()) + "\n");
    return kExitUsage;
  }

  // Rows, filters and the sort need the locale's separators; plain paths do not.
  LocaleSeparators locale;
  if (request.rows || request.filtered || request.sortColumn != 0) {
    std::setlocale(LC_ALL, "");
    locale = ReadLocaleSeparators();
  }
  const Separators separators = locale.View();
  for (const SizeConditionText& typed : request.sizeTexts) {
    const std::optional<SizeCondition> size = typed.Read(separators.decimal);
    if (!size) {
      WriteMessage("quarn-find: \"" + typed.number + "\" is an invalid float\n");
      return kExitUsage;
    }
    request.filter.sizes.push_back(*size);
  }

  // The CPUs are counted once, as the walk starts.
  // Without -j the walk starts with one thread a CPU and grows while they wait on the storage.
  if (request.threads == 0) {
    request.threads = DefaultThreads();
    request.mostThreads = MostGrownWalkers(request.baseFolder, request.threads);
  }
  request.threads =
      FitWalkersToAddressSpace(ScaleWorkers(request.threads, std::getenv("QUARN_WALKERS_PER_CPU")));
  ListingAndErrors source;
  source.baseFolder = request.baseFolder;
  source.baseHint = MaskLikeBaseHint(request);
  OutputBuffer out(StandardStream::kOutput);
  const OutputFlusher flusher(out);
  try {
    if (request.sortColumn != 0) {
      PrintSorted(source, request, masks, separators, out);
    } else if (request.rows) {
      PrintRows(source, request, masks, separators, out);
    } else {
      PrintPaths(source, request, masks, separators, out);
    }
  } catch (const std::bad_alloc&) {
    const auto writing = out.Writing();
    out.Flush();  // what was found
    throw;
  }
  {
    const auto writing = out.Writing();
    out.Flush();
  }
  source.ReportSkippedRoutes();
  return source.walkFailed ? kExitWalkError : kExitOk;
}

}  // namespace

int RunQuarnFind(const std::vector<std::string_view>& arguments) {
  try {
    return Run(arguments);
  } catch (const std::bad_alloc&) {
    // A literal, which needs no memory.
    WriteMessage("quarn-find: out of memory: the search was cut short\n");
    return kExitOutOfMemory;
  }
}

}  // namespace quarn
