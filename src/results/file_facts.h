// The facade that reads a found file's facts by path, and the locale's separators.
#pragma once

#include <cstddef>
#include <string_view>

#include "search/file_facts.h"
#include "search/path_list.h"

namespace quarn {

// Reads the facts of a file by its path (implemented for each platform in src/shell). Facts
// read during a walk come from the walk's own FolderSource::FactsAt instead.
class FileFactsSource {
 public:
  virtual ~FileFactsSource() = default;
  // Facts of the file at `path` (following links); found == false when it can't be read.
  virtual FileFacts Read(std::string_view path) = 0;
  // Facts of the paths first..end-1 of `paths`, which share one folder, into facts[0..]; by
  // default each read by its path (a platform may look each name up in the folder opened once).
  virtual void ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                             FileFacts* facts) {
    for (std::size_t i = first; i < end; ++i) facts[i - first] = Read(paths.Path(i));
  }
  // True when ReadFolderRun lists the run's folder: it is then handed each run whole, since
  // each piece of a run would list the folder again.
  virtual bool ListsWholeFolders() const { return false; }
};

// The locale's separators, read once at program start and passed to the formatting code.
struct Separators {
  std::string_view decimal = ".";
  std::string_view time = ":";
};

}  // namespace quarn
