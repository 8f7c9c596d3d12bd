// The base folder as the window's user types or pastes it.
#pragma once

#include <string>

namespace quarn {

// The trimmed text of the window's base folder box as the platform's users mean it. On Windows:
// double quotes round it dropped (Explorer's "Copy as path"; no Windows name holds a quote),
// every "/" written "\" (so the found paths have one separator), and a drive alone ("C:") is
// its root ("C:\"). Elsewhere the text stays as it is: any byte but NUL may stand in a name.
std::string TypedBaseFolder(std::string text);

}  // namespace quarn
