// The built programs' resources as Windows reads them (run under wine): the version resource
// (Properties -> Details) carries the product's facts, and the manifest asks for the common
// controls 6, the invoking user's rights, Windows 10 and 11 and per-monitor DPI awareness.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "product_facts.h"
#include "shell/wide_text.h"

namespace quarn {
namespace {

// The programs under test, as the build names them (Unix paths, reached through wine's Z:).
std::vector<std::wstring> Programs() {
  std::vector<std::wstring> programs;
  for (const char* path : {QUARN_FIND_EXE, QUARN_WINDOW_EXE}) {
    if (*path != '\0') programs.push_back(WideFromUtf8(std::string("Z:") + path));
  }
  return programs;
}

// One string of the version resource's English (US) Unicode table, empty when missing.
std::string VersionString(const std::vector<char>& block, const wchar_t* name) {
  std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || length == 0) return {};
  return Utf8FromWide(std::wstring(static_cast<const wchar_t*>(value), length - 1));
}

TEST(ExeResourcesTest, VersionResourceCarriesTheProductFacts) {
  ASSERT_FALSE(Programs().empty());
  for (const std::wstring& program : Programs()) {
    SCOPED_TRACE(Utf8FromWide(program));
    DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    EXPECT_EQ(VersionString(block, L"ProductName"), "Korvex: Quarn file search");
    EXPECT_EQ(VersionString(block, L"ProductVersion"), QUARN_PRODUCT_VERSION);
    EXPECT_EQ(VersionString(block, L"FileVersion"), QUARN_PRODUCT_VERSION);
    EXPECT_EQ(VersionString(block, L"CompanyName"), "KorvexSoft");
    EXPECT_EQ(VersionString(block, L"LegalCopyright"), "\u00A9 2012 KorvexSoft");
    std::string name = Utf8FromWide(program.substr(program.find_last_of(L"/\\") + 1));
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), name);
    EXPECT_FALSE(VersionString(block, L"FileDescription").empty());

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(HIWORD(info->dwFileVersionMS), QUARN_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(info->dwFileVersionMS), QUARN_VERSION_MINOR);
    EXPECT_EQ(HIWORD(info->dwProductVersionMS), QUARN_VERSION_MAJOR);
    EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
  }
}

TEST(ExeResourcesTest, ManifestAsksForCommonControlsSixInvokerRightsAndDpiAwareness) {
  ASSERT_FALSE(Programs().empty());
  for (const std::wstring& program : Programs()) {
    SCOPED_TRACE(Utf8FromWide(program));
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest (RT_MANIFEST 1)";
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    std::string manifest(data, SizeofResource(module, found));
    FreeLibrary(module);
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
          "publicKeyToken=\"6595b64144ccf1df\"", "level=\"asInvoker\" uiAccess=\"false\"",
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
          ">PerMonitorV2</dpiAwareness>", ">true/pm</dpiAware>"}) {
      EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
  }
}

TEST(ExeResourcesTest, TheWindowCarriesItsIcon) {
  if (*QUARN_WINDOW_EXE == '\0') GTEST_SKIP() << "quarn.exe is not built (no Qt for Windows)";
  std::wstring program = WideFromUtf8(std::string("Z:") + QUARN_WINDOW_EXE);
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14)), nullptr);
  FreeLibrary(module);
}

}  // namespace
}  // namespace quarn
