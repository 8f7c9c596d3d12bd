// The platform's folder listing and file facts, handed out behind their platform-neutral
// facades; each platform implements these factories in its own source file.
#pragma once

#include <memory>

#include "results/file_facts.h"
#include "search/folder_source.h"

namespace quarn {

// A folder listing for one file walk (its FactsAt reads facts during the walk).
std::unique_ptr<FolderSource> MakeFolderSource();

// File facts by path ("Filter", "Show all"); Read may be called from several threads at once.
std::unique_ptr<FileFactsSource> MakeFileFactsSource();

}  // namespace quarn
