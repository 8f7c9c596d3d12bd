// Filling the result grid from the found paths.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "results/file_facts.h"
#include "results/row_texts.h"
#include "results/string_grid.h"

namespace quarn {

// Decides whether a file gets a row when the filter is applied.
using RowFilter = std::function<bool(const RowFacts&)>;

// Rebuilds the grid's data rows from `foundFiles` (all of them, or those `filter` accepts when
// it is set) and returns the number of rows written. Facts are read afresh for every file.
int FillRows(StringGrid& grid, const std::vector<std::string>& foundFiles, FileFactsSource& facts,
             const Separators& separators, const RowFilter& filter);

// The count label's text, e.g. "125            in grid: 17".
std::string CountLabelText(std::size_t foundCount, int rowsWritten);

}  // namespace quarn
