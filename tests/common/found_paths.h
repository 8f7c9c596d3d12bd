// Found paths as the tests on real trees compare them: sorted, and relative to the base.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace quarn {

// `texts` in byte order.
inline std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The found paths with the base folder's path and its "/" cut off ("!" before a path outside
// it).
inline std::vector<std::string> Relative(const std::vector<std::string>& paths,
                                         const std::string& base) {
  std::vector<std::string> relative;
  for (const std::string& path : paths) {
    relative.push_back(path.starts_with(base + "/") ? path.substr(base.size() + 1) : "!" + path);
  }
  return relative;
}

}  // namespace quarn
