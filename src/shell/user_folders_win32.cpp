// The user's Desktop, Documents and profile folders from the shell's known folders.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <shlobj.h>

#include "shell/user_folders.h"
#include "shell/wide_text.h"

namespace quarn {

std::string GetSpecialFolderPath(int id) {
  const KNOWNFOLDERID* folder = nullptr;
  switch (id) {
    case kSpecialFolderDesktop:
      folder = &FOLDERID_Desktop;
      break;
    case kSpecialFolderDocuments:
      folder = &FOLDERID_Documents;
      break;
    case kSpecialFolderProfile:
      folder = &FOLDERID_Profile;
      break;
    default:
      return {};
  }
  // Like the shell, a missing special folder is created on request.
  wchar_t* path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(*folder, KF_FLAG_CREATE, nullptr, &path))) {
    result = Utf8FromWide(path);
  }
  CoTaskMemFree(path);
  return result;
}

}  // namespace quarn
