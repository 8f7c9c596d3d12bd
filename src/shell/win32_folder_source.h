// The Windows folder listing: FindFirstFileExW (basic information, large fetches) on long
// UTF-16 paths. Windows only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "search/file_facts.h"
#include "search/folder_source.h"

namespace quarn {

// Lists folders in the system's order. An entry is a folder when the listing gives it the
// directory bit; junctions and links to folders carry that bit too and are entered as links,
// their identity the volume serial number and file index of their target. A file's entry
// carries its facts as the listing gives them (FactsFromFindData). Negative handles and
// listing errors carry the Windows error in errno's numbering. Safe for several threads.
class Win32FolderSource : public FolderSource {
 public:
  Win32FolderSource();
  ~Win32FolderSource() override;

  FolderHandle OpenBase(const std::string& path) override;
  FolderHandle OpenChild(FolderHandle parent, std::string_view name) override;
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override;
  FolderId Identity(FolderHandle folder) override;
  void Close(FolderHandle folder) override;
  FolderHandle Duplicate(FolderHandle folder) override;

  // Facts of the entry `name` of an open folder, by its path (the entry itself: a link's own
  // attributes, as the listing gives them); the walk takes them from the listing instead.
  FileFacts FactsAt(FolderHandle folder, std::string_view name) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quarn
