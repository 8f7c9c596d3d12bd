// Fuzzes ParseMaskList and MaskListMatches against a plain reference written here from the
// mask rules: its own item splitting and byte-set reading, and matching by a table over
// (element, name position) with no shortcuts. Input: byte 0 is the separator, then the mask
// text up to the first NUL, then names separated by NULs. Both must agree on whether the list
// is valid, on its number of masks and on every name.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "search/mask_list.h"

namespace {

unsigned char Upper(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
}

// One reference element: a set of the (upper-cased) bytes it takes, or "any run".
struct RefElement {
  bool anyRun = false;
  std::bitset<256> bytes;
};
using RefMask = std::vector<RefElement>;

// Reads one item; none when its byte set is unclosed, empty, or has a "-" without a start
// or without an end.
std::optional<RefMask> ReadItem(std::string_view item) {
  RefMask mask;
  std::size_t i = 0;
  while (i < item.size()) {
    const auto c = static_cast<unsigned char>(item[i]);
    RefElement element;
    if (c == '*') {
      element.anyRun = true;
      ++i;
    } else if (c == '?') {
      element.bytes.set();
      ++i;
    } else if (c == '[') {
      ++i;
      bool negative = false;
      if (i < item.size() && item[i] == '!') {
        negative = true;
        ++i;
      }
      int lastMember = -1;  // the start of a range: the latest plain member
      bool closed = false;
      while (i < item.size()) {
        const auto m = static_cast<unsigned char>(item[i]);
        if (m == ']') {
          closed = true;
          ++i;
          break;
        }
        if (m == '-') {
          if (lastMember < 0 || i + 1 >= item.size()) return std::nullopt;
          const int end = Upper(static_cast<unsigned char>(item[i + 1]));
          for (int b = lastMember; b <= end; ++b) element.bytes.set(static_cast<std::size_t>(b));
          i += 2;
          continue;
        }
        lastMember = Upper(m);
        element.bytes.set(static_cast<std::size_t>(lastMember));
        ++i;
      }
      if (!closed || element.bytes.none()) return std::nullopt;
      if (negative) element.bytes.flip();
    } else {
      element.bytes.set(Upper(c));
      ++i;
    }
    mask.push_back(element);
  }
  return mask;
}

// The list's masks, an item repeated (ASCII letters in either case) taken once; none when any
// item is invalid.
std::optional<std::vector<RefMask>> ReadList(std::string_view text, char separator) {
  std::vector<RefMask> list;
  std::set<std::string> seen;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != separator && rest[end] != ' ') ++end;
    if (end > 0) {
      const std::string_view item = rest.substr(0, end);
      std::optional<RefMask> mask = ReadItem(item);
      if (!mask) return std::nullopt;
      std::string key;
      for (const char c : item)
        key.push_back(static_cast<char>(Upper(static_cast<unsigned char>(c))));
      if (seen.insert(key).second) list.push_back(*mask);
    }
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  return list;
}

// reach[p]: the first k elements can match the first p bytes of the name.
bool RefMatches(const RefMask& mask, std::string_view name) {
  std::vector<char> reach(name.size() + 1, 0);
  reach[0] = 1;
  for (const RefElement& element : mask) {
    std::vector<char> next(name.size() + 1, 0);
    for (std::size_t p = 0; p <= name.size(); ++p) {
      if (element.anyRun) {
        next[p] = reach[p] || (p > 0 && next[p - 1]);
      } else if (p > 0 && reach[p - 1]) {
        next[p] = element.bytes.test(Upper(static_cast<unsigned char>(name[p - 1])));
      }
    }
    reach.swap(next);
  }
  return reach[name.size()] != 0;
}

[[noreturn]] void Fail(const char* what, std::string_view masks, std::string_view name) {
  std::fprintf(stderr, "%s: masks \"%.*s\" name \"%.*s\"\n", what, static_cast<int>(masks.size()),
               masks.data(), static_cast<int>(name.size()), name.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = static_cast<char>(data[0]);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string_view text = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

  const std::optional<std::vector<RefMask>> reference = ReadList(text, separator);
  std::optional<quarn::MaskList> list;
  try {
    list = quarn::ParseMaskList(text, separator);
  } catch (const quarn::MaskError&) {
  }
  if (list.has_value() != reference.has_value()) Fail("validity differs", text, {});
  if (!list) return 0;
  if (list->masks.size() != reference->size()) Fail("mask count differs", text, {});

  for (;;) {
    const std::size_t end = rest.find('\0');
    const std::string_view name = rest.substr(0, end);
    bool expected = reference->empty();
    for (const RefMask& mask : *reference) expected = expected || RefMatches(mask, name);
    if (quarn::MaskListMatches(*list, name) != expected) Fail("match differs", text, name);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return 0;
}
