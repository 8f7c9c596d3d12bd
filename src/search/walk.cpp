// The file walk: lists each folder once, hands matching files to the sink at once and enters
// the remembered subfolders afterwards, depth first, with a guard against link loops. At most
// FolderSource::OpenFolderBudget() folders are open at once: past that depth the oldest
// ancestors (but the base) are closed and opened again by name when the walk comes back to
// them and needs their next subfolder, so a tree of any depth is walked whatever the limit.
#include "search/walk.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "search/platform.h"

namespace quarn {
namespace {

// The base, the folder being left and the subfolder being entered.
constexpr int kSmallestBudget = 3;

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

// A folder on the current path.
struct Level {
  FolderHandle handle;         // negative while closed for the budget
  std::size_t pathLength;      // its path, trailing separator included
  std::size_t namesLength;     // Walker::names_ before its subfolders' names
  std::size_t firstSubfolder;  // its subfolders are Walker::subfolders_[firstSubfolder..]
  std::size_t nextSubfolder;
  std::optional<FolderId> identity;  // asked when a link to a folder turns up or on closing
  bool viaLink = false;              // entered through a link, or below a folder that was
};

class Walker {
 public:
  Walker(FolderSource& source, const MaskList& masks, bool recurse,
         const std::function<void(const FoundFile&)>& sink, const WalkStop* stop,
         const WalkErrorSink& onError)
      : source_(source),
        masks_(masks),
        recurse_(recurse),
        sink_(sink),
        stop_(stop),
        onError_(onError) {
    // Built once so that listing a folder allocates nothing for the visitor.
    visit_ = [this](const FolderEntry& entry) { Visit(entry); };
  }

  // Closes whatever is still open when the sink or the source throws.
  ~Walker() {
    while (!levels_.empty()) {
      const FolderHandle handle = levels_.back().handle;
      levels_.pop_back();
      if (handle >= 0) source_.Close(handle);
    }
  }

  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  void Run(std::string_view baseFolder) {
    path_ = NormaliseBaseFolder(baseFolder);
    budget_ = static_cast<std::size_t>(std::max(kSmallestBudget, source_.OpenFolderBudget()));
    const FolderHandle base = source_.OpenBase(path_);
    if (base < 0) {
      Report(path_, ErrorOfHandle(base));
      return;
    }
    Enter(base, std::nullopt, false);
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
      if (level.handle < 0 && !Reopen()) {
        // The folder is gone (or another took its name): its other subfolders go with it.
        level.nextSubfolder = subfolders_.size();
        continue;
      }
      if (HeldCount() >= budget_) CloseOldest();
      const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
      const FolderHandle child = source_.OpenChild(level.handle, name);
      if (child < 0) {
        ReportChild(level.pathLength, name, ErrorOfHandle(child));
        continue;
      }
      // Every folder reached through a link, directly or below it, is entered once that way:
      // a link graph (as in /sys) then costs at most twice the real tree.
      std::optional<FolderId> identity;
      if (isLink) {
        identity = subfolder.target;
      } else if (level.viaLink) {
        identity = source_.Identity(child);
      }
      if (identity && !reachedViaLinks_.insert(*identity).second && !isLink) {
        source_.Close(child);
        continue;
      }
      const bool viaLink = isLink || level.viaLink;
      path_.resize(level.pathLength);
      path_.append(name);
      path_.push_back(kPathSeparator);
      Enter(child, identity, viaLink);  // `level` is not used after this: levels_ may have grown
    }
  }

 private:
  // Pushes an open folder and lists it: files go to the sink, subfolders are remembered.
  void Enter(FolderHandle handle, std::optional<FolderId> identity, bool viaLink) {
    try {
      levels_.push_back({handle, path_.size(), names_.size(), subfolders_.size(),
                         subfolders_.size(), identity, viaLink});
    } catch (...) {
      source_.Close(handle);
      throw;
    }
    if (const FolderError error = source_.List(handle, visit_)) Report(path_, error);
  }

  // Hands a folder that could not be opened or read to the error sink; `path` ends in a separator
  // unless it is the empty base.
  void Report(std::string_view path, FolderError error) {
    if (!onError_ || Stopped()) return;
    if (path.empty()) path = ".";
    if (path.size() > 1 && std::string_view(kFolderEndings).find(path.back()) != path.npos) {
      path.remove_suffix(1);
    }
    onError_(WalkError{path, error});
  }

