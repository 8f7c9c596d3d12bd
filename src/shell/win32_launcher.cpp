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

// The shell's own failures (ShellExecuteW's results up to 32), and what each tells the user.
struct ShellFailure {
  int result;
  const char* reason;
};
constexpr ShellFailure kShellFailures[] = {
    {0, "the system is out of memory or resources"},
    {ERROR_FILE_NOT_FOUND, "the file does not exist"},
    {ERROR_PATH_NOT_FOUND, "the folder does not exist"},
    {ERROR_BAD_FORMAT, "the program is not a valid Windows program"},
    {SE_ERR_ACCESSDENIED, "access is denied"},
    {SE_ERR_OOM, "the system is out of memory"},
    {SE_ERR_SHARE, "the file is in use"},
    {SE_ERR_ASSOCINCOMPLETE, "no application is set up to open it"},
    {SE_ERR_NOASSOC, "no application is set up to open it"},
    {SE_ERR_DDETIMEOUT, "the program set up to open it did not answer"},
    {SE_ERR_DDEFAIL, "the program set up to open it did not answer"},
    {SE_ERR_DDEBUSY, "the program set up to open it did not answer"},
    {SE_ERR_DLLNOTFOUND, "a library the program needs was not found"},
};

}  // namespace

std::string ShellFailureReason(int result) {
  for (const ShellFailure& failure : kShellFailures) {
    if (failure.result == result) return failure.reason;
  }
  return "the shell failed (error " + std::to_string(result) + ")";
}

bool Win32Launcher::ShellOpen(const std::string& target, int show) {
  const std::wstring wide = WideFromUtf8(target);
  const HINSTANCE answer = ShellExecuteW(reinterpret_cast<HWND>(OwnerWindow()), L"open",
                                         wide.c_str(), nullptr, nullptr, show);
  const INT_PTR result = reinterpret_cast<INT_PTR>(answer);
  if (result > 32) return true;
  if (FailureHandler()) FailureHandler()(target, ShellFailureReason(static_cast<int>(result)));
  return false;
}

namespace {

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
  ShellOpen(path, SW_SHOW);
}

void Win32Launcher::ShowInFileManager(const std::string& path) {
  if (SelectInFolder(path)) return;
  const std::wstring folder = WideFromUtf8(ContainingFolder(path));
  const HINSTANCE answer = ShellExecuteW(reinterpret_cast<HWND>(OwnerWindow()), L"open",
                                         folder.c_str(), nullptr, L"", SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(answer) <= 32) {
    throw LaunchError("cannot open the folder of " + path + ": " +
                      ShellFailureReason(static_cast<int>(reinterpret_cast<INT_PTR>(answer))));
  }
}

void Win32Launcher::OpenUrl(const std::string& url) {
  ShellOpen(url, SW_SHOW);
}

std::unique_ptr<Launcher> MakeLauncher() {
  return std::make_unique<Win32Launcher>();
}

}  // namespace quarn
