// What the file walk needs of the file system: folders opened relative to their parent,
// listed once in the system's order, the identities that detect link loops, and the facts of
// a listed file read where its folder is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "search/file_facts.h"

namespace quarn {

// The identity of a folder: device and inode on Linux, volume serial number and file index on
// Windows; equal identities mean the same folder.
struct FolderId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FolderId&, const FolderId&) = default;
};

// Why a folder could not be opened or read: the platform's error number (errno's numbering on
// every platform; the shell layer turns it into a text). 0: no error.
using FolderError = int;

// How the walk treats one listed entry.
enum class EntryKind : std::uint8_t {
  kFile,        // anything that is not a folder: matched against the masks
  kFolder,      // a real folder, always entered (unless it is a pseudo file system mount)
  kFolderLink,  // a link (or unknown entry) that leads to a folder; `target` says which
};

// The facts that a listing carries with a file entry (the Windows listing does), turned into
// FileFacts only when the walk wants them.
class ListedFacts {
 public:
  // The entry's facts, as a look-up of the entry itself would give them.
  virtual FileFacts Facts() const = 0;

 protected:
  ~ListedFacts() = default;
};

// One entry of a listing; `name` and `facts` are valid only during the visitor call.
struct FolderEntry {
  std::string_view name;
  EntryKind kind = EntryKind::kFile;
  FolderId target;      // kFolderLink only
  bool pseudo = false;  // a folder or link that leads into a kernel pseudo file system
  // Why the entry's type could not be read (a listing without types whose look-up failed):
  // the entry is reported, neither matched nor entered. 0: its type is known.
  FolderError error = 0;
  // A file's facts when the listing carries them (Windows' does), so none is looked up; null:
  // FactsAt reads them.
  const ListedFacts* facts = nullptr;
};

// An open folder; negative means "could not be opened", and then -handle is the reason, a
// FolderError.
using FolderHandle = int;

// The reason carried by a negative FolderHandle (1, "not permitted", for a bare -1 or less).
inline FolderError ErrorOfHandle(FolderHandle handle) {
  return handle < 0 ? -handle : 0;
}

// The folder listing facade, implemented for each platform in src/shell. One source serves a
// whole walk and may be called from several threads at once. One thread at a time lists a
// handle and closes it; OpenChild, Identity and FactsAt may run on one handle from two threads
// at once (the parallel walk's joining thread opens the folders of links found in the base
// while the base's worker still lists it and reads facts there). A handle opened on one thread
// may be used and closed on another.
class FolderSource {
 public:
  virtual ~FolderSource() = default;
  // Opens the base folder (empty path: the current directory). Negative when it can't be listed.
  virtual FolderHandle OpenBase(const std::string& path) = 0;
  // Opens the subfolder `name` of `parent`. Negative when it can't be listed.
  virtual FolderHandle OpenChild(FolderHandle parent, std::string_view name) = 0;
  // True when OpenChild reached `folder` through a link (the entry may have become one since
  // it was listed), so the walk checks what it opened before entering it.
  virtual bool OpenedThroughLink(FolderHandle folder) {
    (void)folder;
    return false;
  }
  // Calls `visit` for every entry but "." and "..", in listing order; an error ends the listing
  // and is returned (0 when the whole folder was listed).
  virtual FolderError List(FolderHandle folder,
                           const std::function<void(const FolderEntry&)>& visit) = 0;
  // The identity of an open folder (asked only when a link to a folder turns up).
  virtual FolderId Identity(FolderHandle folder) = 0;
  // Closes a folder opened by OpenBase, OpenChild or Duplicate.
  virtual void Close(FolderHandle folder) = 0;
  // A handle of its own to the open (and listed) `folder`, for OpenChild and Identity only, made
  // without asking the storage; negative where the source cannot make one.
  virtual FolderHandle Duplicate(FolderHandle folder) {
    (void)folder;
    return -1;
  }
  // How many folders a walk may hold open at once, all its threads together (at least 3);
  // deeper ancestors are closed and opened again by name when the walk needs them.
  virtual int OpenFolderBudget() const { return 256; }
  // Facts of the entry `name` of the open `folder` (links followed), read relative to it; a
  // listing that cannot read facts finds none. The walk asks only for files listed without
  // their facts.
  virtual FileFacts FactsAt(FolderHandle folder, std::string_view name) {
    (void)folder;
    (void)name;
    return FileFacts{};
  }
};

}  // namespace quarn
