// Building a Windows command line from an argument list, and reading one. Windows only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// `arguments` joined into one command line that the C runtime splits back into exactly these
// arguments (quotes and backslashes escaped as CommandLineToArgvW reads them).
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

// The arguments of command line `line` after the program's name, as CommandLineToArgvW reads
// them; but when that reading leaves a double quote inside a word, which no Windows name can
// hold, the line is read again with every backslash a plain character: cmd's and PowerShell's
// `"C:\" "*.txt"` (a quoted folder that ends in a backslash, as tab completion writes it) is
// `C:\` and `*.txt`, not the one word `C:" *.txt`.
std::vector<std::wstring> SplitProgramArguments(const std::wstring& line);

}  // namespace quarn
