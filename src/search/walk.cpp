// The file walk: lists each folder once, hands matching files to the sink at once and enters
// the remembered subfolders afterwards, depth first, with a guard against link loops.
#include "search/walk.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace quarn {
namespace {

constexpr char kSeparator = '/';

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.inode ^ (id.device * 0x9E3779B97F4A7C15ull));
  }
};

bool IsSkippedName(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

// A subfolder remembered during its parent's listing and entered after it.
struct Subfolder {
  std::size_t nameOffset;  // into Walker::names_
  std::size_t nameLength;
  EntryKind kind;
  FolderId target;
};

// An open folder on the current path.
struct Level {
  FolderHandle handle;
  std::size_t pathLength;      // its path, trailing separator included
  std::size_t namesLength;     // Walker::names_ before its subfolders' names
  std::size_t firstSubfolder;  // its subfolders are Walker::subfolders_[firstSubfolder..]
  std::size_t nextSubfolder;
  std::optional<FolderId> identity;  // asked only when a link to a folder turns up
};

class Walker {
 public:
  Walker(FolderSource& source, const MaskList& masks, bool recurse,
         const std::function<void(const FoundFile&)>& sink, const WalkStop* stop)
      : source_(source), masks_(masks), recurse_(recurse), sink_(sink), stop_(stop) {
    // Built once so that listing a folder allocates nothing for the visitor.
    visit_ = [this](const FolderEntry& entry) { Visit(entry); };
  }

  // Closes whatever is still open when the sink or the source throws.
  ~Walker() {
    while (!levels_.empty()) {
      const FolderHandle handle = levels_.back().handle;
      levels_.pop_back();
      source_.Close(handle);
    }
  }

  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  void Run(std::string_view baseFolder) {
    path_ = NormaliseBaseFolder(baseFolder);
    const FolderHandle base = source_.OpenBase(path_);
    if (base < 0) return;
    Enter(base, std::nullopt);
    while (!levels_.empty() && !Stopped()) {
      Level& level = levels_.back();
      // The subfolders of the innermost level are always the tail of subfolders_.
      if (level.nextSubfolder == subfolders_.size()) {
        Leave();
        continue;
      }
      const Subfolder subfolder = subfolders_[level.nextSubfolder++];
      const bool isLink = subfolder.kind == EntryKind::kFolderLink;
      if (isLink && IsLoopOrRepeat(subfolder.target)) continue;
      const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
      const FolderHandle child = source_.OpenChild(level.handle, name);
      if (child < 0) continue;
      path_.resize(level.pathLength);
      path_.append(name);
      path_.push_back(kSeparator);
      std::optional<FolderId> identity;
      if (isLink) {
        enteredLinks_.insert(subfolder.target);
        identity = subfolder.target;
      }
      Enter(child, identity);  // `level` is not used after this: levels_ may have grown
    }
  }

 private:
  // Pushes an open folder and lists it: files go to the sink, subfolders are remembered.
  void Enter(FolderHandle handle, std::optional<FolderId> identity) {
    try {
      levels_.push_back(
          {handle, path_.size(), names_.size(), subfolders_.size(), subfolders_.size(), identity});
    } catch (...) {
      source_.Close(handle);
      throw;
    }
    source_.List(handle, visit_);
  }

  // Pops the innermost folder, drops its remembered subfolders and closes it.
  void Leave() {
    const Level& level = levels_.back();
    const FolderHandle handle = level.handle;
    subfolders_.resize(level.firstSubfolder);
    names_.resize(level.namesLength);
    levels_.pop_back();
    source_.Close(handle);
  }

  bool Stopped() const { return stop_ && stop_->Requested(); }

  void Visit(const FolderEntry& entry) {
    if (IsSkippedName(entry.name) || Stopped()) return;
    const Level& level = levels_.back();
    if (entry.kind == EntryKind::kFile) {
      if (!MaskListMatches(masks_, entry.name)) return;
      path_.append(entry.name);
      sink_(FoundFile{path_, level.handle, entry.name});
      path_.resize(level.pathLength);
      return;
    }
    if (!recurse_ || entry.pseudo) return;
    subfolders_.push_back({names_.size(), entry.name.size(), entry.kind, entry.target});
    names_.append(entry.name);
  }

  // True when a link leads to a folder on the current path (a loop) or to a folder that an
  // earlier link already led to.
  bool IsLoopOrRepeat(const FolderId& target) {
    if (enteredLinks_.contains(target)) return true;
    for (Level& level : levels_) {
      if (!level.identity) level.identity = source_.Identity(level.handle);
      if (*level.identity == target) return true;
    }
    return false;
  }

  FolderSource& source_;
  const MaskList& masks_;
  const bool recurse_;
  const std::function<void(const FoundFile&)>& sink_;
  const WalkStop* stop_;
  std::function<void(const FolderEntry&)> visit_;
  std::string path_;                   // the current folder's path, grown and cut back
  std::string names_;                  // names of the remembered subfolders, stack-wise
  std::vector<Subfolder> subfolders_;  // remembered subfolders of every open level
  std::vector<Level> levels_;
  std::unordered_set<FolderId, FolderIdHash> enteredLinks_;
};

}  // namespace

std::string NormaliseBaseFolder(std::string_view baseFolder) {
  std::string folder(baseFolder);
  if (!folder.empty() && folder.back() != kSeparator) folder.push_back(kSeparator);
  return folder;
}

void SearchFolder(FolderSource& source, std::string_view baseFolder, const MaskList& masks,
                  bool recurse, const std::function<void(const FoundFile&)>& sink,
                  const WalkStop* stop) {
  Walker walker(source, masks, recurse, sink, stop);
  walker.Run(baseFolder);
}

PathList CollectMatchingFiles(FolderSource& source, std::string_view baseFolder,
                              std::string_view maskListText, bool recurse) {
  const MaskList masks = ParseMaskList(maskListText);
  PathList found;
  SearchFolder(source, baseFolder, masks, recurse,
               [&found](const FoundFile& file) { found.Add(FolderOf(file), file.name); });
  return found;
}

}  // namespace quarn
