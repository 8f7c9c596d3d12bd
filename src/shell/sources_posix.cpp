// The Linux folder listing and file facts behind the platform-neutral factories.
#include "shell/linux_file_facts.h"
#include "shell/linux_folder_source.h"
#include "shell/sources.h"

namespace quarn {

std::unique_ptr<FolderSource> MakeFolderSource() {
  return std::make_unique<PosixFolderSource>();
}

std::unique_ptr<FileFactsSource> MakeFileFactsSource() {
  return std::make_unique<PosixFileFacts>();
}

}  // namespace quarn
