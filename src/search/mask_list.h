// Wildcard file-name masks: parsing a mask list text and matching names against it.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Raised when a mask item holds a character set that cannot be read.
class MaskError : public std::runtime_error {
 public:
  // item: the offending mask item exactly as typed.
  explicit MaskError(const std::string& item);
};

// Kinds of the elements a mask is compiled into.
enum class MaskElementKind : std::uint8_t { kLiteral, kByteSet, kAnyByte, kAnyRun };

// One compiled element; `value` is the (upper-cased) byte of a literal or the index of a set
// (32 bits: a mask of 2^32 sets would be a text of 12 GiB and 128 GiB of sets).
struct MaskElement {
  MaskElementKind kind;
  std::uint32_t value;
};

// One compiled mask with the length bounds of the names it can match.
struct Mask {
  static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
  std::vector<MaskElement> elements;
  std::vector<std::bitset<256>> sets;  // byte sets, negation already applied
  std::size_t minLength = 0;
  std::size_t maxLength = 0;
  // minLengthFrom[k]: the fewest bytes that elements k.. can match (one more entry, 0, at the end).
  std::vector<std::size_t> minLengthFrom;
};

// The compiled masks of one mask list text, in the order typed; no masks means "every name".
struct MaskList {
  std::vector<Mask> masks;
};

// Splits `text` at `separator` and blanks and compiles each item; throws MaskError.
MaskList ParseMaskList(std::string_view text, char separator = ';');

// True when `list` has no masks or any of its masks matches `name`.
bool MaskListMatches(const MaskList& list, std::string_view name);

// True when `mask` matches the whole of `name` (ASCII letters compared without case).
bool MaskMatches(const Mask& mask, std::string_view name);

}  // namespace quarn
