// Random folder trees and a thread-safe folder listing over them (the parallel walk's tests).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "search/folder_source.h"
#include "search/platform.h"

namespace quarn::random_tree {

inline constexpr std::uint64_t kDevice = 3;
inline constexpr FolderError kDenied = 13;
inline constexpr FolderError kReadError = 5;
inline constexpr FolderError kTooManyOpen = 24;

// One entry of a fake folder.
struct Entry {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  int folder = -1;  // a folder's own index, a link's target
  bool pseudo = false;
  FolderError typeError = 0;  // the listing could not tell what the entry is
};

struct Folder {
  std::vector<Entry> entries;
  bool openable = true;
  FolderError listError = 0;  // returned after the entries are listed
};

// A random tree: real folders, files, links to folders anywhere (loops and nested targets
// among them), folders that can't be opened or read, pseudo file system entries, a chain
// deeper than the open-folder budget and, when asked, a folder of 10,000 files.
inline std::vector<Folder> RandomTree(unsigned seed, int folderCount, bool hugeFolder) {
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::vector<Folder> folders(1);
  std::vector<int> depth(1, 0);
  const auto addFolder = [&](int parent) {
    const int index = static_cast<int>(folders.size());
    folders.emplace_back();
    depth.push_back(depth[parent] + 1);
    Entry entry{"d" + std::to_string(index), EntryKind::kFolder, index};
    entry.pseudo = chance(2);
    folders[parent].entries.push_back(entry);
    folders[index].openable = !chance(3);
    if (chance(3)) folders[index].listError = kReadError;
    return index;
  };
  // Some folders go below recent ones, so the tree has long and wide parts.
  while (static_cast<int>(folders.size()) < folderCount) {
    const int size = static_cast<int>(folders.size());
    const int parent = chance(30) ? size - 1 - static_cast<int>(random() % std::min(size, 5))
                                  : static_cast<int>(random() % size);
    addFolder(parent);
  }
  int chainEnd = 0;
  for (int level = 0; level < 30; ++level) chainEnd = addFolder(chainEnd);
  folders[chainEnd].openable = true;
  if (hugeFolder) {
    const int huge = addFolder(static_cast<int>(random() % folders.size()));
    folders[huge].openable = true;
    for (int k = 0; k < 10000; ++k) folders[huge].entries.push_back({"h" + std::to_string(k)});
  }
  const int realFolders = static_cast<int>(folders.size());
  for (int index = 0; index < realFolders; ++index) {
    Folder& folder = folders[index];
    const int files = static_cast<int>(random() % 6);
    for (int k = 0; k < files; ++k) {
      folder.entries.push_back({"f" + std::to_string(k)});
      if (chance(2)) folder.entries.back().typeError = kReadError;
    }
    if (chance(12)) {
      Entry link{"l" + std::to_string(index), EntryKind::kFolderLink,
                 static_cast<int>(random() % realFolders)};
      link.pseudo = chance(3);
      folder.entries.push_back(link);
    }
    std::shuffle(folder.entries.begin(), folder.entries.end(), random);
  }
  return folders;
}

// A folder listing over such a tree, safe for several threads; checks that every folder it
// opened is closed again.
class TreeSource : public FolderSource {
 public:
  // `refuseAbove`: more folders open at once are refused as "too many open files".
  TreeSource(const std::vector<Folder>& folders, int budget,
             std::chrono::microseconds listDelay = {}, int refuseAbove = 1 << 30)
      : folders_(folders), budget_(budget), listDelay_(listDelay), refuseAbove_(refuseAbove) {}

  ~TreeSource() override {
    for (std::size_t handle = 0; handle < open_.size(); ++handle) {
      EXPECT_EQ(open_[handle], -1) << "folder " << open_[handle] << " was left open";
    }
  }

  FolderHandle OpenBase(const std::string& path) override {
    return path == std::string("B") + kPathSeparator ? NewHandle(0) : -2;
  }

