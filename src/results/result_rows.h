// The result table's data rows: made one found file at a time as the walk reaches it (the
// window's search, quarn-find) or again from the found paths ("Filter", "Show all"), then moved
// into the shown grid; and the texts of the count label.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/column_fitting.h"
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

// Makes the row facts of the file `name` with `facts` and hands them to `use` unless `filter`
// (when set) declines them; true when they were handed on. The one step from a found file to
// its row that every maker of rows takes; the facts are made in place, never copied.
template <typename Use>
bool WithAcceptedRowFacts(std::string_view name, const FileFacts& facts,
                          const Separators& separators, const RowFilter& filter, const Use& use) {
  const RowFacts rowFacts = MakeRowFacts(name, facts, separators);
  if (filter && !filter(rowFacts)) return false;
  use(rowFacts);
  return true;
}

// The data rows of a result table made one found file at a time, in a grid of their own: the
// eight cells of each row (its number, name, folder, the two sizes, time, extension and
// attributes) and, when given a width, the widest text of each column. The search makes them
// on its own thread as the walk reaches each file, so the window only swaps them in.
class ResultRowsBuilder {
 public:
  // Rows of files that `filter` (when set) accepts, texts made with `separators` (which must
  // outlive the builder); `width` (when set) measures the texts as they are made.
  ResultRowsBuilder(const Separators& separators, RowFilter filter = {},
                    PartialTextWidth width = {});

  // Makes room for `rows` data rows.
  void Reserve(std::size_t rows);
  // Makes the rows refer to the folders of `folders` (of the found files), shared, so that
  // Add can name a folder by its index. Before the first row.
  void ShareFolders(std::shared_ptr<FolderTable> folders);
  // Adds the next row, for the file `name` in `folder` (with its separator), unless the filter
  // declines it; true when the row was added.
  bool Add(std::string_view folder, std::string_view name, const FileFacts& facts);
  // Add for the file `name` in folder `folder` of the shared folders (ShareFolders).
  bool Add(std::uint32_t folder, std::string_view name, const FileFacts& facts);
  // Number of rows added.
  int RowCount() const { return rows_.RowCount() - rows_.FixedRows(); }
  // Gives back the room kept for rows not made (e.g. after a stop or a filter).
  void ShrinkToFit() { rows_.ShrinkToFit(); }

  // Moves the rows into `grid` in place of its data rows (its titles stay; the current row
  // stays while it exists: StringGrid::TakeDataRows). The builder is left empty.
  void MoveRowsInto(StringGrid& grid);
  // MoveRowsInto, then fits every column to its widest text and right-aligns the size columns
  // (FitAndAlignColumns) with the widths measured on the way; `width` measures the titles and
  // the texts the builder's width declined.
  void MoveFittedRowsInto(StringGrid& grid, const TextWidth& width);

 private:
  // Adds the row of `name` with `facts` unless the filter declines it; `setFolder` writes its
  // folder cell.
  template <typename SetFolder>
  bool AddRow(std::string_view name, const FileFacts& facts, const SetFolder& setFolder);

  Separators separators_;
  RowFilter filter_;
  PartialTextWidth width_;
  StringGrid rows_;
  ColumnWidest widest_;
};

// The rows made on one thread for another to add to its grid, in order: the cell texts (a
// cell equal to the one above it kept once) and, for the Folder column, a folder index of the
// making thread's folder table, whose new folders the batch carries (their pieces) for the
// grid's table to copy in the same order.
class RowBatch {
 public:
  // Takes the folders of `folders` from index `first` on, those the batches before did not
  // carry; call before adding the rows that refer to them.
  void AddFolders(const FolderTable& folders, std::size_t first);
  // Adds the next row's cells, to be grid row `row` (the Folder cell's text left out: the row
  // is in folder `folder`, whose text is `folderText`), and measures into `widest` with
  // `width` those that differ from the one above them (all of a batch's first row) and a
  // folder not measured before, as ResultRowsBuilder measures its rows.
  void Add(const std::array<std::string, kResultColumnCount>& cells, std::uint32_t folder,
           std::string_view folderText, int row, ColumnWidest& widest,
           const PartialTextWidth& width);
  // Number of rows held.
  std::size_t RowCount() const { return folderOf_.size(); }
  // The text of cell `col` of row `row` (empty for the Folder column).
  std::string_view Cell(std::size_t row, int col) const {
    const auto [start, end] =
        cells_[row * std::size_t{kResultColumnCount} + static_cast<std::size_t>(col)];
    return std::string_view(texts_).substr(start, end - start);
  }
  // The folder of row `row`.
  std::uint32_t FolderOfRow(std::size_t row) const { return folderOf_[row]; }
  // Drops every row and folder, keeping the room for the next ones.
  void clear();

 private:
  friend void AppendRows(StringGrid& grid, const RowBatch& batch);

  // A folder carried: its index in the making thread's table, its parent and its piece.
  struct NewFolder {
    std::uint32_t index;
    std::uint32_t parent;
    std::size_t start;
    std::size_t end;  // of the piece in texts_
  };

  std::string texts_;
  std::vector<std::pair<std::size_t, std::size_t>> cells_;  // (start, end) in texts_
  std::vector<std::uint32_t> folderOf_;
  std::vector<NewFolder> folders_;
};

// Appends the rows of `batch` to `grid`, and its folders to the grid's folder table. The
// batches of one walk, in order, to a grid that held no folder before the first; throws
// std::logic_error when a folder would get another index than it has in the batch.
void AppendRows(StringGrid& grid, const RowBatch& batch);

// Rebuilds the grid's data rows from `foundFiles` (all of them, or those `filter` accepts when
// it is set) and returns the number of rows written. The row count is set once to its largest
// value and cut once at the end.
int FillRows(StringGrid& grid, const PathList& foundFiles, const FactsOf& factsOf,
             const Separators& separators, const RowFilter& filter);

// Reads the facts of every found file afresh, on up to `threads` threads, a run of files of one
// folder at a time (FileFactsSource::ReadFolderRun); `source` must allow calls from several
// threads at once. Once `stop` is requested no further slice of files is begun, and the facts
// returned are those of the files read until then, from the first on.
std::vector<FileFacts> ReadAllFacts(const PathList& foundFiles, FileFactsSource& source,
                                    int threads, std::stop_token stop = {});

// Runs `request` (SearchFolder, facts read at each file's open folder) and adds each
// found file's row to `rows` and (when `paths` is set) its path to `paths` as the walk reaches
// it (on the calling thread, while the workers walk on). With `found` set, the number of files
// found so far is counted there (for another thread to show); a stop keeps what was found.
void CollectResultRows(FolderSource& source, const WalkRequest& request, PathList* paths,
                       ResultRowsBuilder& rows, std::atomic<std::size_t>* found = nullptr);

// The count label's text, e.g. "125            in grid: 17".
std::string CountLabelText(std::size_t foundCount, int rowsWritten);

// The count label's text while a search runs: the files found so far, written as the final
// count is (no digit groups), and how to stop, e.g. "95795 found, Esc stops".
std::string RunningCountLabelText(std::size_t foundCount);

}  // namespace quarn
