// Prints an order of COUNT rows that McIlroy's adversary makes as costly as it can for the
// column sort: line i is the rank (0 to COUNT - 1) of row i's text. With "plain" the order is
// made against the quicksort without its comparison budget (the order that made it quadratic).
// Usage: quarn-adversarial-order COUNT [plain]
#include "common/adversarial_order.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 0;
  if (count < 1 || count > 100000000 || (argc > 2 && std::strcmp(argv[2], "plain") != 0)) {
    std::fprintf(stderr, "usage: %s COUNT [plain]\n", argv[0]);
    return 2;
  }
  const auto size = static_cast<std::size_t>(count);
  const bool plain = argc > 2;
  const std::vector<int> ranks = quarn::AdversarialOrder(
      size, plain ? quarn::kNoBudget : quarn::QuickSortComparisonBudget(size));
  for (const int rank : ranks) std::printf("%d\n", rank);
  return 0;
}
