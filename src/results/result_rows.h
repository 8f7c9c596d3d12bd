// Filling the result grid from the found paths.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "results/file_facts.h"
#include "results/row_texts.h"
#include "results/string_grid.h"
#include "search/folder_source.h"
#include "search/mask_list.h"
#include "search/path_list.h"
#include "search/walk.h"

namespace quarn {

// Decides whether a file gets a row when the filter is applied.
using RowFilter = std::function<bool(const RowFacts&)>;

// The facts of found file `index` (its place in the found files).
using FactsOf = std::function<FileFacts(std::size_t index)>;

// Writes the eight cells of grid row `row` for found file `index`: `row` as its number, name,
// folder, the two sizes, time, extension and attributes.
void AddResultRow(StringGrid& grid, const PathList& foundFiles, std::size_t index, int row,
                  const RowFacts& facts, const Separators& separators);

// Rebuilds the grid's data rows from `foundFiles` (all of them, or those `filter` accepts when
// it is set) and returns the number of rows written. The row count is set once to its largest
// value and cut once at the end.
int FillRows(StringGrid& grid, const PathList& foundFiles, const FactsOf& factsOf,
             const Separators& separators, const RowFilter& filter);

// Reads the facts of every found file by its path, on up to `threads` threads; `source` must
// allow calls from several threads at once.
std::vector<FileFacts> ReadAllFacts(const PathList& foundFiles, FileFactsSource& source,
                                    int threads);

// The found files of a search with the facts of each, read as the walk reaches the file.
struct FoundFilesWithFacts {
  PathList paths;
  std::vector<FileFacts> facts;
};

// Walks `baseFolder` like SearchFolder and reads each matching file's facts on the way, at its
// open folder (FolderSource::FactsAt), on `workers` threads (SearchFolderInParallel). With
// `found` set, the number of files found so far is counted there (for another thread to show);
// `stop` can end the walk early, keeping what was found; `onError` hears of the folders that
// could not be opened or read.
FoundFilesWithFacts CollectFilesWithFacts(FolderSource& source, std::string_view baseFolder,
                                          const MaskList& masks, bool recurse,
                                          std::atomic<std::size_t>* found = nullptr,
                                          const WalkStop* stop = nullptr, int workers = 1,
                                          const WalkErrorSink& onError = {});

// The count label's text, e.g. "125            in grid: 17".
std::string CountLabelText(std::size_t foundCount, int rowsWritten);

// The count label's text while a search runs: the files found so far, digits grouped as in the
// size column, and how to stop, e.g. "95 795 found, Esc stops".
std::string RunningCountLabelText(std::size_t foundCount);

}  // namespace quarn
