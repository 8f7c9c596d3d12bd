// Helpers that the main window's source files share; not for use outside the window.
#pragma once

#include <vector>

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

// Shows the rows a search made (of every file of FoundFiles) as FillResultGrid(true) would:
// swapped into the table, columns fitted, sizes aligned, the count shown.
void ShowSearchRows(ResultRowsBuilder& rows);

}  // namespace quarn
