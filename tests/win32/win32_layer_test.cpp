// The Windows layer on real folder trees made by the tests (run under wine in CI): the listing,
// the file facts, long paths, names in any script, and the small services.
// clang-format off: windows.h comes before the other Windows headers.
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/collect_matching_files.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "search/walk.h"
#include "shell/folder_error_text.h"
#include "shell/launcher.h"
#include "shell/locale_separators.h"
#include "shell/sources.h"
#include "shell/user_folders.h"
#include "shell/volumes.h"
#include "shell/wide_text.h"
#include "shell/win32_command_line.h"
#include "shell/win32_folder_source.h"
#include "shell/win32_launcher.h"
#include "shell/win32_paths.h"

namespace quarn {
namespace {

using Paths = std::vector<std::string>;

// A fresh folder under the temporary folder, removed with everything in it; paths in UTF-8.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("test fixture: no temp folder");
    // Wine gives process ids again from run to run, so a folder left by a run that was ended
    // may stand under the first name: the next free one is taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
      path_ = Utf8FromWide(base) + "quarn-test-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(++count_);
      if (CreateDirectoryW(SystemPath(path_).c_str(), nullptr)) return;
      if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("test fixture: CreateDirectoryW \"" + path_ + "\" failed");
  }
  ~TempFolder() { Remove(SystemPath(path_)); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "\\" + relative; }

