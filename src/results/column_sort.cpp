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
template <typename Compare>
std::pair<int, int> Partition(std::vector<TMyData>& records, int left, int right,
                              const Compare& compare) {
  int i = left;
  int j = right;
  const TMyData pivot = records[static_cast<std::size_t>((left + right) / 2)];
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

// A part still to sort, [left, right], and how many partitions made it.
struct Part {
  int left;
  int right;
  int depth;
};

// The quicksort whose order of equal records the grid shows. Each partition leaves two
// disjoint ranges [left, j] and [i, right] that are sorted independently of each other, so
// the order they are taken in does not change the result: the smaller one is taken first,
// which keeps the list of ranges short on any input. A part made by more than `depthLimit`
// partitions is one that the middle pivots keep splitting badly (a crafted order can make
// every split peel off a record or two, n*n/4 comparisons in all): it is finished by a stable
// merge sort instead, so no order costs more than O(n log n).
template <typename Compare>
void GuardedQuickSort(std::vector<TMyData>& records, const Compare& compare, int depthLimit) {
  if (records.size() < 2) return;
  std::vector<Part> pending = {{0, static_cast<int>(records.size()) - 1, 0}};
  while (!pending.empty()) {
    const Part part = pending.back();
    pending.pop_back();
    if (part.depth > depthLimit) {
      std::stable_sort(
          records.begin() + part.left, records.begin() + part.right + 1,
          [&compare](const TMyData& a, const TMyData& b) { return compare(a, b) < 0; });
      continue;
    }
    const auto [j, i] = Partition(records, part.left, part.right, compare);
    Part larger{part.left, j, part.depth + 1};
    Part smaller{i, part.right, part.depth + 1};
    if (j - part.left < part.right - i) std::swap(larger, smaller);
    // The larger part waits, the smaller is taken next; a part of one record is sorted.
    if (larger.left < larger.right) pending.push_back(larger);
    if (smaller.left < smaller.right) pending.push_back(smaller);
  }
}

}  // namespace

int QuickSortDepthLimit(std::size_t count) {
  return 3 * static_cast<int>(std::bit_width(count));
}

void SortRecords(std::vector<TMyData>& records, const RecordCompare& compare, int depthLimit) {
  GuardedQuickSort(records, compare, depthLimit);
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

int CompareRowsAscending(const TMyData& a, const TMyData& b) {
  return CompareCellTexts(a.CellText, b.CellText);
}

int CompareRowsDescending(const TMyData& a, const TMyData& b) {
  return CompareCellTexts(b.CellText, a.CellText);
}

int NextSortDirection(SortState& state, int column) {
  const int direction = column != state.column ? -1 : (state.direction == -1 ? 1 : -1);
  state.column = column;
  state.direction = direction;
  state.shownDirection = direction;
  return direction;
}

void SortGridByColumn(StringGrid& grid, int column, int direction) {
  if (direction == 0 || grid.FixedRows() == 0) return;
  std::vector<TMyData> records;
  records.reserve(static_cast<std::size_t>(std::max(grid.RowCount() - grid.FixedRows(), 0)));
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    records.push_back(TMyData{row, grid.Cell(column, row)});
  }
  GuardedQuickSort(records, direction == 1 ? CompareRowsAscending : CompareRowsDescending,
                   QuickSortDepthLimit(records.size()));

  // Data row k takes the row that record k came from: where exchanging rows one record at a
  // time would put it, in one pass.
  std::vector<int> order;
  order.reserve(records.size());
  for (const TMyData& record : records) order.push_back(record.RowIndex);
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
