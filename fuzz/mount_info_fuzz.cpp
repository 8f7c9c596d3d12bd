// Fuzzes ParseMountInfo: it never crashes, keeps at most one entry a line, and every field it
// returns comes from the input: the mount point and the type are blank-separated words of a
// line with their octal escapes decoded, and "major:minor" is a word of the same line (leading
// zeros aside).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/mount_table.h"

namespace {

[[noreturn]] void Fail(const char* what, const quarn::MountEntry& entry) {
  std::fprintf(stderr, "%s: %u:%u \"%s\" \"%s\"\n", what, entry.major, entry.minor,
               entry.mountPoint.c_str(), entry.type.c_str());
  std::abort();
}

// "007:01" as "7:1", the way a device number reads; other words unchanged.
std::string WithoutLeadingZeros(std::string_view word) {
  std::string out;
  bool leading = true;
  for (const char c : word) {
    if (c == ':') {
      if (leading) out += '0';
      leading = true;
      out += c;
      continue;
    }
    if (c < '0' || c > '9') return std::string(word);
    if (leading && c == '0') continue;
    leading = false;
    out += c;
  }
  if (leading) out += '0';
  return out;
}

// Every word of the line as written and as decoded.
std::set<std::string> Words(std::string_view line) {
  std::set<std::string> words;
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    if (end > start) {
      const std::string_view word = line.substr(start, end - start);
      words.emplace(word);
      words.insert(quarn::UnescapeMountField(word));
      words.insert(WithoutLeadingZeros(word));
    }
    start = end + 1;
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<quarn::MountEntry> entries = quarn::ParseMountInfo(text);

  // The lines in order; entries must come from distinct lines, in the same order.
  std::vector<std::string_view> lines;
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) end = rest.size();
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  std::size_t line = 0;
  for (const quarn::MountEntry& entry : entries) {
    if (entry.mountPoint.empty() || entry.type.empty()) Fail("empty field", entry);
    const std::string device = std::to_string(entry.major) + ":" + std::to_string(entry.minor);
    bool found = false;
    for (; line < lines.size() && !found; ++line) {
      const std::set<std::string> words = Words(lines[line]);
      found = words.count(entry.mountPoint) && words.count(entry.type) && words.count(device);
    }
    if (!found) Fail("fields not from one line of the input", entry);
  }
  return 0;
}
