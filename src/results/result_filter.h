// The result filter: which found files keep a row when "Filter" is pressed.
#pragma once

#include <vector>

#include "results/row_texts.h"
#include "results/size_condition.h"

namespace quarn {

// The filter's conditions, read from its controls once per fill (or from quarn-find's options).
struct FilterConditions {
  bool hidden = false;    // the file must be hidden
  bool readOnly = false;  // the file must be read-only
  bool system = false;    // the file must be a system file
  // Size conditions that must all hold: the window's one while "Size" is checked and its value
  // is a number, quarn-find's --size options.
  std::vector<SizeCondition> sizes;
};

// True when a file with `facts` passes every condition that is on.
bool PassesFilter(const FilterConditions& conditions, const RowFacts& facts);

}  // namespace quarn
