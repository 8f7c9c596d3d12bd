// The result filter: which found files keep a row when "Filter" is pressed.
#include "results/result_filter.h"

#include <algorithm>

namespace quarn {
namespace {

// An attribute box and the fact it asks for.
struct AttributeCondition {
  bool FilterConditions::*required;
  bool RowFacts::*present;
};

constexpr AttributeCondition kAttributeConditions[] = {
    {&FilterConditions::hidden, &RowFacts::hidden},
    {&FilterConditions::readOnly, &RowFacts::readOnly},
    {&FilterConditions::system, &RowFacts::system},
};

}  // namespace

bool PassesFilter(const FilterConditions& conditions, const RowFacts& facts) {
  for (const AttributeCondition& attribute : kAttributeConditions) {
    if (conditions.*attribute.required && !(facts.*attribute.present)) return false;
  }
  return std::all_of(conditions.sizes.begin(), conditions.sizes.end(),
                     [&facts](const SizeCondition& size) { return size.Holds(facts.sizeBytes); });
}

}  // namespace quarn
