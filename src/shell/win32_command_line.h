// Building a Windows command line from an argument list. Windows only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// `arguments` joined into one command line that the C runtime splits back into exactly these
// arguments (quotes and backslashes escaped as CommandLineToArgvW reads them).
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace quarn
