// What the file walk needs of the file system: folders opened relative to their parent,
// listed once in the system's order, and the identities that detect link loops.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quarn {

// Device and inode of a folder: equal identities mean the same folder.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FolderId&, const FolderId&) = default;
};

// How the walk treats one listed entry.
enum class EntryKind : std::uint8_t {
  kFile,        // anything that is not a folder: matched against the masks
  kFolder,      // a real folder, always entered (unless it is a pseudo file system mount)
  kFolderLink,  // a link (or unknown entry) that leads to a folder; `target` says which
};

// One entry of a listing; `name` is valid only during the visitor call.
struct FolderEntry {
  std::string_view name;
  EntryKind kind = EntryKind::kFile;
  FolderId target;      // kFolderLink only
  bool pseudo = false;  // a folder or link that leads into a kernel pseudo file system
};

// An open folder; negative means "could not be opened".
using FolderHandle = int;

// The folder listing facade; the Linux implementation lives in src/shell.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  // Opens the base folder (empty path: the current directory). Negative when it can't be listed.
  virtual FolderHandle OpenBase(const std::string& path) = 0;
  // Opens the subfolder `name` of `parent`. Negative when it can't be listed.
  virtual FolderHandle OpenChild(FolderHandle parent, std::string_view name) = 0;
  // Calls `visit` for every entry but "." and "..", in listing order; an error ends the listing.
  virtual void List(FolderHandle folder, const std::function<void(const FolderEntry&)>& visit) = 0;
  // The identity of an open folder (asked only when a link to a folder turns up).
  virtual FolderId Identity(FolderHandle folder) = 0;
  // Closes a folder opened by OpenBase or OpenChild.
  virtual void Close(FolderHandle folder) = 0;
  // How many folders the walk may hold open at once (at least 3); deeper ancestors are closed
  // and opened again by name when the walk needs them.
  virtual int OpenFolderBudget() const { return 256; }
};

}  // namespace quarn