  // Folders opened so far (a duplicate handle opens nothing), and the most open at once.
  int OpenCount() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size()) - duplicates_;
  }
  int OpenPeak() {
    std::lock_guard lock(mutex_);
    return openPeak_;
  }

  FolderHandle OpenChild(FolderHandle parent, std::string_view name) override {
    for (const Entry& entry : folders_[Get(parent)].entries) {
      if (entry.name != name) continue;
      if (entry.kind == EntryKind::kFile) return -20;
      return folders_[entry.folder].openable ? NewHandle(entry.folder) : -kDenied;
    }
    return -2;
  }

  FolderHandle Duplicate(FolderHandle handle) override {
    const FolderHandle copy = NewHandle(Get(handle));
    std::lock_guard lock(mutex_);
    if (copy >= 0) ++duplicates_;
    return copy;
  }

  FolderError List(FolderHandle handle,
                   const std::function<void(const FolderEntry&)>& visit) override {
    const int index = Get(handle);
    const Folder& folder = folders_[index];
    {
      std::lock_guard lock(mutex_);
      listers_.insert(std::this_thread::get_id());
      listed_.insert(index);
      if (++listings_ == throwAtListing_) throw std::runtime_error("listing");
    }
    if (index == noMemoryFor_) throw std::bad_alloc();
    // Waited out rather than slept: on Windows a sleep shorter than the timer's tick may end at
    // once, and the walk would be over before any stop.
    const auto until = std::chrono::steady_clock::now() + listDelay_;
    while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    for (const Entry& entry : folder.entries) {
      FolderEntry listed{entry.name, entry.kind, {}, entry.pseudo, entry.typeError};
      if (entry.kind == EntryKind::kFolderLink) {
        listed.target = {kDevice, static_cast<std::uint64_t>(entry.folder)};
      }
      const EntryFacts facts(index, entry.name);
      if (factsInListing && entry.kind == EntryKind::kFile) listed.facts = &facts;
      visit(listed);
    }
    return folder.listError;
  }

  FolderId Identity(FolderHandle handle) override {
    return {kDevice, static_cast<std::uint64_t>(Get(handle))};
  }

  void Close(FolderHandle handle) override {
    std::lock_guard lock(mutex_);
    EXPECT_GE(open_.at(handle), 0) << "handle " << handle << " closed twice";
    open_.at(handle) = -1;
    --openNow_;
  }

  int OpenFolderBudget() const override { return budget_; }

  // The `count`th listing throws.
  void ThrowOnListing(int count) { throwAtListing_ = count; }
  // Listing the folder `folder` runs out of memory.
  void NoMemoryFor(int folder) { noMemoryFor_ = folder; }

  // How many threads listed folders.
  std::size_t ListerCount() {
    std::lock_guard lock(mutex_);
    return listers_.size();
  }

  FileFacts FactsAt(FolderHandle handle, std::string_view name) override {
    ++factsAtCalls_;
    const int folder = Get(handle);
    if (beforeFacts) beforeFacts(folder);
    return FactsOfFile(folder, name);
  }

  // Whether the folder `folder` was listed.
  bool WasListed(int folder) {
    std::lock_guard lock(mutex_);
    return listed_.contains(folder);
  }

  // How many folders were listed, and how many files' facts were looked up by FactsAt.
  int Listings() {
    std::lock_guard lock(mutex_);
    return listings_;
  }
  int FactsAtCalls() const { return factsAtCalls_; }

  // Set before a walk: file entries carry their facts (as the Windows listing's do).
  bool factsInListing = false;
  // Set before a walk: called with the folder's index before FactsAt reads a file's facts.
  std::function<void(int folder)> beforeFacts;

 private:
  // A file's facts: its size says which folder and name it is.
  static FileFacts FactsOfFile(int folder, std::string_view name) {
    FileFacts facts;
    facts.found = true;
    facts.size =
        static_cast<std::int64_t>(folder) * 100000 + std::stoll(std::string(name.substr(1)));
    return facts;
  }

  // The facts a listed file entry carries: those FactsAt reads.
  class EntryFacts final : public ListedFacts {
   public:
    EntryFacts(int folder, std::string_view name) : folder_(folder), name_(name) {}
    FileFacts Facts() const override { return FactsOfFile(folder_, name_); }

   private:
    int folder_;
    std::string_view name_;
  };

  int Get(FolderHandle handle) {
    std::lock_guard lock(mutex_);
    const int folder = open_.at(handle);
    EXPECT_GE(folder, 0) << "handle " << handle << " is not open";
    return std::max(folder, 0);
  }

  FolderHandle NewHandle(int folder) {
    std::lock_guard lock(mutex_);
    if (openNow_ >= refuseAbove_) return -kTooManyOpen;
    openPeak_ = std::max(openPeak_, ++openNow_);
    open_.push_back(folder);  // never reused, so each handle stands for one opening
    return static_cast<FolderHandle>(open_.size() - 1);
  }

  const std::vector<Folder>& folders_;
  const int budget_;
  const std::chrono::microseconds listDelay_;
  const int refuseAbove_;
  std::mutex mutex_;
  int openNow_ = 0;
  int openPeak_ = 0;
  int duplicates_ = 0;
  int listings_ = 0;
  int throwAtListing_ = 0;
  int noMemoryFor_ = -1;
  std::atomic<int> factsAtCalls_ = 0;
  std::vector<int> open_;  // the folder of each handle, -1 once closed
  std::set<std::thread::id> listers_;
  std::set<int> listed_;
};

}  // namespace quarn::random_tree
