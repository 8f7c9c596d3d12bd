// How many CPUs the process may use: the arithmetic and the texts it is read from.
#include "shell/cpu_count.h"

#include <algorithm>

#include "search/walk.h"
#include "search/whole_number.h"
#include "shell/heap_memory.h"

namespace quarn {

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
  const auto quota = ParseWholeNumber<std::int64_t>(text.substr(0, blank));
  const auto period = ParseWholeNumber<std::int64_t>(text.substr(blank + 1));
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return CpuQuota{*quota, *period};
}

std::optional<CpuQuota> ParseCfsQuota(std::string_view quotaText, std::string_view periodText) {
  const auto trimmed = [](std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return text;
  };
  const auto quota = ParseWholeNumber<std::int64_t>(trimmed(quotaText));
  const auto period = ParseWholeNumber<std::int64_t>(trimmed(periodText));
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return CpuQuota{*quota, *period};
}

std::string CgroupPath(std::string_view procSelfCgroup, std::string_view controller) {
  while (!procSelfCgroup.empty()) {
    const std::size_t end = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
    std::string_view line = procSelfCgroup.substr(0, end);
    procSelfCgroup.remove_prefix(std::min(end + 1, procSelfCgroup.size()));
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first == line.npos ? line.size() : first + 1);
    if (second == line.npos) continue;
    const std::string_view id = line.substr(0, first);
    std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (controller.empty()) {
      if (id == "0" && controllers.empty()) return std::string(path);
      continue;
    }
    while (!controllers.empty()) {
      const std::size_t comma = std::min(controllers.find(','), controllers.size());
      if (controllers.substr(0, comma) == controller) return std::string(path);
      controllers.remove_prefix(std::min(comma + 1, controllers.size()));
    }
  }
  return {};
}

int MostGrownWalkers(const std::string& baseFolder, int workers) {
  if (workers <= 1 && !OnRemoteStorage(baseFolder)) return workers;
  return FitWalkersToAddressSpace(kMostGrownWalkers);
}

}  // namespace quarn
