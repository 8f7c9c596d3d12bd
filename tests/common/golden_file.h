// Long outputs compared with a golden file of the source tree, with a readable diff on failure;
// QUARN_UPDATE_GOLDEN=1 in the environment writes the file instead (then review its diff).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quarn {

// The lines of `text` (a last line without "\n" counts too).
inline std::vector<std::string> GoldenLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `expected` and `actual` as a diff: "  " kept, "- " only expected, "+ " only
// actual (a longest common subsequence of lines; the outputs compared are a few hundred lines),
// the kept lines only within two of a change ("..." for the others).
inline std::string LineDiff(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
  const std::size_t n = expected.size();
  const std::size_t m = actual.size();
  std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                              : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> lines;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      lines.push_back("  " + expected[i++]);
      ++j;
    } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
      lines.push_back("- " + expected[i++]);
    } else {
      lines.push_back("+ " + actual[j++]);
    }
  }
  constexpr std::size_t kContext = 2;
  std::vector<bool> shown(lines.size(), false);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k][0] == ' ') continue;
    for (std::size_t near = k >= kContext ? k - kContext : 0;
         near < lines.size() && near <= k + kContext; ++near) {
      shown[near] = true;
    }
  }
  std::string diff;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (shown[k]) {
      diff += lines[k] + "\n";
    } else if (k == 0 || shown[k - 1]) {
      diff += "...\n";
    }
  }
  return diff;
}

// Expects `actual` to be the text of the golden file `path`; names the differing lines.
inline void ExpectMatchesGoldenFile(const std::string& actual, const std::string& path) {
  if (const char* update = std::getenv("QUARN_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing (QUARN_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return;
  ADD_FAILURE() << "the output differs from " << path
                << " (- expected, + actual; QUARN_UPDATE_GOLDEN=1 rewrites it):\n"
                << LineDiff(GoldenLines(expected.str()), GoldenLines(actual));
}

}  // namespace quarn
