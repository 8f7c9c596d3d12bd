// The result table's data rows: made one found file at a time as the walk reaches it (the
// window's search, quarn-find) or again from the found paths ("Filter", "Show all"), then moved
// into the shown grid; and the texts of the count label.
#include "results/result_rows.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "results/row_texts.h"
#include "search/walk.h"

namespace quarn {

ResultRowsBuilder::ResultRowsBuilder(const Separators& separators, RowFilter filter,
                                     PartialTextWidth width)
    : separators_(separators),
      filter_(std::move(filter)),
      width_(std::move(width)),
      rows_(kResultColumnCount),
      widest_(kResultColumnCount) {}

void ResultRowsBuilder::Reserve(std::size_t rows) {
  rows_.ReserveRows(static_cast<int>(std::min<std::size_t>(rows + 1, INT_MAX)));
}

void ResultRowsBuilder::ShareFolders(std::shared_ptr<FolderTable> folders) {
  rows_.ShareFolders(std::move(folders));
}

template <typename SetFolder>
bool ResultRowsBuilder::AddRow(std::string_view name, const FileFacts& facts,
                               const SetFolder& setFolder) {
  return WithAcceptedRowFacts(name, facts, separators_, filter_, [&](const RowFacts& rowFacts) {
    const int row = rows_.RowCount();
    rows_.AddRow();
    // The folder is a cell of its own kind, written apart.
    const auto cells = MakeRowCells(row, {}, name, rowFacts, separators_);
    for (int col = 0; col < kResultColumnCount; ++col) {
      if (col != kColFolder) rows_.SetCell(col, row, cells[col]);
    }
    setFolder(row);
    if (width_) widest_.MeasureRow(rows_, row, width_);
  });
}

bool ResultRowsBuilder::Add(std::string_view folder, std::string_view name,
                            const FileFacts& facts) {
  return AddRow(name, facts, [&](int row) { rows_.SetFolderCell(kColFolder, row, folder); });
}

bool ResultRowsBuilder::Add(std::uint32_t folder, std::string_view name, const FileFacts& facts) {
  return AddRow(name, facts, [&](int row) { rows_.SetFolderCell(kColFolder, row, folder); });
}

void ResultRowsBuilder::MoveRowsInto(StringGrid& grid) {
  grid.TakeDataRows(rows_);
}

void ResultRowsBuilder::MoveFittedRowsInto(StringGrid& grid, const TextWidth& width) {
  MoveRowsInto(grid);
  FitAndAlignColumns(grid, widest_, width);
  widest_ = ColumnWidest(kResultColumnCount);
}

void RowBatch::AddFolders(const FolderTable& folders, std::size_t first) {
  for (std::size_t k = first; k < folders.size(); ++k) {
    const auto index = static_cast<std::uint32_t>(k);
    const std::string_view piece = folders.Piece(index);
    folders_.push_back({index, folders.Parent(index), texts_.size(), texts_.size() + piece.size()});
    texts_ += piece;
  }
}

void RowBatch::Add(const std::array<std::string, kResultColumnCount>& cells, std::uint32_t folder,
                   std::string_view folderText, int row, ColumnWidest& widest,
                   const PartialTextWidth& width) {
  constexpr std::size_t kColumns = kResultColumnCount;
  const bool first = cells_.empty();
  const std::size_t above = first ? 0 : cells_.size() - kColumns;
  folderOf_.push_back(folder);
  if (width) widest.MeasureFolder(kColFolder, row, folder, folderText, width);
  for (std::size_t col = 0; col < kColumns; ++col) {
    if (col == kColFolder) {
      cells_.emplace_back(0, 0);
      continue;
    }
    const auto [start, end] = first ? std::pair<std::size_t, std::size_t>() : cells_[above + col];
    if (!first && std::string_view(texts_).substr(start, end - start) == cells[col]) {
      cells_.emplace_back(start, end);
    } else {
      cells_.emplace_back(texts_.size(), texts_.size() + cells[col].size());
      texts_ += cells[col];
      if (width) widest.MeasureText(static_cast<int>(col), row, cells[col], width);
    }
  }
}

void RowBatch::clear() {
  texts_.clear();
  cells_.clear();
  folderOf_.clear();
  folders_.clear();
}

void AppendRows(StringGrid& grid, const RowBatch& batch) {
  for (const RowBatch::NewFolder& folder : batch.folders_) {
    const std::string_view piece =
        std::string_view(batch.texts_).substr(folder.start, folder.end - folder.start);
    if (grid.AddFolder(folder.parent, piece) != folder.index) {
      throw std::logic_error("AppendRows: a batch's folders out of order");
    }
  }
  for (std::size_t k = 0; k < batch.RowCount(); ++k) {
    const int row = grid.RowCount();
    grid.AddRow();
    for (int col = 0; col < kResultColumnCount; ++col) {
      if (col != kColFolder) grid.SetCell(col, row, batch.Cell(k, col));
    }
    grid.SetFolderCell(kColFolder, row, batch.FolderOfRow(k));
  }
}

int FillRows(StringGrid& grid, const PathList& foundFiles, const FactsOf& factsOf,
             const Separators& separators, const RowFilter& filter) {
  // Every data row is written anew: dropping the old ones first frees their texts.
  const int currentRow = grid.CurrentRow();
  grid.SetRowCount(grid.FixedRows());
  ResultRowsBuilder rows(separators, filter);
  rows.Reserve(foundFiles.size());
  rows.ShareFolders(foundFiles.SharedFolders());
  for (std::size_t i = 0; i < foundFiles.size(); ++i) {
    rows.Add(foundFiles.FolderIndex(i), foundFiles.Name(i), factsOf(i));
  }
  if (filter) rows.ShrinkToFit();
  rows.MoveRowsInto(grid);
  grid.KeepCurrentRow(currentRow);
  return grid.RowCount() - grid.FixedRows();
}

std::vector<FileFacts> ReadAllFacts(const PathList& foundFiles, FileFactsSource& source,
                                    int threads, std::stop_token stop) {
  std::vector<FileFacts> facts(foundFiles.size());
  const std::size_t count = foundFiles.size();
  const std::size_t workers = std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1,
                                                      std::max<std::size_t>(count / 1024, 1));
  // The threads take slices of 256 files in turn, so they stay on nearby folders and none
  // waits long for a slow disk while another has work left. A source that lists whole folders
  // is handed each run whole, by the thread whose slice holds the run's start.
  constexpr std::size_t kSlice = 256;
  const bool wholeRuns = source.ListsWholeFolders();
  std::atomic<std::size_t> nextSlice{0};
  auto work = [&] {
    for (std::size_t start;
         !stop.stop_requested() && (start = nextSlice.fetch_add(kSlice)) < count;) {
      const std::size_t end = std::min(start + kSlice, count);
      std::size_t first = start;
      while (wholeRuns && first > 0 && first < end && foundFiles.SameRun(first - 1, first)) {
        ++first;
      }
      const std::size_t runLimit = wholeRuns ? count : end;
      for (std::size_t last; first < end; first = last) {
        for (last = first + 1; last < runLimit && foundFiles.SameRun(first, last); ++last) {
        }
        source.ReadFolderRun(foundFiles, first, last, facts.data() + first);
      }
    }
  };
  std::vector<std::jthread> helpers;
  try {
    for (std::size_t worker = 1; worker < workers; ++worker) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // The files are read by the threads that could be made.
  }
  work();
  for (std::jthread& helper : helpers) helper.join();
  // Every slice begun was read to its end: the files before the next slice.
  facts.resize(std::min(nextSlice.load(), count));
  return facts;
}

void CollectResultRows(FolderSource& source, const WalkRequest& request, PathList* paths,
                       ResultRowsBuilder& rows, std::atomic<std::size_t>* foundCount) {
  std::size_t found = 0;
  WalkRequest withFacts = request;
  withFacts.readFacts = true;
  SearchFolder(source, withFacts, [&](const FoundFile& file, const FileFacts& facts) {
    if (paths) paths->Add(FolderOf(file), file.name);
    rows.Add(FolderOf(file), file.name, facts);
    if (foundCount) foundCount->store(++found, std::memory_order_relaxed);
  });
  // The rows' room grew ahead of them: what was kept for more is given back here, off the
  // window's thread.
  rows.ShrinkToFit();
}

std::string CountLabelText(std::size_t foundCount, int rowsWritten) {
  return std::to_string(foundCount) + "            in grid: " + std::to_string(rowsWritten);
}

std::string RunningCountLabelText(std::size_t foundCount) {
  return std::to_string(foundCount) + " found, Esc stops";
}

}  // namespace quarn
