// Wildcard file-name masks: compiling mask items into elements and matching names byte-wise.
#include "search/mask_list.h"

#include <string>
#include <unordered_set>

namespace quarn {
namespace {

constexpr char kBlank = ' ';
// The range start a byte set begins with; "-" can never be a plain member, so it means "none".
constexpr unsigned char kNoRangeStart = '-';

unsigned char UpperAscii(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

// Reads the byte set whose members start at item[pos] (just after the "["); returns the
// position after its closing "]". Throws MaskError naming the whole item when it is invalid.
std::size_t ReadByteSet(std::string_view item, std::size_t pos, std::bitset<256>& set) {
  bool negative = false;
  if (pos < item.size() && item[pos] == '!') {
    negative = true;
    ++pos;
  }
  unsigned char rangeStart = kNoRangeStart;
  bool closed = false;
  while (pos < item.size()) {
    const auto byte = static_cast<unsigned char>(item[pos]);
    if (byte == ']') {
      closed = true;
      ++pos;
      break;
    }
    if (byte == '-') {
      if (rangeStart == kNoRangeStart || pos + 1 >= item.size()) throw MaskError(std::string(item));
      const unsigned rangeEnd = UpperAscii(static_cast<unsigned char>(item[pos + 1]));
      // The range start stays, so "[a-c-e]" spans A to E.
      for (unsigned value = rangeStart; value <= rangeEnd; ++value) set.set(value);
      pos += 2;
      continue;
    }
    rangeStart = UpperAscii(byte);
    set.set(rangeStart);
    ++pos;
  }
  if (!closed || set.none()) throw MaskError(std::string(item));
  if (negative) set.flip();
  return pos;
}

Mask CompileMask(std::string_view item) {
  Mask mask;
  bool hasAnyRun = false;
  for (std::size_t pos = 0; pos < item.size();) {
    const auto byte = static_cast<unsigned char>(item[pos]);
    if (byte == '*') {
      // A run of stars acts as one any-run, so backtracking never nests two directly.
      if (mask.elements.empty() || mask.elements.back().kind != MaskElementKind::kAnyRun) {
        mask.elements.push_back({MaskElementKind::kAnyRun, 0});
      }
      hasAnyRun = true;
      ++pos;
      continue;
    }
    if (byte == '?') {
      mask.elements.push_back({MaskElementKind::kAnyByte, 0});
      ++pos;
    } else if (byte == '[') {
      mask.sets.emplace_back();
      pos = ReadByteSet(item, pos + 1, mask.sets.back());
      mask.elements.push_back(
          {MaskElementKind::kByteSet, static_cast<std::uint32_t>(mask.sets.size() - 1)});
    } else {
      mask.elements.push_back({MaskElementKind::kLiteral, UpperAscii(byte)});
      ++pos;
    }
    ++mask.minLength;
  }
  mask.maxLength = hasAnyRun ? Mask::kUnbounded : mask.minLength;
  mask.minLengthFrom.assign(mask.elements.size() + 1, 0);
  for (std::size_t k = mask.elements.size(); k-- > 0;) {
    const bool takesAByte = mask.elements[k].kind != MaskElementKind::kAnyRun;
    mask.minLengthFrom[k] = mask.minLengthFrom[k + 1] + (takesAByte ? 1 : 0);
  }
  return mask;
}

// True when the single-byte element accepts the (already upper-cased) name byte.
bool Accepts(const Mask& mask, MaskElement element, unsigned char byte) {
  switch (element.kind) {
    case MaskElementKind::kLiteral:
      return element.value == byte;
    case MaskElementKind::kByteSet:
      return mask.sets[element.value].test(byte);
    case MaskElementKind::kAnyByte:
      return true;
    case MaskElementKind::kAnyRun:
      break;
  }
  return false;
}

// Masks shaped "*" followed by single-byte elements only ("*.jpg", the usual case): the
// elements must match the last minLength bytes of the name.
bool IsAnyRunThenFixedTail(const Mask& mask) {
  return mask.elements.size() == mask.minLength + 1 &&
         mask.elements.front().kind == MaskElementKind::kAnyRun;
}

bool MatchesFixedTail(const Mask& mask, std::string_view name) {
  const std::size_t offset = name.size() - mask.minLength;
  for (std::size_t i = 1; i < mask.elements.size(); ++i) {
    const auto byte = UpperAscii(static_cast<unsigned char>(name[offset + i - 1]));
    if (!Accepts(mask, mask.elements[i], byte)) return false;
  }
  return true;
}

// Left to right, remembering only the latest any-run: when a later element fails, that
// any-run takes one byte more and the rest of the mask is tried again from there. Every
// non-run element consumes exactly one byte, so retrying earlier any-runs can never help.
bool MatchesGeneral(const Mask& mask, std::string_view name) {
  const auto& elements = mask.elements;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t element = 0;
  std::size_t pos = 0;
  std::size_t retryElement = kNone;
  std::size_t retryPos = 0;
  while (pos < name.size()) {
    if (element < elements.size() && elements[element].kind == MaskElementKind::kAnyRun) {
      if (element + 1 == elements.size()) return true;  // a last any-run takes the rest at once
      retryElement = ++element;
      retryPos = pos;
      continue;
    }
    if (element < elements.size() &&
        Accepts(mask, elements[element], UpperAscii(static_cast<unsigned char>(name[pos])))) {
      ++element;
      ++pos;
      continue;
    }
    if (retryElement == kNone) return false;
    element = retryElement;
    pos = ++retryPos;
    // The any-run may take more only while the rest of the name can still hold the rest of
    // the mask; past that no retry can succeed.
    if (name.size() - pos < mask.minLengthFrom[element]) return false;
  }
  while (element < elements.size() && elements[element].kind == MaskElementKind::kAnyRun) {
    ++element;
  }
  return element == elements.size();
}

}  // namespace

MaskError::MaskError(const std::string& item)
    : std::runtime_error("The char set in mask \"" + item + "\" is not valid!") {}

MaskList ParseMaskList(std::string_view text, char separator) {
  MaskList list;
  // Items that differ only in the case of ASCII letters compile to the same mask: a repeat is
  // dropped, which cannot change a result (a paste of millions of one mask stays one mask).
  std::unordered_set<std::string> compiled;
  std::string key;
  std::size_t itemStart = 0;
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    if (pos < text.size() && text[pos] != separator && text[pos] != kBlank) continue;
    if (pos > itemStart) {
      const std::string_view item = text.substr(itemStart, pos - itemStart);
      key.clear();
      for (const char c : item) key.push_back(static_cast<char>(UpperAscii(c)));
      if (compiled.insert(key).second) list.masks.push_back(CompileMask(item));
    }
    itemStart = pos + 1;
  }
  return list;
}

bool MaskListMatches(const MaskList& list, std::string_view name) {
  if (list.masks.empty()) return true;
  for (const Mask& mask : list.masks) {
    if (MaskMatches(mask, name)) return true;
  }
  return false;
}

bool MaskMatches(const Mask& mask, std::string_view name) {
  if (name.size() < mask.minLength || name.size() > mask.maxLength) return false;
  if (IsAnyRunThenFixedTail(mask)) return MatchesFixedTail(mask, name);
  return MatchesGeneral(mask, name);
}

}  // namespace quarn