  // Creates the file `relative` ("\"-separated, its folders must exist) holding `content`.
  void File(const std::string& relative, const std::string& content = "") const {
    const HANDLE file = CreateFileW(SystemPath(*this / relative).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
  }
  void Folder(const std::string& relative) const {
    ASSERT_TRUE(CreateDirectoryW(SystemPath(*this / relative).c_str(), nullptr)) << relative;
  }
  void SetAttributes(const std::string& relative, DWORD attributes) const {
    ASSERT_TRUE(SetFileAttributesW(SystemPath(*this / relative).c_str(), attributes)) << relative;
  }

 private:
  static void Remove(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(ChildPath(path, L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = ChildPath(path, name);
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(child);
        } else {
          DeleteFileW(child.c_str());
        }
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  }

  std::string path_;
  static inline int count_ = 0;
};

Paths Sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(WideTextTest, EveryUtf16NameSurvivesTheWayToUtf8AndBack) {
  const std::wstring names[] = {
      L"plain.txt",
      L"caf\u00E9 \u65E5\u672C\u8A9E",
      L"emoji \U0001F600.png",
      std::wstring(L"lone ") + static_cast<wchar_t>(0xD800) + L" high",
      std::wstring(L"lone ") + static_cast<wchar_t>(0xDC00) + L" low",
      std::wstring(1, static_cast<wchar_t>(0xDBFF)),
  };
  for (const std::wstring& name : names) EXPECT_TRUE(WideFromUtf8(Utf8FromWide(name)) == name);
  EXPECT_EQ(Utf8FromWide(L"caf\u00E9"), "caf\xC3\xA9");
  EXPECT_EQ(Utf8FromWide(L"\U0001F600"), "\xF0\x9F\x98\x80");
  // Bytes that are not UTF-8 become U+FFFD, one each.
  EXPECT_TRUE(WideFromUtf8("a\xFF"
                           "b\xC3") == L"a\uFFFDb\uFFFD");
  EXPECT_TRUE(WideFromUtf8("\xC0\xAF") == L"\uFFFD");  // an overlong "/" is no separator
}

TEST(Win32FolderSourceTest, WalksARealTreeWithAwkwardNames) {
  TempFolder temp;
  const std::string e = "caf\xC3\xA9";                      // café
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
  temp.File("a.txt", "12345");
  temp.File("with blank.txt");
  temp.File(".dotted");
  temp.Folder(e);
  temp.File(e + "\\" + japanese + ".doc");
  temp.Folder("empty");
  temp.Folder("sub");
  temp.File("sub\\deep.txt");
  const std::string base = temp.Path();
  const Paths expected = {
      base + "\\.dotted",
      base + "\\a.txt",
      base + "\\" + e + "\\" + japanese + ".doc",
      base + "\\sub\\deep.txt",
      base + "\\with blank.txt",
  };
  auto source = MakeFolderSource();
  for (const std::string& typed : {base, base + "\\", base + "/"}) {
    const Paths found = CollectMatchingFiles(*source, typed, "", true).Paths();
    if (typed == base) {
      EXPECT_EQ(Sorted(found), expected);
    } else {
      EXPECT_EQ(found.size(), expected.size()) << typed;
    }
  }
  // Files of a folder come before its subfolders' files.
  const Paths found = CollectMatchingFiles(*source, base, "", true).Paths();
  const auto firstDeep = std::find_if(found.begin(), found.end(), [&](const std::string& p) {
    return p.find(e) != std::string::npos || p.find("sub") != std::string::npos;
  });
  EXPECT_EQ(firstDeep - found.begin(), 3);
  EXPECT_EQ(Sorted(CollectMatchingFiles(*source, base, "*.TXT", false).Paths()),
            (Paths{base + "\\a.txt", base + "\\with blank.txt"}));
  EXPECT_EQ(CollectMatchingFiles(*source, base, "*.doc", true).Paths(),
            (Paths{base + "\\" + e + "\\" + japanese + ".doc"}));
}

TEST(Win32FolderSourceTest, PathsLongerThanMaxPath) {
  TempFolder temp;
  std::string relative;
  const std::string part(60, 'L');
  for (int depth = 0; depth < 6; ++depth) {
    relative += (depth > 0 ? "\\" : "") + part;
    temp.Folder(relative);
  }
  temp.File(relative + "\\farFile.txt", "far away");
  const std::string farFile = temp / relative + "\\farFile.txt";
  ASSERT_GT(farFile.size(), 360u);
  auto source = MakeFolderSource();
  EXPECT_EQ(CollectMatchingFiles(*source, temp.Path(), "farFile.txt", true).Paths(),
            Paths{farFile});
  // The deep folder as the base folder, and the file's facts by its long path.
  EXPECT_EQ(CollectMatchingFiles(*source, temp / relative, "", false).Paths(), Paths{farFile});
  const FileFacts facts = MakeFileFactsSource()->Read(farFile);
  EXPECT_TRUE(facts.found);
  EXPECT_EQ(facts.size, 8);
}

TEST(Win32FileFactsTest, AttributesSizeAndTime) {
  TempFolder temp;
  temp.File("plain.txt", "123");
  temp.File("locked.txt", "1234");
  temp.SetAttributes("locked.txt", FILE_ATTRIBUTE_READONLY);
  temp.File("secret.txt");
  temp.SetAttributes("secret.txt", FILE_ATTRIBUTE_HIDDEN);
  temp.File("system.sys");
  temp.SetAttributes("system.sys", FILE_ATTRIBUTE_SYSTEM);
  auto facts = MakeFileFactsSource();
  struct Case {
    const char* name;
    std::int64_t size;
    const char* attributes;
  };
  const Case cases[] = {
      {"plain.txt", 3, ""},
      {"locked.txt", 4, "ReadOnly "},
      {"secret.txt", 0, "Hidden "},
      {"system.sys", 0, "SysFile "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp / c.name;
    const FileFacts read = facts->Read(path);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.size, c.size);
    EXPECT_TRUE(read.timeOk);
    EXPECT_EQ(MakeRowFacts(path, read, Separators{}).attributeText, c.attributes);
  }
  // The time is the file's last write, in local time.
  const HANDLE file = CreateFileW(SystemPath(temp / "plain.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SYSTEMTIME local{2013, 5, 0, 7, 9, 3, 7, 0};
  SYSTEMTIME utc;
  FILETIME written;
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &written));
  SetFileTime(file, nullptr, nullptr, &written);
  CloseHandle(file);
  const FileFacts dated = facts->Read(temp / "plain.txt");
  EXPECT_EQ(FormatFileTime(dated.modified, ":"), "2013.05.07 09:03:07");
  EXPECT_FALSE(facts->Read(temp / "missing.txt").found);
}

// What a result row shows of a file's facts, after its path.
std::string Described(const std::string& path, const FileFacts& facts) {
  if (!facts.found) return path + ": not found";
  const RowFacts row = MakeRowFacts(path, facts, Separators{});
  return path + ": " + std::to_string(facts.size) + " " + row.timeText + " '" + row.attributeText +
         "'";
}

// True when one of `lines` begins with `start` and ends with `end`.
bool Holds(const Paths& lines, const std::string& start, const std::string& end) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with(start) && line.ends_with(end);
  });
}

