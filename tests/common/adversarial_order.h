// McIlroy's adversary ("A Killer Adversary for Quicksort", 1999) against the column sort: it
// plays the comparison while the sort runs and fixes the records' values only as late as it
// must, so that the values it ends with are an order on which that sort does its worst.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "results/column_sort.h"

namespace quarn {

// The values of an order of `count` records that is adversarial to SortRecords with
// `comparisonBudget` (QuickSortComparisonBudget(count) for the column sort, kNoBudget for the
// plain quicksort): record i holds value result[i], the values are 0 to count - 1 once each.
// Sorting them ascending with that budget makes the same comparisons the adversary answered.
// A budget no sort reaches: the plain quicksort throughout.
inline constexpr std::uint64_t kNoBudget = UINT64_MAX;

inline std::vector<int> AdversarialOrder(std::size_t count, std::uint64_t comparisonBudget) {
  const int gas = static_cast<int>(count);  // not yet fixed: above every fixed value
  std::vector<int> value(count, gas);
  int fixed = 0;
  int candidate = 0;
  std::vector<TMyData> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) records.push_back(TMyData{static_cast<int>(i), {}});
  SortRecords(
      records,
      [&](const TMyData& a, const TMyData& b) {
        const int x = a.RowIndex;
        const int y = b.RowIndex;
        // Two unfixed records: fix the one that was compared before (the likely pivot) as
        // the smallest value still free.
        if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = fixed++;
        if (value[x] == gas) {
          candidate = x;
        } else if (value[y] == gas) {
          candidate = y;
        }
        return value[x] - value[y];
      },
      comparisonBudget);
  // Records the sort never had to tell apart are equal to it; any distinct values will do.
  for (int& v : value) {
    if (v == gas) v = fixed++;
  }
  return value;
}

}  // namespace quarn
