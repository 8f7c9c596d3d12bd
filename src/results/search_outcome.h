// What a search missed, in the few words the count label adds after the count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "search/folder_source.h"
#include "search/walk.h"

namespace quarn {

// Collects why a search's list may be incomplete: a stop before the walk's end, a base folder
// that could not be listed, folders below it that could not be opened or read, link routes
// left out.
class SearchOutcome {
 public:
  // Unreadable folders named in the label's tooltip at most.
  static constexpr std::size_t kNamedFolders = 20;

  // An outcome that misses nothing.
  SearchOutcome() = default;
  // An outcome of a search of `baseFolder` (trimmed, as the walk is given it).
  explicit SearchOutcome(std::string_view baseFolder);

  // Takes one folder the walk could not open or read.
  void Add(const WalkError& error);
  // The walk was stopped before its end.
  void SetStopped() { stopped_ = true; }
  // Takes one link route that the walk's budget of repeated routes left out.
  void AddSkippedRoute() { ++skippedRoutes_; }

  // "" when nothing was missed; else the words for the label, e.g. "stopped",
  // "folder not found", "folder not readable", "3 folders not readable", "2 link routes
  // skipped", joined by ", ".
  std::string Words() const;
  // The first kNamedFolders unreadable folders below the base, one a line, then how many more;
  // "" when there are none.
  std::string UnreadableFolders() const;

 private:
  std::string normalisedBase_;
  bool stopped_ = false;
  FolderError baseError_ = 0;
  std::size_t unreadable_ = 0;
  std::size_t skippedRoutes_ = 0;
  std::vector<std::string> named_;
};

// The count label's text after a fill: CountLabelText, then the outcome's words (if any)
// after ", ".
std::string CountLabelText(std::size_t foundCount, int rowsWritten, const SearchOutcome& outcome);

}  // namespace quarn
