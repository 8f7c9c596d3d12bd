// Helpers that the main window's source files share; not for use outside the window.
#pragma once

#include <vector>

#include "results/file_facts.h"
#include "results/result_rows.h"

class QLabel;

namespace quarn {

// Makes a label as wide as its text.
void FitLabelToText(QLabel* label);

// Sets the screen cursor back to the default, whatever was stacked before.
void RestoreDefaultCursor();

// Fills the result table from FoundFiles like FillResultGrid; with `searchFacts` (the facts the
// search read, one per found file) the files are not looked up again.
void FillResultGridFrom(bool showAll, const std::vector<FileFacts>* searchFacts);

// Shows the rows a search made (of every file of FoundFiles) as FillResultGrid(true) would:
// swapped into the table, columns fitted, sizes aligned, the count shown.
void ShowSearchRows(ResultRowsBuilder& rows);

}  // namespace quarn
