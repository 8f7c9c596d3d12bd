// The one-thread walk: lists each folder once, hands matching files to the output at once and
// enters the remembered subfolders afterwards, depth first.
//
// Links to folders: a link is not entered when it leads to a folder on the current path (the
// base included), the loop stopped at its first repeat; otherwise it is entered, so every
// route gives its own paths. Repeated routes (into a folder entered through a link route
// before) are held to a budget counted in walk order (kRoutesPerFolder, kSpareRoutes), so a
// crafted ladder of links (2^depth routes) costs a few times the tree; each route it leaves
// out is reported.
//
// Open folders: a walker always may hold `budget` folders open and takes room for more from
// the walk's shared room while there is some; past that it closes its oldest ancestors (but
// the root) and opens them again by name when the walk comes back to them, so a tree of any
// depth is walked whatever the limit.
#include "search/walk.h"

#include <algorithm>
#include <cerrno>

#include "search/platform.h"
#include "search/walker.h"

namespace quarn {
namespace {

// Thrown by the visitor to end a listing once the walk is stopped: each further entry of a long
// listing may cost the source a round trip (the look-up of a link, the next batch of names).
struct ListingStopped {};

bool IsSkippedName(std::string_view name) {
  return name.empty() || name == "." || name == "..";
}

}  // namespace

std::string_view ErrorPath(std::string_view path) {
  if (path.empty()) return ".";
  if (path.size() > 1 && (path.back() == kPathSeparator || path.back() == '/')) {
    path.remove_suffix(1);
  }
  return path;
}

Walker::Walker(const WalkerSetup& setup)
    : source_(setup.source),
      masks_(setup.masks),
      recurse_(setup.recurse),
      output_(setup.output),
      stop_(setup.stop),
      alsoStop_(setup.alsoStop),
      budget_(std::max(setup.budget, kSmallestBudget)),
      spareRoom_(setup.spareRoom) {
  // Built once so that listing a folder allocates nothing for the visitor.
  visit_ = [this](const FolderEntry& entry) { Visit(entry); };
}

Walker::~Walker() {
  while (!levels_.empty()) Leave();
}

void Walker::Run(std::string_view baseFolder) {
  path_ = NormaliseBaseFolder(baseFolder);
  const FolderHandle base = source_.OpenBase(path_);
  if (base < 0) {
    Report(path_, ErrorOfHandle(base));
    return;
  }
  ownsRoot_ = true;
  held_ = 1;
  Enter(base, std::nullopt, false);
  Loop(0);
  // A stop leaves folders open; they are closed now.
  while (!levels_.empty()) Leave();
}

void Walker::BeginTask(std::string_view path, const std::vector<FolderId>& ancestors) {
  ownsRoot_ = false;
  ancestors_ = &ancestors;
  firstHeld_ = 1;
  held_ = 1;
  path_.assign(path);
}

void Walker::RunTask(FolderHandle root, std::string_view rootPath,
                     const std::vector<FolderId>& ancestors) {
  BeginTask(rootPath, ancestors);
  Enter(root, std::nullopt, false);
  Loop(0);
  while (!levels_.empty()) Leave();
}

void Walker::RunChildTask(FolderHandle parent, std::string_view parentPath, std::string_view name,
                          EntryKind kind, FolderId target, const std::vector<FolderId>& ancestors) {
  BeginTask(parentPath, ancestors);
  levels_.push_back({parent, path_.size(), names_.size(), subfolders_.size(), subfolders_.size(),
                     ancestors.empty() ? std::nullopt : std::optional(ancestors.back()), false});
  subfolders_.push_back({names_.size(), name.size(), kind, target});
  names_.append(name);
  Loop(0);
  while (!levels_.empty()) Leave();
}

void Walker::RunSubfolderTask(FolderHandle parent, std::string_view parentPath,
                              std::string_view name, const std::vector<FolderId>& ancestors) {
  RunChildTask(parent, parentPath, name, EntryKind::kFolder, FolderId{}, ancestors);
}

std::vector<FolderId> Walker::RunLinkTask(FolderHandle parent, std::string_view parentPath,
                                          std::string_view name, FolderId target,
                                          const std::vector<FolderId>& ancestors) {
  RunChildTask(parent, parentPath, name, EntryKind::kFolderLink, target, ancestors);
  return {linkRouted_.begin(), linkRouted_.end()};
}

bool Walker::TakeLinkRoutes(const FolderId& target, const std::vector<FolderId>& routes) {
  if (linkRouted_.contains(target)) return false;
  for (const FolderId& route : routes) {
    if (linkRouted_.contains(route)) return false;
  }
  linkRouted_.insert(routes.begin(), routes.end());
  // Each was entered for the first time, as EnterSubfolder counts such an entry.
  foldersEntered_ += routes.size();
  return true;
}

void Walker::StartAt(FolderHandle base, std::string_view basePath) {
  ownsRoot_ = false;
  held_ = 1;
  path_.assign(basePath);
  levels_.push_back({base, path_.size(), 0, 0, 0, std::nullopt, false});
}

void Walker::WalkAt(std::string_view parentPath, std::string_view name, EntryKind kind,
                    FolderId target) {
  if (Stopped()) return;
  // Leaves the folders off the way to `parentPath`, then adds the missing ones, closed: they
  // are opened when needed.
  while (levels_.size() > 1 &&
         !parentPath.starts_with(std::string_view(path_).substr(0, levels_.back().pathLength))) {
    Leave();
  }
  path_.resize(levels_.back().pathLength);
  for (std::size_t at = path_.size(); at < parentPath.size();) {
    const std::size_t end = parentPath.find(kPathSeparator, at);
    path_.append(parentPath.substr(at, end + 1 - at));
    levels_.push_back({-1, path_.size(), names_.size(), subfolders_.size(), subfolders_.size(),
                       std::nullopt, false});
    at = end + 1;
  }
  subfolders_.push_back({names_.size(), name.size(), kind, target});
  names_.append(name);
  Loop(levels_.size());
}

void Walker::Loop(std::size_t keep) {
  while (!levels_.empty() && !Stopped()) {
    const Level& level = levels_.back();
    // The subfolders of the innermost level are always the tail of subfolders_.
    if (level.nextSubfolder == subfolders_.size()) {
      if (levels_.size() <= keep) return;
      Leave();
      continue;
    }
    // While other workers are idle, a subfolder a step is split off for each of them (a look
    // may find fewer): a split costs this walker no round trip, and one a step would leave many
    // idle workers waiting on few busy ones as the walk nears its end.
    while (output_.Hungry() > 0 && SplitOne()) {
    }
    const Subfolder subfolder = subfolders_[levels_.back().nextSubfolder++];
    if (subfolder.task) {
      output_.SplitReached(subfolder.task);
      continue;
    }
    EnterSubfolder(subfolder);
  }
}

void Walker::EnterSubfolder(const Subfolder& subfolder) {
  const std::size_t parent = levels_.size() - 1;
  const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
  const bool isLink = subfolder.kind == EntryKind::kFolderLink;
  if (levels_[parent].handle < 0 && !Reopen()) {
    // The folder is gone (or another took its name): its other subfolders go with it.
    levels_[parent].nextSubfolder = subfolders_.size();
    return;
  }
  // A loop within the levels at hand is a loop on the whole path, whoever walks them.
  if (isLink && OnCurrentPath(subfolder.target)) return;
  const auto keepLink = [&](FolderId target) {
    return output_.KeepLink(LinkPlace{
        levels_[parent].handle, std::string_view(path_).substr(0, levels_[parent].pathLength), name,
        target, [this, parent] { return AncestorsThrough(parent); }});
  };
  if (isLink && keepLink(subfolder.target)) return;
  if (isLink && RouteOverBudget(subfolder.target)) {
    SkipRoute(levels_[parent].pathLength, name);
    return;
  }
  const FolderHandle child = OpenChild(parent, name);
  if (child < 0) {
    ReportChild(levels_[parent].pathLength, name, ErrorOfHandle(child));
    return;
  }
  // A folder may have been swapped for a link (or a link retargeted) since it was listed:
  // what was opened through a link is checked, not what the listing said.
  const bool throughLink = isLink || source_.OpenedThroughLink(child);
  const bool viaLink = throughLink || levels_[parent].viaLink;
  std::optional<FolderId> identity;
  if (throughLink) {
    identity = source_.Identity(child);
    if (OnCurrentPath(*identity) || (!isLink && keepLink(*identity))) {
      CloseHandle(child);
      return;
    }
  }
  if (viaLink) {
    if (!identity) identity = source_.Identity(child);
    if (RouteOverBudget(*identity)) {
      CloseHandle(child);
      SkipRoute(levels_[parent].pathLength, name);
      return;
    }
    const bool repeated = !linkRouted_.insert(*identity).second;
    if (repeated) {
      ++repeatedRoutes_;
    } else {
      ++foldersEntered_;
    }
    output_.LinkRouteTaken(*identity, repeated);
  }
  path_.resize(levels_[parent].pathLength);
  path_.append(name);
  path_.push_back(kPathSeparator);
  Enter(child, identity, viaLink);
}

bool Walker::SplitOne() {
  // The last subfolder not yet entered of the shallowest open level that has one: the largest
  // piece of work left, and the one the walk reaches last. Only real folders are split; links
  // are walked in walk order, since whether one is entered depends on the routes before it.
  for (std::size_t index = 0; index < levels_.size(); ++index) {
    const Level& level = levels_[index];
    if (level.handle < 0) continue;
    const std::size_t end =
        index + 1 < levels_.size() ? levels_[index + 1].firstSubfolder : subfolders_.size();
    // Of the innermost level the next subfolder is about to be entered here.
    const std::size_t first = level.nextSubfolder + (index + 1 == levels_.size() ? 1 : 0);
    for (std::size_t at = end; at > first; --at) {
      Subfolder& subfolder = subfolders_[at - 1];
      if (subfolder.kind != EntryKind::kFolder || subfolder.task) continue;
      const std::string_view name(names_.data() + subfolder.nameOffset, subfolder.nameLength);
      subfolder.task =
          output_.Split(level.handle, std::string_view(path_).substr(0, level.pathLength), name,
                        AncestorsThrough(index));
      return subfolder.task != nullptr;
    }
  }
  return false;
}

std::vector<FolderId> Walker::AncestorsThrough(std::size_t index) {
  std::vector<FolderId> ancestors = ancestors_ ? *ancestors_ : std::vector<FolderId>{};
  for (std::size_t above = 0; above <= index; ++above) {
    Level& way = levels_[above];
    if (!way.identity) way.identity = source_.Identity(way.handle);
    ancestors.push_back(*way.identity);
  }
  return ancestors;
}

void Walker::Enter(FolderHandle handle, std::optional<FolderId> identity, bool viaLink) {
  try {
    levels_.push_back({handle, path_.size(), names_.size(), subfolders_.size(), subfolders_.size(),
                       identity, viaLink});
  } catch (...) {
    if (ownsRoot_ || !levels_.empty()) CloseHandle(handle);
    throw;
  }
  if (!viaLink) ++foldersEntered_;
  output_.FolderEntered();
  FolderError error = 0;
  try {
    error = source_.List(handle, visit_);
  } catch (const ListingStopped&) {
    return;
  }
  output_.FolderListed(handle);
  if (error) Report(path_, error);
}

void Walker::Report(std::string_view path, FolderError error) {
  if (Stopped()) return;
  output_.Error(WalkError{ErrorPath(path), error});
}

void Walker::ReportChild(std::size_t parentLength, std::string_view name, FolderError error) {
  errorPath_.assign(path_, 0, parentLength);
  errorPath_.append(name);
  Report(errorPath_, error);
}

void Walker::Leave() {
  const Level& level = levels_.back();
  const FolderHandle handle = level.handle;
  subfolders_.resize(level.firstSubfolder);
  names_.resize(level.namesLength);
  levels_.pop_back();
  firstHeld_ = std::clamp<std::size_t>(firstHeld_, 1, std::max<std::size_t>(levels_.size(), 1));
  if (handle < 0) return;
  if (ownsRoot_ || !levels_.empty()) {
    CloseHandle(handle);
  } else {
    --held_;  // the root stays open for its owner
  }
}

FolderHandle Walker::OpenChild(std::size_t parent, std::string_view name) {
  if (held_ >= budget_ + extra_) {
    if (spareRoom_ && spareRoom_->TryTake()) {
      ++extra_;
    } else {
      CloseOldest(parent);
    }
  }
  FolderHandle child = source_.OpenChild(levels_[parent].handle, name);
  // The process holds more files than the walk counted (the rest of the program's): one
  // more ancestor is closed and the open tried again.
  if (child == -EMFILE && CloseOldest(parent)) {
    child = source_.OpenChild(levels_[parent].handle, name);
  }
  if (child >= 0) ++held_;
  return child;
}

void Walker::CloseHandle(FolderHandle handle) {
  source_.Close(handle);
  --held_;
  if (extra_ > 0 && held_ < budget_ + extra_) {
    --extra_;
    spareRoom_->Give();
  }
}

bool Walker::CloseOldest(std::size_t below) {
  while (firstHeld_ < below && levels_[firstHeld_].handle < 0) ++firstHeld_;
  if (firstHeld_ >= below) return false;
  Level& oldest = levels_[firstHeld_++];
  // Kept for the loop guard, which cannot ask a closed folder.
  if (!oldest.identity) oldest.identity = source_.Identity(oldest.handle);
  source_.Close(oldest.handle);
  --held_;
  oldest.handle = -1;
  return true;
}

bool Walker::Reopen() {
  // Opens the closed levels below the deepest open one by their names on path_, so paths past
  // any length limit still open. False when a folder on the way is gone or the innermost one
  // is no longer the folder that was closed.
  const std::size_t top = levels_.size() - 1;
  std::size_t from = top;
  while (from > 1 && levels_[from - 1].handle < 0) --from;
  firstHeld_ = std::min(firstHeld_, from);
  for (std::size_t index = from; index <= top; ++index) {
    const std::size_t parentLength = levels_[index - 1].pathLength;
    const std::string_view name(path_.data() + parentLength,
                                levels_[index].pathLength - 1 - parentLength);
    const FolderHandle handle = OpenChild(index - 1, name);
    Level& level = levels_[index];
    level.handle = handle;
    if (handle < 0) {
      ReportChild(parentLength, name, ErrorOfHandle(handle));
      return false;
    }
    if (index == top && level.identity && source_.Identity(handle) != *level.identity) {
      CloseHandle(handle);
      level.handle = -1;
      return false;
    }
  }
  return true;
}

bool Walker::OnCurrentPath(const FolderId& target) {
  if (ancestors_ &&
      std::find(ancestors_->begin(), ancestors_->end(), target) != ancestors_->end()) {
    return true;
  }
  for (Level& level : levels_) {
    if (!level.identity) level.identity = source_.Identity(level.handle);
    if (*level.identity == target) return true;
  }
  return false;
}

bool Walker::RouteOverBudget(const FolderId& target) const {
  return linkRouted_.contains(target) &&
         repeatedRoutes_ >= kRoutesPerFolder * foldersEntered_ + kSpareRoutes;
}

void Walker::SkipRoute(std::size_t parentLength, std::string_view name) {
  if (Stopped()) return;
  errorPath_.assign(path_, 0, parentLength);
  errorPath_.append(name);
  output_.RouteSkipped(errorPath_);
}

bool Walker::Stopped() const {
  return stop_.stop_requested() || alsoStop_.stop_requested();
}

void Walker::Visit(const FolderEntry& entry) {
  if (Stopped()) throw ListingStopped{};
  if (IsSkippedName(entry.name)) return;
  const Level& level = levels_.back();
  if (entry.error) {
    ReportChild(level.pathLength, entry.name, entry.error);
    return;
  }
  if (entry.kind == EntryKind::kFile) {
    if (!MaskListMatches(masks_, entry.name)) return;
    path_.append(entry.name);
    output_.File(FoundFile{path_, level.handle, entry.name, entry.facts});
    path_.resize(level.pathLength);
    return;
  }
  if (!recurse_ || entry.pseudo) return;
  subfolders_.push_back({names_.size(), entry.name.size(), entry.kind, entry.target});
  names_.append(entry.name);
}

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

}  // namespace quarn
