// Helpers that the main window's source files share; the window's tests and the table bench
// call FillResultGridFrom to fill the table from facts of their own.
#pragma once

#include <array>
#include <vector>

#include "results/column_fitting.h"
#include "results/file_facts.h"
#include "results/result_rows.h"
#include "results/search_outcome.h"

class QLabel;

namespace quarn {

// What the search that made FoundFiles missed (a stop, unreadable folders); the count label
// tells it after every fill of that list.
extern SearchOutcome FoundFilesOutcome;

// The room the controls above the grid leave at the window's right edge (the design's:
// "Start search" ends at 776 in a window 783 wide).
constexpr int kWindowRightMargin = 7;

// Makes a label as wide as its text.
void FitLabelToText(QLabel* label);

// Sets the screen cursor back to the default, whatever was stacked before.
void RestoreDefaultCursor();

// Threads that list folders and read facts: one for each CPU the process may use (its
// affinity mask and CPU quota), scaled by the QUARN_WALKERS_PER_CPU setting.
int SearchWorkers();

// Fills the result table from FoundFiles with `facts` (one per found file, in its order), as
// FillResultGrid does once it has read them; the facts are dropped before the columns are fitted.
void FillResultGridFrom(bool showAll, std::vector<FileFacts> facts);

// The filter of a fill: none with `showAll`, else the conditions the filter controls hold (a
// value that is not a number is reported here, once).
RowFilter FillFilter(bool showAll);

// The count label: the found files, the rows shown, what the search missed (the unreadable
// folders in the tooltip), and "stopped" when `stopped` (a refill stopped early).
void ShowRowCount(bool stopped);

// Shows the rows a refill made (of the files it read, those its filter let through) as
// FillResultGrid would: swapped into the table, columns fitted, sizes aligned, the count shown
// (with "stopped" when `stopped`).
void ShowRefilledRows(ResultRowsBuilder& rows, bool stopped);

// Adds rows a search made to the table while its walk goes on; the columns widen to
// `widthsSoFar`, the widths of the widest texts so far.
void AppendSearchRows(const RowBatch& batch,
                      const std::array<int, kResultColumnCount>& widthsSoFar);

// Ends the rows a search added (of every file of FoundFiles) as FillResultGrid(true) would
// leave them: columns fitted from `widest`, sizes aligned, the count shown.
void ShowSearchRows(const ColumnWidest& widest);

}  // namespace quarn
