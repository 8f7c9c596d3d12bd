// The Windows file facts: one GetFileAttributesExW per file by its path. Windows only.
#pragma once

#include <string>

#include "results/file_facts.h"

namespace quarn {

// Reads file facts by path (during a walk, Win32FolderSource::FactsAt reads them).
class Win32FileFacts : public FileFactsSource {
 public:
  FileFacts Read(std::string_view path) override;
};

// Facts of the file at the system path `path` ("\\?\" form); found == false when unreadable.
FileFacts ReadWin32FileFacts(const std::wstring& path);

}  // namespace quarn
