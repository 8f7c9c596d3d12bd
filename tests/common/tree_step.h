// The entries of a test's tree on real folders, written as a table: what the tree makers
// (common/tree_maker.h, one for each platform) make.
#pragma once

#include <ctime>
#include <string>

namespace quarn {

// One entry of a tree; paths are relative to the folder the tree is made in, "/"-separated,
// and a folder comes before what it holds.
struct TreeStep {
  char kind;  // 'f' file, 'd' folder, 'l' link, 'p' FIFO
  std::string path;
  std::string target = "";  // a link's target ("@": the tree's folder itself); a file's content
  int mode = -1;            // when set, the entry's permission bits, set once all is made
  std::time_t time = 0;     // when not 0, a file's modification time (seconds since 1970, UTC)
};

}  // namespace quarn
