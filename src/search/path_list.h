// FoundFiles: the paths of the found files in walk order, stored compactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/folder_table.h"

namespace quarn {

// An ordered list of paths, each kept as its folder (an index into a FolderTable, which holds
// each folder once as its parent and its name) and its name (in one shared buffer).
class PathList {
 public:
  PathList() = default;
  // The list of `paths`, in order (for tests).
  PathList(std::initializer_list<std::string_view> paths);

  // Appends the path `folder` + `name`; `folder` is empty or ends with a separator, `name` has
  // none.
  void Add(std::string_view folder, std::string_view name);
  // Appends `path`, split at its last separator ("/"; "\\", "/" or ":" on Windows).
  void Add(std::string_view path);
  // Removes every path.
  void clear();

  // Number of paths.
  std::size_t size() const { return folderOf_.size(); }
  // True when there is no path.
  bool empty() const { return folderOf_.empty(); }
  // The folder of path `i`, with its trailing separator (empty when the path has none).
  std::string Folder(std::size_t i) const;
  // The index of path `i`'s folder in Folders().
  std::uint32_t FolderIndex(std::size_t i) const { return folderOf_[i]; }
  // The folders of the paths.
  const FolderTable& Folders() const { return *folders_; }
  // The folders, for a table of rows to refer to rather than copy; the list adds no folder to
  // a table it shares (it copies it first).
  const std::shared_ptr<FolderTable>& SharedFolders() const { return folders_; }
  // The name of path `i`: the text after its folder.
  std::string_view Name(std::size_t i) const;
  // True when paths `i` and `j` are in one folder.
  bool SameRun(std::size_t i, std::size_t j) const { return folderOf_[i] == folderOf_[j]; }
  // Path `i` whole: folder followed by name.
  std::string Path(std::size_t i) const;
  // Every path, in order.
  std::vector<std::string> Paths() const;

  // Bytes held, for memory measurements (the folder table included).
  std::size_t MemoryBytes() const;

  // True when `list` holds `paths`, in order (for tests).
  friend bool operator==(const PathList& list, const std::vector<std::string>& paths);

 private:
  std::shared_ptr<FolderTable> folders_ = std::make_shared<FolderTable>();
  std::string names_;
  std::vector<std::uint64_t> nameEnds_;  // end of name i in names_
  std::vector<std::uint32_t> folderOf_;  // folder index of path i
};

}  // namespace quarn
