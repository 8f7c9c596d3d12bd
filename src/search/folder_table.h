// FolderTable: the folders of a result, each held once as its parent and its own name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Folders held as a tree: each folder is its parent and the text after the parent's (its name
// and the separator after it), so a tree's folders cost their names, not their whole paths. A
// folder's whole text is made when asked. Folders are only added; an index stays valid.
//
// Every folder's own text (its piece) is one part of a path: bytes without a separator
// followed by one separator ("/"; "\\", "/" or ":" on Windows), or, only for a folder without
// folders below it, bytes without a separator, or empty (a folder text that is empty).
class FolderTable {
 public:
  // No folder: the parent of a top folder.
  static constexpr std::uint32_t kNoFolder = 0xFFFFFFFF;

  // The index of the folder whose text is `folder` (empty or ending with a separator). The last
  // folder added and its parents are compared with it (the walk hands the files of one folder
  // one after another, and goes down and up one level at a time): a folder found there is not
  // added again, else the folders from the deepest one found down to `folder` are added.
  std::uint32_t Add(std::string_view folder);
  // Adds the folder `piece` below `parent` (kNoFolder: a top folder) as it stands, and returns
  // its index: for a copy of another table made in the same order.
  std::uint32_t AddChild(std::uint32_t parent, std::string_view piece);

  // Number of folders.
  std::size_t size() const { return parents_.size(); }
  // The parent of folder `k`; kNoFolder for a top folder.
  std::uint32_t Parent(std::uint32_t k) const { return parents_[k]; }
  // The own text of folder `k`: what follows its parent's text.
  std::string_view Piece(std::uint32_t k) const;
  // The number of bytes of folder `k`'s whole text.
  std::uint64_t Length(std::uint32_t k) const { return lengths_[k]; }
  // Appends the first `limit` bytes of folder `k`'s whole text (its parents' pieces and its
  // own) to `out`.
  void AppendText(std::uint32_t k, std::string& out, std::size_t limit = SIZE_MAX) const;
  // The whole text of folder `k`.
  std::string Text(std::uint32_t k) const;

  // Bytes held, for memory measurements.
  std::size_t MemoryBytes() const;

 private:
  // True when folder `k` may have folders below it: its piece ends with a separator.
  bool EndsWithSeparator(std::uint32_t k) const;

  std::string pieces_;                    // every folder's piece, one after another
  std::vector<std::uint64_t> pieceEnds_;  // end of piece k in pieces_
  std::vector<std::uint32_t> parents_;
  std::vector<std::uint64_t> lengths_;  // of each folder's whole text
  std::string lastText_;                // the whole text of folder lastIndex_
  std::uint32_t lastIndex_ = kNoFolder;
};

}  // namespace quarn
