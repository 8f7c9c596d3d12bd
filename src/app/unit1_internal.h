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

// Fills the result table from FoundFiles with `facts` (one per found file, in its order), as
// FillResultGrid does once it has read them; the facts are dropped before the columns are fitted.
void FillResultGridFrom(bool showAll, std::vector<FileFacts> facts);

// Shows the rows a search made (of every file of FoundFiles) as FillResultGrid(true) would:
// swapped into the table, columns fitted, sizes aligned, the count shown.
void ShowSearchRows(ResultRowsBuilder& rows);

}  // namespace quarn
