// The window on Windows: the system's "\" in the base folder box and in the table, the logical
// drives as volume buttons, the known folders behind the folder buttons, and a search of names
// in several scripts.
#include <QPushButton>
#include <algorithm>
#include <set>

#include "app/directory_edit.h"
#include "main_window_fixture.h"
#include "shell/typed_folder.h"
#include "shell/user_folders.h"
#include "shell/volumes.h"

namespace quarn {
namespace {

TEST_F(MainWindowTest, StartFoldersShowTheSystemSeparator) {
  const struct {
    const char* argument;
    const char* shown;
  } cases[] = {
      {"C:/Users/x/../y", "C:\\Users\\y"},
      {"C:\\Data\\sub\\", "C:\\Data\\sub"},
      {"file:///C:/Data/caf%C3%A9", "C:\\Data\\caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TForm1::StartFolderFromArguments({"quarn.exe", QString::fromUtf8(c.argument)}),
              QString::fromUtf8(c.shown))
        << c.argument;
  }
}

TEST_F(MainWindowTest, DriveButtonsAreTheLogicalDrivesAndFolderButtonsTheKnownFolders) {
  volumes_ = ListVolumes();
  ASSERT_FALSE(volumes_.empty());
  TForm1& form = Open();
  auto* first = Control<QPushButton>("DriveButton0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text().remove(QLatin1Char('&')), QString::fromStdString(volumes_.front()));
  first->click();
  EXPECT_EQ(form.DirectoryEdit1->Text().toStdString(), volumes_.front());

  const struct {
    const char* button;
    int folder;
  } buttons[] = {{"BitBtn11", kSpecialFolderDesktop},
                 {"BitBtn12", kSpecialFolderDocuments},
                 {"BitBtn13", kSpecialFolderProfile}};
  for (const auto& b : buttons) {
    Control<QPushButton>(b.button)->click();
    const QString shown = form.DirectoryEdit1->Text();
    EXPECT_EQ(shown.toStdString(), GetSpecialFolderPath(b.folder)) << b.button;
    EXPECT_FALSE(shown.contains(QLatin1Char('/'))) << b.button;
  }
}

TEST_F(MainWindowTest, SearchListsNamesInEveryScriptUnderTheirWindowsFolders) {
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";  // Привет
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";              // 日本語
  const std::string accented = "caf\xC3\xA9.txt";                                       // café
  const std::string folder = "na\xC3\xAFve";                                            // naïve
  temp_.Folder(folder);
  temp_.File(cyrillic, "12345");
  temp_.File(japanese);
  temp_.File(folder + "\\" + accented, "abc");
  temp_.File("skipped.doc");
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString(temp_.Path()));
  form.Edit1->setText(QStringLiteral("*.txt"));
  StartSearch(form);

  std::set<std::pair<std::string, std::string>> rows;
  for (int row = 1; row <= form.StringGrid1->model()->rowCount(); ++row) {
    rows.emplace(Cell(1, row).toStdString(), Cell(2, row).toStdString());
  }
  const std::string base = temp_.Path() + "\\";
  const std::set<std::pair<std::string, std::string>> expected = {
      {cyrillic, base}, {japanese, base}, {accented, base + folder + "\\"}};
  EXPECT_EQ(rows, expected);
}

// The base folder as Windows users write it: pasted in quotes, with "/", or a drive alone.
TEST_F(MainWindowTest, TypedBaseFoldersAreReadAsWindowsUsersMeanThem) {
  temp_.Folder("sub");
  temp_.File("sub\\a.txt");
  std::string slashed = temp_.Path();
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  TForm1& form = Open();
  form.Edit1->setText(QStringLiteral("a.txt"));
  for (const std::string& typed : {"\"" + temp_.Path() + "\"", slashed, slashed + "/"}) {
    SCOPED_TRACE(typed);
    form.DirectoryEdit1->SetText(QString::fromStdString(typed));
    StartSearch(form);
    ASSERT_EQ(form.StringGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Cell(2, 1).toStdString(), temp_.Path() + "\\sub\\");
  }
  EXPECT_EQ(TypedBaseFolder("C:"), "C:\\");
  EXPECT_EQ(TypedBaseFolder("z:"), "z:\\");
  EXPECT_EQ(TypedBaseFolder("\"C:\\My Files\""), "C:\\My Files");
  EXPECT_EQ(TypedBaseFolder("C:/a/b/"), "C:\\a\\b\\");
  EXPECT_EQ(TypedBaseFolder("1:"), "1:");
  EXPECT_EQ(TypedBaseFolder("\""), "\"");
}

}  // namespace
}  // namespace quarn