// The walk takes each file's facts from its folder's listing, and "Filter" and "Show all" read a
// folder's files from one listing of it: both give what a look-up by path gives, and a file gone
// since reads as one that can't be read.
TEST(Win32FileFactsTest, TheListingGivesWhatALookUpByPathGives) {
  TempFolder temp;
  temp.File("plain.txt", "123");
  temp.File("locked.txt", "1234");
  temp.SetAttributes("locked.txt", FILE_ATTRIBUTE_READONLY);
  temp.File("secret.txt");
  temp.SetAttributes("secret.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  temp.File("caf\xC3\xA9.doc", "12345");
  temp.File("Case.txt", "12");
  temp.File("gone.txt", "1");
  temp.Folder("sub");
  temp.File("sub\\deep.txt", "123456");
  temp.Folder("lost");
  temp.File("lost\\a.txt");
  const std::unique_ptr<FileFactsSource> byPath = MakeFileFactsSource();
  const auto lookedUp = [&](const PathList& paths) {
    Paths described;
    for (const std::string& path : paths.Paths()) {
      described.push_back(Described(path, byPath->Read(path)));
    }
    return described;
  };
  // One walker: the parallel walk's listing is the same code, and its threads have their own
  // tests.
  auto source = MakeFolderSource();
  PathList found;
  Paths listed;
  SearchFolder(*source, {.baseFolder = temp.Path(), .masks = MaskList{}, .readFacts = true},
               [&](const FoundFile& file, const FileFacts& facts) {
                 found.Add(file.path);
                 listed.push_back(Described(std::string(file.path), facts));
               });
  ASSERT_EQ(found.size(), 8u);
  EXPECT_EQ(listed, lookedUp(found));
  EXPECT_TRUE(Holds(listed, temp / "secret.txt: 0 ", " 'Hidden SysFile '"));
  EXPECT_TRUE(Holds(listed, temp / "locked.txt: 4 ", " 'ReadOnly '"));
  // "Show all" after changes: a file deleted, one renamed in case only (its old name still
  // reaches it), a folder removed with its files.
  ASSERT_TRUE(DeleteFileW(SystemPath(temp / "gone.txt").c_str()));
  ASSERT_TRUE(
      MoveFileW(SystemPath(temp / "Case.txt").c_str(), SystemPath(temp / "CASE.txt").c_str()));
  ASSERT_TRUE(DeleteFileW(SystemPath(temp / "lost\\a.txt").c_str()));
  ASSERT_TRUE(RemoveDirectoryW(SystemPath(temp / "lost").c_str()));
  Paths shown;
  for (std::size_t i = 0; const FileFacts& facts : ReadAllFacts(found, *byPath, 2)) {
    shown.push_back(Described(found.Path(i++), facts));
  }
  EXPECT_EQ(shown, lookedUp(found));
  EXPECT_TRUE(Holds(shown, temp / "gone.txt: not found", ""));
  EXPECT_TRUE(Holds(shown, temp / "lost\\a.txt: not found", ""));
  EXPECT_TRUE(Holds(shown, temp / "Case.txt: 2 ", " ''"));
}

TEST(Win32FolderSourceTest, MissingOrVanishedFoldersAreSkipped) {
  TempFolder temp;
  temp.Folder("gone");
  temp.File("kept.txt");
  Win32FolderSource source;
  // The reasons in errno's numbering, as quarn-find reports them.
  EXPECT_EQ(ErrorOfHandle(source.OpenBase(temp / "nowhere")), ENOENT);
  EXPECT_EQ(ErrorOfHandle(source.OpenBase(temp / "kept.txt")), ENOTDIR);
  const FolderHandle base = source.OpenBase(temp.Path());
  ASSERT_GE(base, 0);
  RemoveDirectoryW(SystemPath(temp / "gone").c_str());
  EXPECT_EQ(ErrorOfHandle(source.OpenChild(base, "gone")), ENOENT);
  EXPECT_TRUE(source.FactsAt(base, "kept.txt").found);
  EXPECT_FALSE(source.FactsAt(base, "gone").found);
  source.Close(base);

  // The walk goes on without the folder and reports it with its path.
  std::vector<std::string> errors;
  Paths found;
  const std::string nowhere = temp / "nowhere";
  SearchFolder(source,
               {.baseFolder = nowhere,
                .masks = MaskList{},
                .onError =
                    [&](const WalkError& error) {
                      errors.push_back(std::string(error.path) + " " + std::to_string(error.error));
                    }},
               [&](const FoundFile& file, const FileFacts&) { found.emplace_back(file.path); });
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(errors, std::vector<std::string>{temp / "nowhere" + " " + std::to_string(ENOENT)});
}

TEST(Win32FolderSourceTest, DriveRootIsABaseFolder) {
  Win32FolderSource source;
  const FolderHandle root = source.OpenBase("C:\\");
  ASSERT_GE(root, 0);
  int entries = 0;
  EXPECT_EQ(source.List(root, [&](const FolderEntry&) { ++entries; }), 0);
  EXPECT_GT(entries, 0);
  EXPECT_NE(source.Identity(root), FolderId{});
  source.Close(root);
  EXPECT_GE(source.OpenBase("C:"), 0);
}

TEST(Win32FolderSourceTest, UnusableBasesSayWhyInTheirOwnWords) {
  TempFolder temp;
  temp.File("a.txt");
  Win32FolderSource source;
  struct Case {
    std::string base;
    FolderError error;
    const char* text;
  };
  const Case cases[] = {
      {temp / "nowhere", ENOENT, "No such file or directory"},
      {temp / "*.txt", EINVAL, "Invalid file or folder name"},
      {temp / "a|b", EINVAL, "Invalid file or folder name"},
      {"\\\\no-such-server.invalid\\share", ENETUNREACH, "Network path not found"},
  };
  for (const Case& c : cases) {
    const FolderError error = ErrorOfHandle(source.OpenBase(c.base));
    EXPECT_EQ(error, c.error) << c.base;
    EXPECT_EQ(FolderErrorText(error), c.text) << c.base;
  }
}

TEST(Win32FolderSourceTest, ADriveAloneIsItsCurrentFolder) {
  TempFolder temp;
  temp.File("here.txt");
  temp.Folder("sub");
  temp.File("sub\\deeper.txt");
  wchar_t before[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, before);
  ASSERT_TRUE(SetCurrentDirectoryW(SystemPath(temp.Path()).c_str()));
  const std::string drive = temp.Path().substr(0, 2);  // as in "C:"
  auto source = MakeFolderSource();
  const Paths found = CollectMatchingFiles(*source, drive, "*.txt", true).Paths();
  SetCurrentDirectoryW(before);
  EXPECT_EQ(Sorted(found), (Paths{drive + "here.txt", drive + "sub\\deeper.txt"}));
}

TEST(Win32ServicesTest, LocaleUserFoldersAndDrives) {
  const LocaleSeparators separators = ReadLocaleSeparators();
  EXPECT_FALSE(separators.decimal.empty());
  EXPECT_FALSE(separators.time.empty());
  EXPECT_FALSE(separators.list.empty());
  // Excel reads a CSV without the byte-order mark in the ANSI code page.
  const CsvForm csv = SpreadsheetCsvForm(separators);
  EXPECT_TRUE(csv.byteOrderMark);
  EXPECT_EQ(csv.fieldSeparator, separators.list.size() == 1 ? separators.list[0] : ',');
  LocaleSeparators semicolon;
  semicolon.list = ";";
  EXPECT_EQ(SpreadsheetCsvForm(semicolon).fieldSeparator, ';');
  semicolon.list = ";;";
  EXPECT_EQ(SpreadsheetCsvForm(semicolon).fieldSeparator, ',');
  for (int id : {kSpecialFolderDesktop, kSpecialFolderDocuments, kSpecialFolderProfile}) {
    const std::string folder = GetSpecialFolderPath(id);
    ASSERT_FALSE(folder.empty()) << id;
    const DWORD attributes = GetFileAttributesW(SystemPath(folder).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << folder;
  }
  EXPECT_TRUE(GetSpecialFolderPath(1234).empty());
  const std::vector<std::string> drives = ListVolumes();
  EXPECT_NE(std::find(drives.begin(), drives.end(), "C:\\"), drives.end());
}

TEST(Win32ServicesTest, CommandLinesSplitBackIntoTheirArguments) {
  const std::vector<std::wstring> cases[] = {
      {L"prog.exe", L"plain"},
      {L"C:\\Program Files\\x.exe", L"with blank", L""},
      {L"p", L"quote\"inside", L"trailing\\", L"both \\\" mixed\\\\", L"\\\\server\\share"},
      {L"p", L"caf\u00E9 \u65E5\u672C"},
  };
  for (const std::vector<std::wstring>& arguments : cases) {
    const std::wstring line = JoinCommandLine(arguments);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::wstring> back(split, split + count);
    LocalFree(split);
    EXPECT_TRUE(back == arguments) << Utf8FromWide(line);
  }
}

TEST(Win32ServicesTest, ProgramArgumentsAreReadAsTheUserMeantThem) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
  };
  const Case cases[] = {
      // The runtime's reading where it leaves no quote inside a word.
      {L"quarn-find.exe -n C:\\ \"*.txt\"", {L"-n", L"C:\\", L"*.txt"}},
      {L"\"C:\\Program Files\\q.exe\" \"a b\" \"\"", {L"a b", L""}},
      {L"q.exe \"C:\\dir\\\\\" x", {L"C:\\dir\\", L"x"}},
      {L"q.exe", {}},
      // A quoted folder that ends in a backslash, as cmd and PowerShell users write it.
      {L"quarn-find.exe -n \"C:\\\" \"*.txt\"", {L"-n", L"C:\\", L"*.txt"}},
      {L"q.exe \"C:\\My Files\\\" --hidden", {L"C:\\My Files\\", L"--hidden"}},
      {L"\"C:\\q dir\\q.exe\" \"D:\\\"\t\"\"", {L"D:\\", L""}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SplitProgramArguments(c.line) == c.arguments) << Utf8FromWide(c.line);
  }
}

