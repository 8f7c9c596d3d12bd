// The Windows file facts: by path (GetFileAttributesExW), or a folder's run of files from one
// listing of the folder. Windows only.
#pragma once

#include <string>

#include "results/file_facts.h"

namespace quarn {

// Reads file facts by path (a walk takes them from its listing); may be called from several
// threads.
class Win32FileFacts : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override;
  // Lists the run's folder once and takes each name's facts from its entry; a name the listing
  // does not give (gone or renamed since) is read by its path, as is every name of a folder
  // that can't be listed now.
  void ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                     FileFacts* facts) override;
  bool ListsWholeFolders() const override { return true; }
};

// Facts of the file at the system path `path` ("\\?\" form); found == false when unreadable.
FileFacts ReadWin32FileFacts(const std::wstring& path);

}  // namespace quarn
