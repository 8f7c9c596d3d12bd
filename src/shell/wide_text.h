// UTF-8 inside the program, UTF-16 at the Windows system calls: lossless conversions both ways.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// `text` (UTF-8) as UTF-16. A UTF-8 encoded lone surrogate (as Utf8FromWide writes one) becomes
// that surrogate again, so a name read from the system reaches the same file; any other byte
// that is not UTF-8 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// `text` (UTF-16) as UTF-8; a lone surrogate, which Windows allows in names, is written as its
// three-byte form instead of being replaced, so no name is lost on the way.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace quarn
