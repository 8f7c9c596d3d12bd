// The buttons that fill the base folder and the mask list.
#include "main_window_fixture.h"

namespace quarn {
namespace {

// Table-driven: each case fills both boxes, clicks its buttons in order and compares the whole
// mask text. The rows fix the joining rule: the old text loses its outer blanks, then one space
// and the group follow, so "  *.pdf;  " becomes "*.pdf; *.jpg; ...". Text of blanks only counts as
// empty and leaves no leading space, inner blanks as in "a  b" stay, and a group added twice
// appears twice.
TEST_F(MainWindowTest, MaskGroupButtonsAppendTheirGroupsToTheMaskList) {
  struct Case {
    const char* before;
    std::vector<const char*> buttons;
    const char* after;
  };
  const Case cases[] = {
      {"  *.pdf;  ", {"BitBtn3"}, "*.pdf; *.jpg; *.bmp; *.png; *.gif; *.tif; *.jpeg;"},
      {"", {"BitBtn4"}, "*.avi; *.mpg; *.mpeg; *.mkv; *.mov; *.wmv; *.mp4; *.mxf; *.3gp;"},
      {"   ", {"BitBtn16"}, "*.mp3; *.wma; *.wav; *.aac; *.ogg; *.ra;"},
      {"\t\n", {"BitBtn5"}, "*.doc; *.docx;"},
      {"", {"BitBtn6", "BitBtn6"}, "*.xls; *.xlsx; *.xls; *.xlsx;"},
      {"", {"BitBtn7"}, "*.zip; *.rar; *.7z; *.arj; *.lzh; *.cab;"},
      {"", {"BitBtn14", "BitBtn8"}, "*. *.pdf;"},
      {"a  b", {"BitBtn9"}, "a  b *.txt;"},
      {"", {"BitBtn10"}, "*.exe;"},
  };
  TForm1& form = Open();
  for (const Case& c : cases) {
    form.Edit1->setText(QString::fromUtf8(c.before));
    // Refilled for each case, so the check after the clicks shows that a mask button leaves the
    // folder alone.
    form.DirectoryEdit1->SetText(QStringLiteral("/keep"));
    for (const char* name : c.buttons) Control<QPushButton>(name)->click();
    EXPECT_EQ(form.Edit1->text().toStdString(), c.after) << c.buttons.front();
    EXPECT_EQ(form.DirectoryEdit1->Text(), "/keep");
  }
}

// Mode 1 appends to the mask list by the same joining rule as the buttons, and mode 2 replaces the
// folder text outright, old blanks included. Other values must change neither box.
TEST_F(MainWindowTest, ApplyInputTextAppendsMasksReplacesTheFolderAndIgnoresOtherModes) {
  TForm1& form = Open();
  form.Edit1->setText(QStringLiteral("*.a"));
  form.DirectoryEdit1->SetText(QStringLiteral("  /old  "));
  ApplyInputText(2, QStringLiteral("/new"));
  EXPECT_EQ(form.DirectoryEdit1->Text(), "/new");
  for (int mode : {0, 3, -1}) ApplyInputText(mode, QStringLiteral("x"));
  EXPECT_EQ(form.Edit1->text(), "*.a");
  EXPECT_EQ(form.DirectoryEdit1->Text(), "/new");
  // Characters inside the text stay as they are, non-ASCII ones included.
  ApplyInputText(1, QStringLiteral("*.\u00e9t\u00e9;"));
  EXPECT_EQ(form.Edit1->text(), QStringLiteral("*.a *.\u00e9t\u00e9;"));
}

// QLineEdit cuts text at 32767 characters by default, so 40001 fails unless both boxes raise that
// limit.
TEST_F(MainWindowTest, InputFieldsHaveNoLengthLimit) {
  TForm1& form = Open();
  const QString longText(40001, QLatin1Char('a'));
  form.Edit1->setText(longText);
  form.DirectoryEdit1->SetText(longText);
  EXPECT_EQ(form.Edit1->text().size(), longText.size());
  EXPECT_EQ(form.DirectoryEdit1->Text().size(), longText.size());
}

TEST_F(MainWindowTest, ClearButtonsEmptyOnlyTheirOwnField) {
  TForm1& form = Open();
  form.Edit1->setText(QStringLiteral("*.txt"));
  form.DirectoryEdit1->SetText(QStringLiteral("/data"));
  form.Button2->click();
  EXPECT_EQ(form.DirectoryEdit1->Text(), "");
  EXPECT_EQ(form.Edit1->text(), "*.txt");
  // The first click emptied this box; it needs text again to show that the second button spares
  // it.
  form.DirectoryEdit1->SetText(QStringLiteral("/data"));
  form.Button18->click();
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_EQ(form.DirectoryEdit1->Text(), "/data");
}

TEST_F(MainWindowTest, SpecialFolderButtonsReplaceTheBaseFolder) {
  // The documents folder named by the user's XDG settings; the desktop keeps its default.
  MakeFile("home/.config/user-dirs.dirs",
           "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  TForm1& form = Open();
  EXPECT_EQ(form.DirectoryEdit1->Text().toStdString(), (home_ / "Papers").string());
  struct Case {
    const char* button;
    std::filesystem::path folder;
  };
  for (const Case& c : {Case{"BitBtn11", home_ / "Desktop"}, Case{"BitBtn13", home_},
                        Case{"BitBtn12", home_ / "Papers"}}) {
    form.DirectoryEdit1->SetText(QStringLiteral("/somewhere/else"));
    Control<QPushButton>(c.button)->click();
    EXPECT_EQ(form.DirectoryEdit1->Text().toStdString(), c.folder.string()) << c.button;
    EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.button;
  }

  // Without a home folder there is no special folder: the button empties the field.
  qunsetenv("HOME");
  form.BitBtn12->click();
  EXPECT_EQ(form.DirectoryEdit1->Text(), "");
}

TEST_F(MainWindowTest, VolumeButtonsFollowDrivesLabelAndSetTheBaseFolder) {
  volumes_ = {"/", "/media/usb", "/mnt/data disk"};
  TForm1& form = Open();
  ASSERT_EQ(DriveButtons.size(), 3u);
  EXPECT_EQ(CountLogicalDrives(), 3);
  // Expected x of the first button, which depends on the label's width: a label 40 wide gives 280
  // + 40 + 1 = 321. Each later button starts one pixel after the one before, so a first width of
  // 39 puts the second at 361.
  int left = 216 + 63 + 1 + form.Label10->width() + 1;
  for (std::size_t k = 0; k < DriveButtons.size(); ++k) {
    QPushButton* button = DriveButtons[k];
    EXPECT_EQ(button->text().toStdString(), volumes_[k]);
    EXPECT_EQ(button->geometry().topLeft(), QPoint(left, 32));
    EXPECT_EQ(button->height(), 22);
    EXPECT_GE(button->width(), 39);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 6);
    EXPECT_TRUE(button->isVisible());
    left += button->width() + 1;
    button->click();
    EXPECT_EQ(form.DirectoryEdit1->Text().toStdString(), volumes_[k]);
  }
  // "/" is narrow enough for the minimum width to apply.
  EXPECT_EQ(DriveButtons[0]->width(), 39);
}

TEST_F(MainWindowTest, VolumeRowShowsEveryButtonThatFitsInTheWindowNeverWrapped) {
  // Short captions: every button has the design width 39, so eleven fit at the design size
  // (317 + 40 * 10 + 39 = 756, the next would end at 796, past 783 - 7).
  volumes_ = {"/"};
  for (int i = 0; i < 19; ++i) volumes_.push_back("/m" + std::to_string(i));
  TForm1& form = Open();
  ASSERT_EQ(DriveButtons.size(), volumes_.size());
  // The buttons shown are the first ones, up to the last whose right edge keeps the window's
  // right margin of 7; none wraps to another row.
  const auto expectRowFits = [&](int windowWidth, std::size_t shown) {
    form.resize(windowWidth, 536);
    ASSERT_EQ(form.width(), windowWidth);
    for (std::size_t k = 0; k < DriveButtons.size(); ++k) {
      const QPushButton* button = DriveButtons[k];
      EXPECT_EQ(button->y(), 32) << k;
      EXPECT_EQ(button->isVisible(), k < shown) << "button " << k << " at width " << windowWidth;
      if (k < shown) {
        EXPECT_LE(button->x() + button->width(), windowWidth - 7) << k;
      } else if (k == shown) {
        EXPECT_GT(button->x() + button->width(), windowWidth - 7) << k;
      }
    }
  };
  for (const QPushButton* button : DriveButtons) ASSERT_EQ(button->width(), 39);
  expectRowFits(783, 11);
  EXPECT_TRUE(DriveButtons[7]->isVisible()) << "the eighth button fits in the design width";
  expectRowFits(1100, 19);
  expectRowFits(1200, 20);
  // Narrowed again, the buttons past the window's edge go again.
  expectRowFits(783, 11);
  // The row does not decide the window's least width: that stays the design's.
  EXPECT_EQ(form.minimumWidth(), 783);
}

}  // namespace
}  // namespace quarn
