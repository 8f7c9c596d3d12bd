// A grid of UTF-8 text cells, the model behind the result table; no GUI of its own.
//
// Memory is the point of its layout: a cell is one 8-byte reference, texts live in large
// blocks, and a text that repeats within a column (extensions, attribute words, row numbers) is
// stored once. A folder cell holds no text: it refers to a folder of a FolderTable (each folder
// held once, as its parent and its name, perhaps shared with the found files), and its text is
// made when it is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/folder_table.h"

namespace quarn {

// Cells addressed by (column, row); row 0 is the title row.
class StringGrid {
 public:
  // A grid of `columnCount` columns and one (title) row.
  explicit StringGrid(int columnCount);
  ~StringGrid();
  StringGrid(const StringGrid&) = delete;
  StringGrid& operator=(const StringGrid&) = delete;

  // Number of columns.
  int ColCount() const { return colCount_; }
  // Number of rows, the title row included.
  int RowCount() const { return rowCount_; }
  // Sets the number of rows; new rows are empty, cut rows are dropped. Cutting to the fixed
  // rows also frees the texts of every data row and the folders.
  void SetRowCount(int rowCount);
  // Number of fixed (title) rows.
  int FixedRows() const { return 1; }

  // The text of a text cell; empty for a folder cell (CellText makes its text) and for a cell
  // outside the grid. Valid until the next change.
  std::string_view Cell(int col, int row) const;
  // Sets the text of a cell inside the grid (a text cell); ignored outside it.
  void SetCell(int col, int row, std::string_view text);
  // True when the two cells of `col` refer to one stored text or one folder (so their texts
  // are equal).
  bool SharesText(int col, int rowA, int rowB) const;

  // The first `limit` bytes of any cell's text: a text cell's own, or a folder cell's made in
  // `scratch`. Valid until the next change or the next use of `scratch`.
  std::string_view CellText(int col, int row, std::string& scratch,
                            std::size_t limit = SIZE_MAX) const;
  // Any cell's whole text.
  std::string CellText(int col, int row) const;
  // The number of bytes of any cell's text.
  std::size_t CellLength(int col, int row) const;

  // Makes a cell inside the grid refer to folder `folder` of Folders().
  void SetFolderCell(int col, int row, std::uint32_t folder);
  // Makes a cell inside the grid refer to the folder whose text is `folder` (empty or ending
  // with a separator), added to Folders() unless found there (FolderTable::Add).
  void SetFolderCell(int col, int row, std::string_view folder);
  // The folder a cell refers to; FolderTable::kNoFolder for a text cell or one outside the
  // grid.
  std::uint32_t FolderOfCell(int col, int row) const;
  // False when no cell of column `col` refers to a folder (none was made one since the data
  // rows' texts were last started afresh).
  bool MayHoldFolderCells(int col) const;
  // Adds folder `piece` below `parent` to Folders() (FolderTable::AddChild) and returns its
  // index: for rows made elsewhere whose folders are added in the same order.
  std::uint32_t AddFolder(std::uint32_t parent, std::string_view piece);
  // The folders the folder cells refer to.
  const FolderTable& Folders() const;
  // Refers the folder cells to `folders` from now on, shared rather than copied: a table that
  // holds this grid's folders under the same indices (they came from it, or it was made in
  // the same order); one with fewer folders is not taken. The grid adds no folder to a table
  // it shares (it copies it first).
  void ShareFolders(std::shared_ptr<FolderTable> folders);

  // Adds one empty row at the end.
  void AddRow();
  // Makes room for `rowCount` rows without adding any.
  void ReserveRows(int rowCount);
  // Gives back the room kept for rows beyond the row count.
  void ShrinkToFit();
  // Replaces this grid's data rows (and their texts) with those of `from`, which must have as
  // many columns; this grid keeps its titles and widths, `from` is left with no data row and
  // no titles.
  void TakeDataRows(StringGrid& from);

  // Puts the data rows in a new order: data row k (grid row FixedRows() + k) takes the row
  // that stood in grid row `order[k]`; `order` is a permutation of the data rows. O(n).
  void PermuteRows(const std::vector<int>& order);

  // Width of a column in pixels.
  int ColWidth(int col) const { return colWidths_[col]; }
  // Sets the width of a column in pixels.
  void SetColWidth(int col, int width) { colWidths_[col] = width; }

  // The current (focused) row; 0 when none.
  int CurrentRow() const { return currentRow_; }
  // Sets the current row.
  void SetCurrentRow(int row) { currentRow_ = row; }
  // Makes `row` the current row while it exists, else row 0 (none): the one rule by which the
  // current row outlives a change of the rows.
  void KeepCurrentRow(int row) { currentRow_ = row < rowCount_ ? row : 0; }

  // Bytes held for cells and texts, for memory measurements; the folders only when the grid
  // alone holds them (a table shared with the found files is counted there).
  std::size_t MemoryBytes() const;

 private:
  struct TextStore;
  using CellRef = std::uint64_t;

  // The cell references, zero for an empty cell, in one block grown and shrunk by realloc: a
  // large block moves by remapping its pages rather than by copying them, so rows can be
  // added one at a time at no more than the cost of writing them.
  class CellArray {
   public:
    explicit CellArray(std::size_t size = 0);
    ~CellArray();
    CellArray(CellArray&& other) noexcept;
    CellArray& operator=(CellArray&& other) noexcept;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    CellRef* begin() { return data_; }
    CellRef& operator[](std::size_t i) { return data_[i]; }
    CellRef operator[](std::size_t i) const { return data_[i]; }
    // New references are zero; room grows by half again when it runs out.
    void resize(std::size_t size);
    void reserve(std::size_t capacity);
    void shrink_to_fit();

   private:
    void Reallocate(std::size_t capacity);

    CellRef* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };

  CellRef& RefAt(int col, int row);
  CellRef RefAt(int col, int row) const;
  bool Inside(int col, int row) const;
  // Folders(), copied first when shared: the table this grid may add to.
  FolderTable& OwnFolders();

  int colCount_;
  int rowCount_ = 1;
  int currentRow_ = 0;
  std::vector<int> colWidths_;
  CellArray cells_;  // row-major, rowCount_ * colCount_
  std::unique_ptr<TextStore> texts_;
};

}  // namespace quarn
