// The result filter: which found files keep a row when "Filter" is pressed.
#include "results/result_filter.h"

namespace quarn {}  // namespace quarn
