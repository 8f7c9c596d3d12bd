// Sorting the result grid by the text of one column, and the titles that mark the sort.
#include "results/column_sort.h"

namespace quarn {}  // namespace quarn