TEST(Win32ServicesTest, TheShellsOwnFailuresAreToldWithTheirReason) {
  EXPECT_EQ(ShellFailureReason(SE_ERR_NOASSOC), "no application is set up to open it");
  EXPECT_EQ(ShellFailureReason(SE_ERR_FNF), "the file does not exist");
  EXPECT_EQ(ShellFailureReason(SE_ERR_ACCESSDENIED), "access is denied");
  EXPECT_EQ(ShellFailureReason(0), "the system is out of memory or resources");
  EXPECT_EQ(ShellFailureReason(13), "the shell failed (error 13)");
  // A file that is not there: the shell refuses at once and starts nothing.
  TempFolder temp;
  Win32Launcher launcher;
  std::vector<std::string> told;
  launcher.SetFailureHandler([&told](const std::string& target, const std::string& reason) {
    told.push_back(target + ": " + reason);
  });
  const std::string missing = temp / "missing.txt";
  launcher.OpenFile(missing);
  EXPECT_EQ(told, (std::vector<std::string>{missing + ": the file does not exist"}));
}

TEST(Win32ServicesTest, LaunchPaths) {
  EXPECT_EQ(AbsoluteLaunchPath("C:\\d\\f", "D:\\w"), "C:\\d\\f");
  EXPECT_EQ(AbsoluteLaunchPath("\\\\srv\\share\\f", "D:\\w"), "\\\\srv\\share\\f");
  EXPECT_EQ(AbsoluteLaunchPath("sub\\f", "D:\\w"), "D:\\w\\sub\\f");
  EXPECT_EQ(AbsoluteLaunchPath("-f", "D:\\"), "D:\\-f");
  EXPECT_EQ(FileUri("C:\\My Files\\caf\xC3\xA9.txt"), "file:///C:/My%20Files/caf%C3%A9.txt");
  EXPECT_EQ(FileUri("\\\\srv\\share\\a#b"), "file://srv/share/a%23b");
  EXPECT_EQ(ContainingFolder("C:\\d\\f.txt"), "C:\\d\\");
  EXPECT_EQ(ContainingFolder("C:\\f.txt"), "C:\\");
}

}  // namespace
}  // namespace quarn
