// The one-thread walk's found paths, in walk order, for the tests that compare whole results.
#pragma once

#include <string_view>

#include "search/folder_source.h"
#include "search/mask_list.h"
#include "search/path_list.h"
#include "search/walk.h"

namespace quarn {

// Parses `maskListText` (throws MaskError before listing anything) and returns the paths of
// the matching files under `baseFolder` in walk order.
inline PathList CollectMatchingFiles(FolderSource& source, std::string_view baseFolder,
                                     std::string_view maskListText, bool recurse) {
  const MaskList masks = ParseMaskList(maskListText);
  PathList found;
  SearchFolder(
      source, {.baseFolder = baseFolder, .masks = masks, .recurse = recurse},
      [&found](const FoundFile& file, const FileFacts&) { found.Add(FolderOf(file), file.name); });
  return found;
}

}  // namespace quarn
