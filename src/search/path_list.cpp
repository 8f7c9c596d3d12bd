// FoundFiles: the paths of the found files in walk order, stored compactly.
#include "search/path_list.h"

#include "search/platform.h"

namespace quarn {

PathList::PathList(std::initializer_list<std::string_view> paths) {
  for (std::string_view path : paths) Add(path);
}

void PathList::Add(std::string_view folder, std::string_view name) {
  if (folders_.use_count() > 1) folders_ = std::make_shared<FolderTable>(*folders_);
  folderOf_.push_back(folders_->Add(folder));
  names_.append(name);
  nameEnds_.push_back(names_.size());
}

void PathList::Add(std::string_view path) {
  const std::size_t slash = path.find_last_of(kPathPartSeparators);
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  Add(path.substr(0, nameStart), path.substr(nameStart));
}

void PathList::clear() {
  *this = PathList();
}

std::string PathList::Folder(std::size_t i) const {
  return folders_->Text(folderOf_[i]);
}

std::string_view PathList::Name(std::size_t i) const {
  const std::uint64_t start = i > 0 ? nameEnds_[i - 1] : 0;
  return std::string_view(names_).substr(start, nameEnds_[i] - start);
}

std::string PathList::Path(std::size_t i) const {
  std::string path = Folder(i);
  path.append(Name(i));
  return path;
}

std::vector<std::string> PathList::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) paths.push_back(Path(i));
  return paths;
}

std::size_t PathList::MemoryBytes() const {
  return folders_->MemoryBytes() + names_.capacity() + 8 * nameEnds_.capacity() +
         4 * folderOf_.capacity();
}

bool operator==(const PathList& list, const std::vector<std::string>& paths) {
  if (list.size() != paths.size()) return false;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (list.Path(i) != paths[i]) return false;
  }
  return true;
}

}  // namespace quarn
