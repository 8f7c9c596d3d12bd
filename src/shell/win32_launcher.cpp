// The Windows launcher. Paths reach the shell in UTF-16, so every found file can be opened
// whatever its name (no ANSI code page on the way).
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "shell/wide_text.h"
#include "shell/win32_launcher.h"

namespace quarn {
namespace {

// The shell's "open" verb on `target`; true when the shell accepted it.
bool ShellOpen(const std::string& target) {
  const std::wstring wide = WideFromUtf8(target);
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// Shows `path` selected in a file manager window.
bool SelectInFolder(const std::string& path) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  PIDLIST_ABSOLUTE item = nullptr;
  bool shown = false;
  if (SUCCEEDED(SHParseDisplayName(WideFromUtf8(path).c_str(), nullptr, &item, 0, nullptr))) {
    shown = SUCCEEDED(SHOpenFolderAndSelectItems(item, 0, nullptr, 0));
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return shown;
}

}  // namespace

void Win32Launcher::OpenFile(const std::string& path) {
  ShellOpen(path);
}

void Win32Launcher::ShowInFileManager(const std::string& path) {
  if (SelectInFolder(path)) return;
  if (!ShellOpen(ContainingFolder(path))) {
    throw LaunchError("cannot open the folder of " + path);
  }
}

void Win32Launcher::OpenUrl(const std::string& url) {
  ShellOpen(url);
}

std::unique_ptr<Launcher> MakeLauncher() {
  return std::make_unique<Win32Launcher>();
}

}  // namespace quarn
