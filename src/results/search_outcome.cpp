// What a search missed, in the few words the count label adds after the count.
#include "results/search_outcome.h"

#include <cerrno>

#include "results/result_rows.h"

namespace quarn {
namespace {

// True when `path`, a folder the walk reported, is the base folder itself: every folder below
// it has a longer path than the base with its separator; an empty base is reported as ".".
bool IsBaseFolder(std::string_view normalisedBase, std::string_view path) {
  return normalisedBase.empty() ? path == "." : path.size() <= normalisedBase.size();
}

// The errors that mean the base folder is not there (or is no folder, or no folder can have
// that name), not that it is closed to the user.
bool MeansNotFound(FolderError error) {
  return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

}  // namespace

SearchOutcome::SearchOutcome(std::string_view baseFolder)
    : normalisedBase_(NormaliseBaseFolder(baseFolder)) {}

void SearchOutcome::Add(const WalkError& error) {
  if (IsBaseFolder(normalisedBase_, error.path)) {
    if (baseError_ == 0) baseError_ = error.error;
    return;
  }
  ++unreadable_;
  if (named_.size() < kNamedFolders) named_.emplace_back(error.path);
}

std::string SearchOutcome::Words() const {
  std::vector<std::string> words;
  if (stopped_) words.emplace_back("stopped");
  if (baseError_ != 0) {
    words.emplace_back(MeansNotFound(baseError_) ? "folder not found" : "folder not readable");
  }
  if (unreadable_ > 0) {
    words.push_back(std::to_string(unreadable_) +
                    (unreadable_ == 1 ? " folder not readable" : " folders not readable"));
  }
  if (skippedRoutes_ > 0) {
    words.push_back(std::to_string(skippedRoutes_) +
                    (skippedRoutes_ == 1 ? " link route skipped" : " link routes skipped"));
  }
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::string SearchOutcome::UnreadableFolders() const {
  std::string text;
  for (const std::string& path : named_) text += (text.empty() ? "" : "\n") + path;
  if (unreadable_ > named_.size()) {
    text += "\n... and " + std::to_string(unreadable_ - named_.size()) + " more";
  }
  return text;
}

std::string CountLabelText(std::size_t foundCount, int rowsWritten, const SearchOutcome& outcome) {
  const std::string words = outcome.Words();
  return CountLabelText(foundCount, rowsWritten) + (words.empty() ? "" : ", " + words);
}

}  // namespace quarn
