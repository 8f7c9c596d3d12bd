// Sorting the result grid by the text of one column, and the titles that mark the sort.
#include "results/column_sort.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
namespace {

// The byte as compared: ASCII small letters count as their capitals.
int FoldedByte(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? byte - 32 : byte;
}

// Splits records[left..right] around the pivot taken from its middle, as the row order of
// equal texts depends on: the pivot is a copy, always the first operand of `compare`.
// Returns the two parts still to sort: [left, j] and [i, right].
template <typename Record, typename Compare>
std::pair<int, int> Partition(std::vector<Record>& records, int left, int right,
                              const Compare& compare) {
  int i = left;
  int j = right;
  const Record pivot = records[static_cast<std::size_t>((left + right) / 2)];
  do {
    while (compare(pivot, records[static_cast<std::size_t>(i)]) > 0) ++i;
    while (compare(pivot, records[static_cast<std::size_t>(j)]) < 0) --j;
    if (i <= j) {
      std::swap(records[static_cast<std::size_t>(i)], records[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  return {j, i};
}

// A part still to sort, [left, right].
struct Part {
  int left;
  int right;
};

// The quicksort whose order of equal records the grid shows. Each partition leaves two
// disjoint ranges [left, j] and [i, right] that are sorted independently of each other, so
// the order they are taken in does not change the result: the smaller one is taken first,
// which keeps the list of ranges short on any input. A crafted order can make every split
// peel off a record or two (n*n/4 comparisons in all); so once the comparisons made reach
// `budget`, the parts still unsorted are finished by a stable merge sort instead, and no
// order costs more than O(n log n). Below the budget the result is exactly the quicksort's.
template <typename Record, typename Compare>
void BudgetedQuickSort(std::vector<Record>& records, const Compare& compare, std::uint64_t budget) {
  if (records.size() < 2) return;
  std::uint64_t comparisons = 0;
  const auto counted = [&](const Record& a, const Record& b) {
    ++comparisons;
    return compare(a, b);
  };
  std::vector<Part> pending = {{0, static_cast<int>(records.size()) - 1}};
  while (!pending.empty()) {
    const Part part = pending.back();
    pending.pop_back();
    if (comparisons >= budget) {
      std::stable_sort(records.begin() + part.left, records.begin() + part.right + 1,
                       [&compare](const Record& a, const Record& b) { return compare(a, b) < 0; });
      continue;
    }
    const auto [j, i] = Partition(records, part.left, part.right, counted);
    Part larger{part.left, j};
    Part smaller{i, part.right};
    if (j - part.left < part.right - i) std::swap(larger, smaller);
    // The larger part waits, the smaller is taken next; a part of one record is sorted.
    if (larger.left < larger.right) pending.push_back(larger);
    if (smaller.left < smaller.right) pending.push_back(smaller);
  }
}

}  // namespace

std::uint64_t QuickSortComparisonBudget(std::size_t count) {
  constexpr std::uint64_t kFloor = std::uint64_t{1} << 22;
  const auto n = static_cast<std::uint64_t>(count);
  return std::max(4 * n * static_cast<std::uint64_t>(std::bit_width(n)), kFloor);
}

void SortRecords(std::vector<TMyData>& records, const RecordCompare& compare,
                 std::uint64_t comparisonBudget) {
  BudgetedQuickSort(records, compare, comparisonBudget);
}

int CompareCellTexts(std::string_view s1, std::string_view s2) {
  const std::size_t count = std::min(s1.size(), s2.size());
  // Equal runs are skipped eight bytes at a time: texts of one column often share long
  // beginnings (the folders of one tree).
  std::size_t k = 0;
  for (std::uint64_t a, b; k + 8 <= count; k += 8) {
    std::memcpy(&a, s1.data() + k, 8);
    std::memcpy(&b, s2.data() + k, 8);
    if (a != b) break;
  }
  for (; k < count; ++k) {
    const auto x = static_cast<unsigned char>(s1[k]);
    const auto y = static_cast<unsigned char>(s2[k]);
    if (x == y) continue;
    const int difference = FoldedByte(x) - FoldedByte(y);
    if (difference != 0) return difference;
  }
  return static_cast<int>(s1.size()) - static_cast<int>(s2.size());
}

std::vector<std::uint32_t> FolderRanks(const FolderTable& folders) {
  // The folders below each folder, and the top folders, as one list of children per folder
  // (the top folders under the last slot).
  const std::size_t count = folders.size();
  std::vector<std::uint32_t> childStart(count + 3, 0);
  const auto slot = [&](std::uint32_t k) {
    const std::uint32_t parent = folders.Parent(k);
    return parent == FolderTable::kNoFolder ? count : static_cast<std::size_t>(parent);
  };
  for (std::uint32_t k = 0; k < count; ++k) ++childStart[slot(k) + 2];
  for (std::size_t s = 2; s < childStart.size(); ++s) childStart[s] += childStart[s - 1];
  std::vector<std::uint32_t> children(count);
  for (std::uint32_t k = 0; k < count; ++k) children[childStart[slot(k) + 1]++] = k;
  // Now the children of slot s stand in children[childStart[s], childStart[s + 1]).

  // A folder's text is its parent's followed by its piece, and a piece is one part of a path
  // that ends with its separator (or ends the text), so texts that part in two pieces of
  // sibling folders keep that order for everything below them, a folder goes before what is
  // below it, and the folders whose pieces compare equal (case aside) and whose parents share
  // a place share one too, their children taken as one group: a walk of the tree, each
  // group's children in the order of their pieces, meets the folders in the order of their
  // texts.
  const auto byPiece = [&folders](std::uint32_t a, std::uint32_t b) {
    return CompareCellTexts(folders.Piece(a), folders.Piece(b)) < 0;
  };
  std::vector<std::uint32_t> ranks(count, 0);
  std::uint32_t next = 0;
  // Each level: the folders of one group's children, sorted, and the first not yet placed.
  struct Level {
    std::vector<std::uint32_t> folders;
    std::size_t at = 0;
  };
  std::vector<Level> levels(1);
  levels[0].folders.assign(children.begin() + childStart[count],
                           children.begin() + childStart[count + 1]);
  std::sort(levels[0].folders.begin(), levels[0].folders.end(), byPiece);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.at == level.folders.size()) {
      levels.pop_back();
      continue;
    }
    const std::size_t first = level.at;
    std::size_t end = first + 1;
    while (end < level.folders.size() && CompareCellTexts(folders.Piece(level.folders[first]),
                                                          folders.Piece(level.folders[end])) == 0) {
      ++end;
    }
    level.at = end;
    Level below;
    for (std::size_t i = first; i < end; ++i) {
      const std::uint32_t k = level.folders[i];
      ranks[k] = next;
      below.folders.insert(below.folders.end(), children.begin() + childStart[k],
                           children.begin() + childStart[k + 1]);
    }
    ++next;
    if (below.folders.empty()) continue;
    std::sort(below.folders.begin(), below.folders.end(), byPiece);
    levels.push_back(std::move(below));  // `level` is not used past here
  }
  return ranks;
}

int CompareRowsAscending(const TMyData& a, const TMyData& b) {
  return CompareCellTexts(a.CellText, b.CellText);
}

int CompareRowsDescending(const TMyData& a, const TMyData& b) {
  return CompareCellTexts(b.CellText, a.CellText);
}

namespace {

// One data row during a sort of a column of folder cells: the row it stood in and its folder's
// place (FolderRanks).
struct FolderRecord {
  int RowIndex = 0;
  std::uint32_t Rank = 0;
};

int CompareRanksAscending(const FolderRecord& a, const FolderRecord& b) {
  return a.Rank < b.Rank ? -1 : (a.Rank > b.Rank ? 1 : 0);
}

int CompareRanksDescending(const FolderRecord& a, const FolderRecord& b) {
  return CompareRanksAscending(b, a);
}

// The order `records` left: data row k takes the row record k came from.
template <typename Record>
std::vector<int> RowOrder(const std::vector<Record>& records) {
  std::vector<int> order;
  order.reserve(records.size());
  for (const Record& record : records) order.push_back(record.RowIndex);
  return order;
}

}  // namespace

int NextSortDirection(SortState& state, int column) {
  const int direction = column != state.column ? -1 : (state.direction == -1 ? 1 : -1);
  state.column = column;
  state.direction = direction;
  state.shownDirection = direction;
  return direction;
}

void SortGridByColumn(StringGrid& grid, int column, int direction) {
  if (direction == 0 || grid.FixedRows() == 0) return;
  const std::size_t rows =
      static_cast<std::size_t>(std::max(grid.RowCount() - grid.FixedRows(), 0));
  const bool ascending = direction == 1;
  // A column of folder cells (the Folder column of a search) sorts by its folders' places,
  // which order the rows as their texts would; any other column by the cells' texts.
  std::size_t folderCells = 0;
  if (grid.MayHoldFolderCells(column)) {
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      folderCells += grid.FolderOfCell(column, row) != FolderTable::kNoFolder;
    }
  }
  std::vector<int> order;
  if (rows > 0 && folderCells == rows) {
    const std::vector<std::uint32_t> ranks = FolderRanks(grid.Folders());
    std::vector<FolderRecord> records;
    records.reserve(rows);
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      records.push_back(FolderRecord{row, ranks[grid.FolderOfCell(column, row)]});
    }
    BudgetedQuickSort(records, ascending ? CompareRanksAscending : CompareRanksDescending,
                      QuickSortComparisonBudget(rows));
    order = RowOrder(records);
  } else {
    std::vector<std::string> madeTexts;  // of folder cells among text cells
    madeTexts.reserve(folderCells);      // never moved: the records view them
    std::vector<TMyData> records;
    records.reserve(rows);
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      if (grid.FolderOfCell(column, row) == FolderTable::kNoFolder) {
        records.push_back(TMyData{row, grid.Cell(column, row)});
      } else {
        records.push_back(TMyData{row, madeTexts.emplace_back(grid.CellText(column, row))});
      }
    }
    BudgetedQuickSort(records, ascending ? CompareRowsAscending : CompareRowsDescending,
                      QuickSortComparisonBudget(rows));
    order = RowOrder(records);
  }
  // Data row k takes the row that record k came from: where exchanging rows one record at a
  // time would put it, in one pass.
  grid.PermuteRows(order);

  for (int row = 1; row < grid.RowCount(); ++row)
    grid.SetCell(kColNumber, row, std::to_string(row));
}

void ResetColumnTitles(StringGrid& grid) {
  for (int column = kColFile; column < kResultColumnCount; ++column) {
    grid.SetCell(column, 0, kResultColumns[static_cast<std::size_t>(column)].title);
  }
}

void MarkSortedColumn(StringGrid& grid, int column, int direction) {
  ResetColumnTitles(grid);
  std::string title(grid.Cell(column, 0));
  title += direction == -1 ? kDescendingMark : kAscendingMark;
  grid.SetCell(column, 0, title);
}

void MarkSortedColumn(StringGrid& grid, const SortState& state) {
  MarkSortedColumn(grid, state.column, state.shownDirection);
}

}  // namespace quarn
