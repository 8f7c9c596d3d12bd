// A slow fake folder listing for searches that the tests interrupt: the base "SLOW" holds
// `folders` subfolders d0, d1, ..., each holding one file, and every listing takes `delay`;
// while `held` is set, the listings of the subfolders from d`heldFrom` on wait for it to be
// cleared.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/test_paths.h"
#include "search/folder_source.h"

namespace quarn {

// The tree's shape and how often a walk began; shared with the test, as a walk may outlive a
// closed window.
struct SlowTree {
  int folders = 200;
  std::chrono::milliseconds delay{5};
  std::atomic<int> walks{0};
  std::atomic<int> listings{0};
  std::atomic<bool> held{false};
  std::atomic<int> heldFrom{0};
};

// Lists a SlowTree.
class SlowSource : public FolderSource {
 public:
  explicit SlowSource(std::shared_ptr<SlowTree> tree) : tree_(std::move(tree)) {}

  FolderHandle OpenBase(const std::string& path) override {
    if (path != PlatformPath("SLOW/")) return -1;
    ++tree_->walks;
    return 0;
  }
  FolderHandle OpenChild(FolderHandle, std::string_view name) override {
    return 1 + std::stoi(std::string(name.substr(1)));
  }
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    ++tree_->listings;
    std::this_thread::sleep_for(tree_->delay);
    while (folder > tree_->heldFrom.load() && tree_->held.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (folder == 0) {
      for (int k = 0; k < tree_->folders; ++k) {
        const std::string name = "d" + std::to_string(k);
        visit(FolderEntry{name, EntryKind::kFolder, {}, false});
      }
    } else {
      const std::string name = "f" + std::to_string(folder) + ".txt";
      visit(FolderEntry{name, EntryKind::kFile, {}, false});
    }
    return 0;
  }
  FolderId Identity(FolderHandle folder) override {
    return {1, static_cast<std::uint64_t>(folder)};
  }
  void Close(FolderHandle) override {}

 private:
  std::shared_ptr<SlowTree> tree_;
};

}  // namespace quarn
