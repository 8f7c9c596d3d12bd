// The Windows folder listing. A folder is "opened" by starting its listing (FindFirstFileExW),
// so a folder that cannot be listed is refused at once; List goes on from that first entry.
#include "shell/win32_folder_source.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

#include "shell/wide_text.h"
#include "shell/win32_file_facts.h"
#include "shell/win32_paths.h"

namespace quarn {
namespace {

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// The identity of the folder at `path` (following links); nullopt when it cannot be opened.
std::optional<FolderId> IdentityOf(const std::wstring& path) {
  // FILE_FLAG_BACKUP_SEMANTICS opens folders; no access right is needed for the file index.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  return FolderId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// The facts of the file entry being listed, made from its find data when the walk asks.
class FindDataFacts final : public ListedFacts {
 public:
  explicit FindDataFacts(const WIN32_FIND_DATAW& data) : data_(data) {}
  FileFacts Facts() const override { return FactsFromFindData(data_); }

 private:
  const WIN32_FIND_DATAW& data_;
};

// An open folder: its path and its listing, started by FindFirstFileExW.
struct OpenFolder {
  std::wstring path;  // "\\?\" form, without a trailing "\" unless a drive root
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW first{};  // the entry FindFirstFileExW returned, listed first
};

}  // namespace

// The open folders by handle. Only the table is shared between threads; a folder itself is used
// by one thread at a time, as the facade promises.
struct Win32FolderSource::State {
  std::mutex mutex;
  std::vector<std::unique_ptr<OpenFolder>> folders;  // indexed by handle; null when free
  std::vector<FolderHandle> free;

  // Starts the listing of the folder `path`: its handle, or minus the reason it can't be listed.
  FolderHandle Open(std::wstring path) {
    auto folder = std::make_unique<OpenFolder>();
    folder->path = std::move(path);
    folder->find = StartListing(folder->path, folder->first);
    if (folder->find == INVALID_HANDLE_VALUE) return -FolderErrorFromWin32(GetLastError());
    return Add(std::move(folder));
  }

  // A handle for `folder`.
  FolderHandle Add(std::unique_ptr<OpenFolder> folder) {
    std::lock_guard lock(mutex);
    FolderHandle handle;
    if (!free.empty()) {
      handle = free.back();
      free.pop_back();
    } else {
      handle = static_cast<FolderHandle>(folders.size());
      folders.emplace_back();
    }
    folders[handle] = std::move(folder);
    return handle;
  }

  OpenFolder* Find(FolderHandle handle) {
    std::lock_guard lock(mutex);
    if (handle < 0 || static_cast<std::size_t>(handle) >= folders.size()) return nullptr;
    return folders[handle].get();
  }
};

Win32FolderSource::Win32FolderSource() : state_(std::make_unique<State>()) {}

Win32FolderSource::~Win32FolderSource() {
  for (const std::unique_ptr<OpenFolder>& folder : state_->folders) {
    if (folder && folder->find != INVALID_HANDLE_VALUE) FindClose(folder->find);
  }
}

FolderHandle Win32FolderSource::OpenBase(const std::string& path) {
  // No name holds a NUL; the system would read the path only up to it, another folder.
  if (path.find('\0') != std::string::npos) return -ENOENT;
  std::wstring system = SystemPath(path);
  // "\\?\C:\" keeps its "\"; any other folder is kept without one.
  while (system.ends_with(L'\\') && !system.ends_with(L":\\") && !system.ends_with(L"?\\") &&
         !system.ends_with(L"UNC\\")) {
    system.pop_back();
  }
  const DWORD attributes = GetFileAttributesW(system.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -FolderErrorFromWin32(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return -ENOTDIR;
  return state_->Open(std::move(system));
}

FolderHandle Win32FolderSource::OpenChild(FolderHandle parent, std::string_view name) {
  const OpenFolder* folder = state_->Find(parent);
  if (folder == nullptr) return -EBADF;
  return state_->Open(ChildPath(folder->path, WideFromUtf8(name)));
}

FolderError Win32FolderSource::List(FolderHandle handle,
                                    const std::function<void(const FolderEntry&)>& visit) {
  OpenFolder* folder = state_->Find(handle);
  if (folder == nullptr) return EBADF;
  if (folder->find == INVALID_HANDLE_VALUE) return 0;  // listed already
  std::string name;
  WIN32_FIND_DATAW data = folder->first;
  const FindDataFacts facts(data);
  do {
    if (IsDotOrDotDot(data.cFileName)) continue;
    name = Utf8FromWide(data.cFileName);
    FolderEntry entry;
    entry.name = name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      entry.kind = EntryKind::kFolder;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A junction or a link to a folder: entered like one, under the walk's link rule. An
        // unreachable target gets no identity and simply fails to open.
        entry.kind = EntryKind::kFolderLink;
        entry.target = IdentityOf(ChildPath(folder->path, data.cFileName)).value_or(FolderId{});
      }
    } else {
      // A file's facts are in its entry: no look-up a file (a round trip each on a share).
      entry.facts = &facts;
    }
    visit(entry);
  } while (FindNextFileW(folder->find, &data));
  const DWORD error = GetLastError();
  // The listing is used up: its handle is given back while the folder stays "open".
  FindClose(folder->find);
  folder->find = INVALID_HANDLE_VALUE;
  return error == ERROR_NO_MORE_FILES ? 0 : FolderErrorFromWin32(error);
}

FolderId Win32FolderSource::Identity(FolderHandle handle) {
  const OpenFolder* folder = state_->Find(handle);
  if (folder == nullptr) return {};
  return IdentityOf(folder->path).value_or(FolderId{});
}

FolderHandle Win32FolderSource::Duplicate(FolderHandle handle) {
  const OpenFolder* folder = state_->Find(handle);
  if (folder == nullptr) return -EBADF;
  // The path alone: no listing is started, and one that is not started lists nothing.
  auto copy = std::make_unique<OpenFolder>();
  copy->path = folder->path;
  return state_->Add(std::move(copy));
}

void Win32FolderSource::Close(FolderHandle handle) {
  std::unique_ptr<OpenFolder> folder;
  {
    std::lock_guard lock(state_->mutex);
    if (handle < 0 || static_cast<std::size_t>(handle) >= state_->folders.size()) return;
    folder = std::move(state_->folders[handle]);
    if (folder) state_->free.push_back(handle);
  }
  if (folder && folder->find != INVALID_HANDLE_VALUE) FindClose(folder->find);
}

FileFacts Win32FolderSource::FactsAt(FolderHandle handle, std::string_view name) {
  const OpenFolder* folder = state_->Find(handle);
  if (folder == nullptr) return FileFacts{};
  return ReadWin32FileFacts(ChildPath(folder->path, WideFromUtf8(name)));
}

}  // namespace quarn
