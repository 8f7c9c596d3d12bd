// The Windows file facts: GetFileAttributesExW for one file by its path; a folder's found
// files from one listing of that folder. Windows only.
#pragma once

#include <string>

#include "results/file_facts.h"

namespace quarn {

// Reads file facts by path (during a walk, the listing gives them).
class Win32FileFacts : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override;
  // The files of one folder from one listing of it (FindFirstFileExW's entries carry their
  // facts), not a look-up each; a file no longer listed is not found. Each by its path when
  // the folder cannot be listed.
  void ReadFolderRun(const PathList& paths, std::size_t first, std::size_t end,
                     FileFacts* facts) override;
};

// Facts of the file at the system path `path` ("\\?\" form); found == false when unreadable.
FileFacts ReadWin32FileFacts(const std::wstring& path);

}  // namespace quarn
