// Sorting the result grid by the text of one column, and the titles that mark the sort.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "results/row_texts.h"
#include "results/string_grid.h"

namespace quarn {

// Appended to the title of the column sorted ascending, and descending.
inline constexpr std::string_view kAscendingMark = " \u25B2";
inline constexpr std::string_view kDescendingMark = " \u25BC";

// The column sorted last and its direction (1 ascending, -1 descending); every search resets it.
// `shownDirection` is the arrow its title shows: the same as `direction` after a sort, but
// ascending after a search although the direction reads descending (the rows stand in walk
// order, which lists each folder's files together).
struct SortState {
  int column = kColFolder;
  int direction = -1;
  int shownDirection = 1;
};

// One data row during a sort: the row it stood in before the sort and its text in the sorted
// column (a view into the grid, valid while the sort runs).
struct TMyData {
  int RowIndex = 0;
  std::string_view CellText;
};

// Compares UTF-8 texts byte by byte, ASCII letters without case; a prefix sorts first.
// Negative when `s1` goes first, zero when equal, positive when `s2` goes first.
int CompareCellTexts(std::string_view s1, std::string_view s2);
// CompareCellTexts of the two rows' texts.
int CompareRowsAscending(const TMyData& a, const TMyData& b);
// CompareCellTexts with the operands exchanged.
int CompareRowsDescending(const TMyData& a, const TMyData& b);

// Each folder's place in the order CompareCellTexts gives the folders' whole texts, by folder
// index: folders whose texts compare equal share a place, so comparing two folders' places
// gives the sign comparing their texts gives. Made from the pieces alone, without the texts.
std::vector<std::uint32_t> FolderRanks(const FolderTable& folders);

// The direction of a click on `column`'s title: -1 for a column other than the last sorted,
// else the opposite of the last direction. Stores the new state (its arrow the same).
int NextSortDirection(SortState& state, int column);

// A record comparison: negative when `a` goes first, zero when equal, positive when `b` does.
using RecordCompare = std::function<int(const TMyData& a, const TMyData& b)>;

// How many comparisons the quicksort of `count` records may make in all before the parts it
// has not sorted yet are finished by a stable merge sort: max(4·n·log2 n, 2^22). Shuffled
// tables stay far below it, and no table of up to about 4,000 rows can reach it, so there the
// quicksort's order of equal texts is followed exactly.
std::uint64_t QuickSortComparisonBudget(std::size_t count);

// The sort of SortGridByColumn over `records`, with any comparison (the pivot always its
// first operand) and comparison budget; for tests and the bench tools.
void SortRecords(std::vector<TMyData>& records, const RecordCompare& compare,
                 std::uint64_t comparisonBudget);

// Reorders the data rows by the text of `column`: direction 1 ascending, 0 nothing, any other
// descending; equal texts come out in the order the quicksort leaves them (in a part left
// unsorted when QuickSortComparisonBudget ran out, in the order the partitions left them).
// A column of folder cells compares its folders' places (FolderRanks), which gives the same
// order without making the texts. Renumbers column 0.
void SortGridByColumn(StringGrid& grid, int column, int direction);

// Writes the titles of columns 1 to 7 without any mark.
void ResetColumnTitles(StringGrid& grid);

// Writes the titles and marks the title of `column` with the arrow of `direction` (-1
// descending, else ascending).
void MarkSortedColumn(StringGrid& grid, int column, int direction);

// MarkSortedColumn for the state's column and arrow (SortState::shownDirection).
void MarkSortedColumn(StringGrid& grid, const SortState& state);

}  // namespace quarn
