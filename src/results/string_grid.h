// A grid of UTF-8 text cells, the model behind the result table; no GUI of its own.
//
// Memory is the point of its layout: a cell is one 8-byte reference, texts live in large
// blocks, and a text that repeats within a column (the folder of every file of one folder,
// extensions, attribute words, row numbers) is stored once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // rows also frees the texts of every data row.
  void SetRowCount(int rowCount);
  // Number of fixed (title) rows.
  int FixedRows() const { return 1; }

  // The text of a cell; empty for a cell outside the grid. Valid until the next change.
  std::string_view Cell(int col, int row) const;
  // Sets the text of a cell inside the grid; ignored outside it.
  void SetCell(int col, int row, std::string_view text);
  // True when the two cells of `col` refer to one stored text (so their texts are equal).
  bool SharesText(int col, int rowA, int rowB) const;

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

  // Bytes held for cells and texts, for memory measurements.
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

  int colCount_;
  int rowCount_ = 1;
  int currentRow_ = 0;
  std::vector<int> colWidths_;
  CellArray cells_;  // row-major, rowCount_ * colCount_
  std::unique_ptr<TextStore> texts_;
};

}  // namespace quarn
