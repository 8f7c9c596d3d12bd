// How many CPUs the process may use: the arithmetic and the texts it is read from.
#include "shell/cpu_count.h"

#include <algorithm>
#include <charconv>

namespace quarn {
namespace {

// The decimal number that is the whole of `text`; none for anything else.
std::optional<std::int64_t> WholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int UsableCpuCount(int allowedCpus, const std::vector<CpuQuota>& quotas) {
  std::int64_t cpus = allowedCpus > 0 ? allowedCpus : INT32_MAX;
  for (const CpuQuota& limit : quotas) {
    if (limit.quota <= 0 || limit.period <= 0) continue;
    cpus = std::min(cpus, (limit.quota + limit.period - 1) / limit.period);
  }
  return static_cast<int>(std::clamp<std::int64_t>(cpus == INT32_MAX ? 1 : cpus, 1, INT32_MAX));
}

std::optional<CpuQuota> ParseCpuMax(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const auto quota = WholeNumber(text.substr(0, blank));
  const auto period = WholeNumber(text.substr(blank + 1));
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return CpuQuota{*quota, *period};
}

std::string UnifiedCgroupPath(std::string_view procSelfCgroup) {
  constexpr std::string_view kUnified = "0::";
  while (!procSelfCgroup.empty()) {
    const std::size_t end = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
    const std::string_view line = procSelfCgroup.substr(0, end);
    if (line.substr(0, kUnified.size()) == kUnified) {
      return std::string(line.substr(kUnified.size()));
    }
    procSelfCgroup.remove_prefix(std::min(end + 1, procSelfCgroup.size()));
  }
  return {};
}

}  // namespace quarn
