// FolderTable: the folders of a result, each held once as its parent and its own name.
#include "search/folder_table.h"

#include <algorithm>

#include "search/platform.h"

namespace quarn {
namespace {

bool IsSeparator(char c) {
  return std::string_view(kPathPartSeparators).find(c) != std::string_view::npos;
}

}  // namespace

std::string_view FolderTable::Piece(std::uint32_t k) const {
  const std::uint64_t start = k > 0 ? pieceEnds_[k - 1] : 0;
  return std::string_view(pieces_).substr(start, pieceEnds_[k] - start);
}

bool FolderTable::EndsWithSeparator(std::uint32_t k) const {
  const std::string_view piece = Piece(k);
  return !piece.empty() && IsSeparator(piece.back());
}

std::uint32_t FolderTable::AddChild(std::uint32_t parent, std::string_view piece) {
  pieces_.append(piece);
  pieceEnds_.push_back(pieces_.size());
  parents_.push_back(parent);
  lengths_.push_back((parent == kNoFolder ? 0 : lengths_[parent]) + piece.size());
  return static_cast<std::uint32_t>(parents_.size() - 1);
}

std::uint32_t FolderTable::Add(std::string_view folder) {
  if (lastIndex_ != kNoFolder && folder == lastText_) return lastIndex_;
  // The deepest of the last folder and its parents whose text begins `folder`; a folder with
  // an empty piece or one that ends without a separator has none below it.
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(folder.begin(), folder.end(), lastText_.begin(), lastText_.end()).first -
      folder.begin());
  std::uint32_t k = lastIndex_;
  while (k != kNoFolder && (lengths_[k] > common || !EndsWithSeparator(k))) k = parents_[k];
  std::size_t done = k == kNoFolder ? 0 : static_cast<std::size_t>(lengths_[k]);
  if (done == folder.size() && k != kNoFolder) {
    lastText_.resize(done);
    lastIndex_ = k;
    return k;
  }
  lastText_.assign(folder);
  // The parts below it, each up to and with its separator; an empty folder is a part of its own.
  do {
    std::size_t end = done;
    while (end < folder.size() && !IsSeparator(folder[end])) ++end;
    if (end < folder.size()) ++end;
    k = AddChild(k, folder.substr(done, end - done));
    done = end;
  } while (done < folder.size());
  lastIndex_ = k;
  return k;
}

void FolderTable::AppendText(std::uint32_t k, std::string& out, std::size_t limit) const {
  const std::size_t start = out.size();
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(lengths_[k], limit));
  out.resize(start + length);
  // Filled from the folder up through its parents: each piece lands where its parent's text
  // ends, and the pieces past `limit` are left out.
  for (std::uint32_t f = k; f != kNoFolder; f = parents_[f]) {
    const std::string_view piece = Piece(f);
    const std::size_t at = static_cast<std::size_t>(lengths_[f]) - piece.size();
    if (at >= length) continue;
    std::copy_n(piece.data(), std::min(piece.size(), length - at), out.data() + start + at);
  }
}

std::string FolderTable::Text(std::uint32_t k) const {
  std::string text;
  AppendText(k, text);
  return text;
}

std::size_t FolderTable::MemoryBytes() const {
  return pieces_.capacity() + 8 * (pieceEnds_.capacity() + lengths_.capacity()) +
         4 * parents_.capacity() + lastText_.capacity();
}

}  // namespace quarn
