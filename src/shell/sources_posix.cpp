// The Linux folder listing and file facts behind the platform-neutral factories.
#include "shell/posix_file_facts.h"
#include "shell/posix_folder_source.h"
#include "shell/sources.h"

namespace quarn {

std::unique_ptr<FolderSource> MakeFolderSource() {
  return std::make_unique<PosixFolderSource>();
}

std::unique_ptr<FileFactsSource> MakeFileFactsSource() {
  return std::make_unique<PosixFileFacts>();
}

}  // namespace quarn
