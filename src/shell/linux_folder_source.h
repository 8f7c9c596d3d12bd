// The Linux folder listing: getdents64 on folders opened relative to their parent's fd.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "search/file_facts.h"
#include "search/folder_source.h"

namespace quarn {

// Lists folders with getdents64; stats only links and entries of unknown type. Mount points
// of kernel pseudo file systems are flagged `pseudo` unless the base folder lies in one.
// Negative handles and listing errors carry errno.
class PosixFolderSource : public FolderSource {
 public:
  PosixFolderSource();
  ~PosixFolderSource() override;

  FolderHandle OpenBase(const std::string& path) override;
  FolderHandle OpenChild(FolderHandle parent, std::string_view name) override;
  bool OpenedThroughLink(FolderHandle folder) override;
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override;
  FolderId Identity(FolderHandle folder) override;
  void Close(FolderHandle folder) override;
  FolderHandle Duplicate(FolderHandle folder) override;
  // The soft open-file limit less 64 (half of it when that is low), at most 65,536.
  int OpenFolderBudget() const override;

  // Facts of the entry `name` of an open folder, by one statx relative to its fd.
  FileFacts FactsAt(FolderHandle folder, std::string_view name) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quarn