  // Reports the subfolder `name` of the folder whose path is path_'s first `parentLength` bytes.
  void ReportChild(std::size_t parentLength, std::string_view name, FolderError error) {
    if (!onError_) return;
    errorPath_.assign(path_, 0, parentLength);
    errorPath_.append(name);
    Report(errorPath_, error);
  }

  // Pops the innermost folder, drops its remembered subfolders and closes it.
  void Leave() {
    const Level& level = levels_.back();
    const FolderHandle handle = level.handle;
    subfolders_.resize(level.firstSubfolder);
    names_.resize(level.namesLength);
    levels_.pop_back();
    firstHeld_ = std::min(firstHeld_, levels_.size());
    if (handle >= 0) source_.Close(handle);
  }

  // Open folders: the base and levels_[firstHeld_..].
  std::size_t HeldCount() const { return levels_.size() + 1 - firstHeld_; }

  // Closes the oldest open folder but the base, its identity kept for the loop guard.
  void CloseOldest() {
    Level& oldest = levels_[firstHeld_++];
    if (!oldest.identity) oldest.identity = source_.Identity(oldest.handle);
    source_.Close(oldest.handle);
    oldest.handle = -1;
  }

  // Opens the innermost level again (all levels between it and the base are closed) by its
  // names on path_, relative to the base, so paths past any length limit still open; the last
  // levels of the way stay open up to the budget. False when a folder on the way is gone or the
  // innermost one is no longer the folder that was closed.
  bool Reopen() {
    const std::size_t top = levels_.size() - 1;
    const std::size_t keepFrom = top + 2 > budget_ ? top + 2 - budget_ : 1;
    // Every handle opened is recorded in its level at once, so the destructor closes it if the
    // source throws.
    for (std::size_t index = 1; index <= top; ++index) {
      Level& parent = levels_[index - 1];
      Level& level = levels_[index];
      const std::string_view name(path_.data() + parent.pathLength,
                                  level.pathLength - 1 - parent.pathLength);
      level.handle = source_.OpenChild(parent.handle, name);
      if (level.handle < 0) ReportChild(parent.pathLength, name, ErrorOfHandle(level.handle));
      if (index - 1 > 0 && index - 1 < keepFrom) {  // the parent only led the way
        source_.Close(parent.handle);
        parent.handle = -1;
      }
      if (level.handle >= 0 && index == top && source_.Identity(level.handle) != *level.identity) {
        source_.Close(level.handle);
        level.handle = -1;
      }
      if (level.handle < 0) {
        for (std::size_t kept = keepFrom; kept < index; ++kept) {
          source_.Close(levels_[kept].handle);
          levels_[kept].handle = -1;
        }
        return false;
      }
    }
    firstHeld_ = keepFrom;
    return true;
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

  // True when a link leads to a folder on the current path (a loop) or to a folder that was
  // already reached through a link, directly or below it.
  bool IsLoopOrRepeat(const FolderId& target) {
    if (reachedViaLinks_.contains(target)) return true;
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
  const WalkErrorSink& onError_;
  std::function<void(const FolderEntry&)> visit_;
  std::string errorPath_;              // the path of a subfolder being reported
  std::string path_;                   // the current folder's path, grown and cut back
  std::string names_;                  // names of the remembered subfolders, stack-wise
  std::vector<Subfolder> subfolders_;  // remembered subfolders of every open level
  std::vector<Level> levels_;
  std::size_t budget_ = 0;     // most folders open at once
  std::size_t firstHeld_ = 1;  // levels_[1..firstHeld_) are closed, the rest open
  std::unordered_set<FolderId, FolderIdHash> reachedViaLinks_;
};

}  // namespace

std::string_view TrimControlChars(std::string_view text) {
  auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string NormaliseBaseFolder(std::string_view baseFolder) {
  std::string folder(baseFolder);
  if (!folder.empty() &&
      std::string_view(kFolderEndings).find(folder.back()) == std::string_view::npos) {
    folder.push_back(kPathSeparator);
  }
  return folder;
}

void SearchFolder(FolderSource& source, std::string_view baseFolder, const MaskList& masks,
                  bool recurse, const std::function<void(const FoundFile&)>& sink,
                  const WalkStop* stop, const WalkErrorSink& onError) {
  Walker walker(source, masks, recurse, sink, stop, onError);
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
