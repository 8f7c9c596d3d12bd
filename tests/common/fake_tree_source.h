// An in-memory folder tree and a folder listing over it that records how the walk uses it
// (the one-thread walk's tests).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "search/folder_source.h"
#include "search/platform.h"

namespace quarn::fake_tree {

// `path` with the platform's separator written as "/", so that one table of expected paths
// serves every platform.
inline std::string Slashed(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), kPathSeparator, '/');
  return text;
}

// One entry of the in-memory tree, children in listing order.
struct Node {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  std::uint64_t inode = 0;  // a folder's own identity; a link's target
  std::vector<Node> children;
  bool pseudo = false;
  bool openable = true;
  FolderError listError = 0;  // returned after the children are listed
  FolderError typeError = 0;  // the listing could not tell what the entry is
};

inline Node File(std::string name) {
  return Node{std::move(name), EntryKind::kFile, 0, {}};
}

inline Node Dir(std::string name, std::uint64_t inode, std::vector<Node> children) {
  return Node{std::move(name), EntryKind::kFolder, inode, std::move(children)};
}

inline Node Link(std::string name, std::uint64_t target) {
  return Node{std::move(name), EntryKind::kFolderLink, target, {}};
}

inline constexpr std::uint64_t kDevice = 7;

// A folder listing over an in-memory tree that records how the walk uses it.
class FakeSource : public FolderSource {
 public:
  // `root` is the folder that OpenBase opens for `basePath` (with or without a trailing "/").
  FakeSource(std::string basePath, Node root)
      : basePath_(std::move(basePath)), root_(std::move(root)) {
    Index(root_);
  }

  ~FakeSource() override {
    for (const Node* node : open_) EXPECT_EQ(node, nullptr) << "a folder was left open";
  }

  FolderHandle OpenBase(const std::string& path) override {
    openBaseCalls.push_back(Slashed(path));
    std::string key = Slashed(path);
    if (!key.empty() && key.back() == '/') key.pop_back();
    if (key != basePath_ || !root_.openable) return -1;
    return NewHandle(&root_);
  }

  FolderHandle OpenChild(FolderHandle parent, std::string_view name) override {
    const Node* folder = Get(parent);
    for (const Node& child : folder->children) {
      if (child.name != name) continue;
      if (child.kind == EntryKind::kFolder) return child.openable ? NewHandle(&child) : -1;
      if (child.kind == EntryKind::kFolderLink) {
        const FolderHandle handle = NewHandle(byInode_.at(child.inode));
        throughLink_.insert(handle);
        return handle;
      }
      return -1;
    }
    return -1;
  }

  bool OpenedThroughLink(FolderHandle folder) override { return throughLink_.count(folder) > 0; }

  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    const Node* node = Get(folder);
    ++listCalls[node->inode];
    for (const Node& child : node->children) {
      FolderEntry entry;
      entry.name = child.name;
      entry.kind = child.kind;
      entry.pseudo = child.pseudo;
      entry.error = child.typeError;
      if (child.kind == EntryKind::kFolderLink) entry.target = {kDevice, child.inode};
      visit(entry);
    }
    return node->listError;
  }

  FolderId Identity(FolderHandle folder) override {
    EXPECT_TRUE(identityAsked.insert(folder).second) << "identity asked twice for one handle";
    return {kDevice, Get(folder)->inode};
  }

  void Close(FolderHandle folder) override {
    Get(folder);
    open_[folder] = nullptr;
    --openNow;
  }

  int OpenFolderBudget() const override { return budget; }

  // The entry at `path` (names below the root, "/"-separated), to change it during a walk.
  Node& At(std::string_view path) {
    Node* node = &root_;
    while (!path.empty()) {
      const std::size_t end = std::min(path.find('/'), path.size());
      const std::string_view name = path.substr(0, end);
      path.remove_prefix(std::min(end + 1, path.size()));
      auto child = std::find_if(node->children.begin(), node->children.end(),
                                [&](const Node& n) { return n.name == name; });
      if (child == node->children.end()) throw std::out_of_range(std::string(name));
      node = &*child;
    }
    return *node;
  }

  // The folder that an open handle stands for.
  const Node* Get(FolderHandle handle) const {
    EXPECT_TRUE(handle >= 0 && handle < static_cast<int>(open_.size()) && open_[handle])
        << "handle " << handle << " is not open";
    return open_.at(handle);
  }

  std::vector<std::string> openBaseCalls;
  std::map<std::uint64_t, int> listCalls;  // by folder inode
  std::set<FolderHandle> identityAsked;
  int openCount = 0;
  int openNow = 0;
  int openPeak = 0;
  int budget = 256;

 private:
  void Index(const Node& node) {
    if (node.kind == EntryKind::kFolder) byInode_[node.inode] = &node;
    for (const Node& child : node.children) Index(child);
  }

  FolderHandle NewHandle(const Node* node) {
    ++openCount;
    openPeak = std::max(openPeak, ++openNow);
    open_.push_back(node);  // handles are never reused, so each stands for one opening
    return static_cast<FolderHandle>(open_.size() - 1);
  }

  std::string basePath_;
  Node root_;
  std::map<std::uint64_t, const Node*> byInode_;
  std::vector<const Node*> open_;
  std::set<FolderHandle> throughLink_;
};

}  // namespace quarn::fake_tree
