// The Windows folder listing and file facts behind the platform-neutral factories.
#include "shell/sources.h"
#include "shell/win32_file_facts.h"
#include "shell/win32_folder_source.h"

namespace quarn {

std::unique_ptr<FolderSource> MakeFolderSource() {
  return std::make_unique<Win32FolderSource>();
}

std::unique_ptr<FileFactsSource> MakeFileFactsSource() {
  return std::make_unique<Win32FileFacts>();
}

}  // namespace quarn
