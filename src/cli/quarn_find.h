// quarn-find's run, apart from the platform's `main` that collects the arguments.
#pragma once

#include <string_view>
#include <vector>

namespace quarn {

// Runs quarn-find with `arguments` (UTF-8, without the program's name): prints to the standard
// streams and returns the exit status (0 done, 1 the base folder or a folder in it could not be
// read, 2 a usage or mask error).
int RunQuarnFind(const std::vector<std::string_view>& arguments);

}  // namespace quarn
