// The XDG user directories behind the Desktop, Documents and home buttons.
#include "shell/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/temp_folder.h"

namespace quarn {
namespace {

TEST(SpecialFolderPathTest, ReadsUserDirsAndFallsBackToTheDefaults) {
  struct Case {
    const char* userDirs;
    int id;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      // Defaults when the file is silent or missing.
      {"", kSpecialFolderDesktop, "/home/ann", "/home/ann/Desktop"},
      {"", kSpecialFolderDocuments, "/home/ann", "/home/ann/Documents"},
      {"", kSpecialFolderProfile, "/home/ann", "/home/ann"},
      {"", kSpecialFolderProfile, "/home/ann/", "/home/ann/"},
      // $HOME-relative and absolute values; comments, blanks and other keys are skipped.
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", kSpecialFolderDesktop, "/home/ann",
       "/home/ann/Schreibtisch"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\nXDG_DESKTOP_DIR=\"$HOME/D\"", kSpecialFolderDocuments,
       "/home/ann", "/srv/docs"},
      {"  XDG_DOCUMENTS_DIR = \"$HOME/My \\\"Docs\\\"\"  \r\n", kSpecialFolderDocuments,
       "/home/ann", "/home/ann/My \"Docs\""},
      // A desktop set to home itself (how users switch the desktop folder off).
      {"XDG_DESKTOP_DIR=\"$HOME/\"", kSpecialFolderDesktop, "/home/ann", "/home/ann"},
      // Values that are not usable leave the default in place; the last usable line wins.
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"", kSpecialFolderDocuments, "/home/ann",
       "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"", kSpecialFolderDocuments, "/home/ann",
       "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/open", kSpecialFolderDocuments, "/home/ann",
       "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"", kSpecialFolderDocuments, "/home/ann",
       "/b"},
      // No home, a relative home or an unknown folder number: no folder at all.
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"", kSpecialFolderDocuments, "", ""},
      {"", kSpecialFolderProfile, "home/ann", ""},
      {"", 7, "/home/ann", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SpecialFolderPath(c.id, c.home, c.userDirs), c.expected)
        << c.userDirs << " / " << c.id << " / " << c.home;
  }
}

TEST(GetSpecialFolderPathTest, CreatesAMissingFolderAndNeedsAHome) {
  const TempFolder temp;
  const std::filesystem::path home = temp.Path();
  const char* savedHome = std::getenv("HOME");
  const std::string saved = savedHome ? savedHome : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

  EXPECT_EQ(GetSpecialFolderPath(kSpecialFolderDocuments), (home / "Documents").string());
  EXPECT_TRUE(std::filesystem::is_directory(home / "Documents"));
  // A file where the folder should be is no folder.
  std::filesystem::create_directories(home / "config");
  temp.File("Desktop");
  EXPECT_EQ(GetSpecialFolderPath(kSpecialFolderDesktop), "");
  unsetenv("HOME");
  EXPECT_EQ(GetSpecialFolderPath(kSpecialFolderProfile), "");

  unsetenv("XDG_CONFIG_HOME");
  if (savedHome) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace quarn
