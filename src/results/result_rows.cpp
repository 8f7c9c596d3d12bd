// Filling the result grid from the found paths.
#include "results/result_rows.h"

#include <algorithm>
#include <thread>

#include "results/row_texts.h"
#include "search/walk.h"

namespace quarn {

void AddResultRow(StringGrid& grid, const PathList& foundFiles, std::size_t index, int row,
                  const RowFacts& facts, const Separators& separators) {
  const auto cells =
      MakeRowCells(row, foundFiles.Folder(index), foundFiles.Name(index), facts, separators);
  for (int col = 0; col < kResultColumnCount; ++col) grid.SetCell(col, row, cells[col]);
}

int FillRows(StringGrid& grid, const PathList& foundFiles, const FactsOf& factsOf,
             const Separators& separators, const RowFilter& filter) {
  // Every data row is written anew: dropping the old ones first frees their texts. The current
  // row stays while it exists.
  const int currentRow = grid.CurrentRow();
  grid.SetRowCount(grid.FixedRows());
  grid.SetRowCount(static_cast<int>(foundFiles.size()) + grid.FixedRows());
  grid.SetCurrentRow(currentRow);
  int nextRow = 1;
  for (std::size_t i = 0; i < foundFiles.size(); ++i) {
    const RowFacts rowFacts = MakeRowFacts(foundFiles.Name(i), factsOf(i), separators);
    if (filter && !filter(rowFacts)) continue;
    AddResultRow(grid, foundFiles, i, nextRow, rowFacts, separators);
    ++nextRow;
  }
  grid.SetRowCount(nextRow);
  return nextRow - 1;
}

std::vector<FileFacts> ReadAllFacts(const PathList& foundFiles, FileFactsSource& source,
                                    int threads) {
  std::vector<FileFacts> facts(foundFiles.size());
  const std::size_t count = foundFiles.size();
  const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1,
                                                      std::max<std::size_t>(count / 1024, 1));
  // Interleaved slices of 256 files keep both threads on nearby folders.
  constexpr std::size_t kSlice = 256;
  auto work = [&](std::size_t worker) {
    for (std::size_t start = worker * kSlice; start < count; start += workers * kSlice) {
      for (std::size_t i = start; i < std::min(start + kSlice, count); ++i) {
        facts[i] = source.Read(foundFiles.Path(i));
      }
    }
  };
  std::vector<std::jthread> helpers;
  for (std::size_t worker = 1; worker < workers; ++worker) helpers.emplace_back(work, worker);
  work(0);
  return facts;
}

FoundFilesWithFacts CollectFilesWithFacts(FolderSource& source, std::string_view baseFolder,
                                          const MaskList& masks, bool recurse,
                                          std::atomic<std::size_t>* foundCount,
                                          const WalkStop* stop, int workers,
                                          const WalkErrorSink& onError) {
  FoundFilesWithFacts found;
  SearchFolderInParallel(
      source, baseFolder, masks, recurse, workers, true,
      [&](const FoundFile& file, const FileFacts& facts) {
        found.paths.Add(FolderOf(file), file.name);
        found.facts.push_back(facts);
        if (foundCount) foundCount->store(found.paths.size(), std::memory_order_relaxed);
      },
      stop, onError);
  return found;
}

std::string CountLabelText(std::size_t foundCount, int rowsWritten) {
  return std::to_string(foundCount) + "            in grid: " + std::to_string(rowsWritten);
}

std::string RunningCountLabelText(std::size_t foundCount) {
  return FormatSizeBytes(static_cast<std::int64_t>(foundCount)) + " found, Esc stops";
}

}  // namespace quarn
