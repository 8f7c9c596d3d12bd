// Return and keypad Enter in the inputs and on buttons, the smallest window, and the base
// folder given on the command line.
#include <QDir>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>

#include "main_window_fixture.h"

namespace quarn {
namespace {

class KeyboardTest : public MainWindowTest {
 protected:
  // Sends a press and a release of `key` to `target`, as a keyboard would.
  static void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {},
                       bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &release);
  }

  // Counts the clicked signals of `button` from now on.
  static std::shared_ptr<int> CountClicks(QPushButton* button) {
    auto count = std::make_shared<int>(0);
    QObject::connect(button, &QPushButton::clicked, button, [count] { ++*count; });
    return count;
  }
};

TEST_F(KeyboardTest, EnterInTheMaskOrFolderBoxStartsTheSearch) {
  MakeFile("tree/a.txt");
  MakeFile("tree/b.jpg");
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString((root_ / "tree").string()));
  form.Edit1->setText(QStringLiteral("*.txt"));
  const auto starts = CountClicks(form.BitBtn1);

  PressKey(form.Edit1, Qt::Key_Return);
  WaitForSearch(form);
  EXPECT_EQ(*starts, 1);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(1, 1), "a.txt");

  form.Edit1->setText(QStringLiteral("*.jpg"));
  PressKey(form.DirectoryEdit1->Edit(), Qt::Key_Enter, Qt::KeypadModifier);
  WaitForSearch(form);
  EXPECT_EQ(*starts, 2);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(1, 1), "b.jpg");

  // A held key starts one search, not one per repeat.
  PressKey(form.Edit1, Qt::Key_Return);
  PressKey(form.Edit1, Qt::Key_Return, {}, true);
  PressKey(form.Edit1, Qt::Key_Return, {}, true);
  WaitForSearch(form);
  EXPECT_EQ(*starts, 3);

  // Other keys still edit the box.
  PressKey(form.Edit1, Qt::Key_Backspace);
  EXPECT_EQ(form.Edit1->text(), "*.jp");
  EXPECT_EQ(*starts, 3);
}

// The focus starts in the "Files:" box: a mask typed at once lands there and Enter searches
// (it does not press "Close", the first place of the tab order).
TEST_F(KeyboardTest, AMaskTypedAtStartAndEnterRunASearch) {
  MakeFile("tree/a.jpg");
  MakeFile("tree/b.txt");
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString((root_ / "tree").string()));
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form.Edit1);
  QTest::keyClicks(QApplication::focusWidget(), "*.jpg");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  WaitForSearch(form);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.Edit1->text(), "*.jpg");
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(1, 1), "a.jpg");
}

// The folder picker's button is reached by Tab after the folder box, and Space or Return on it
// opens the picker, whose folder becomes the base folder.
TEST_F(KeyboardTest, TheFolderPickerIsReachedByTabAndOpensFromTheKeyboard) {
  TForm1& form = Open();
  QToolButton* browse = form.DirectoryEdit1->BrowseButton();
  EXPECT_EQ(form.DirectoryEdit1->Edit()->nextInFocusChain(), browse);
  EXPECT_EQ(browse->nextInFocusChain(), form.StringGrid1);
  EXPECT_TRUE(browse->focusPolicy() & Qt::TabFocus);
  const auto savedPicker = DirectoryEdit::PickFolder;
  QStringList starts;
  DirectoryEdit::PickFolder = [&](QWidget*, const QString& start) {
    starts.push_back(start);
    return QStringLiteral("/picked/%1").arg(starts.size());
  };
  form.DirectoryEdit1->SetText(QStringLiteral("/start"));
  PressKey(browse, Qt::Key_Space);
  EXPECT_EQ(form.DirectoryEdit1->Text(), "/picked/1");
  PressKey(browse, Qt::Key_Return);
  EXPECT_EQ(form.DirectoryEdit1->Text(), "/picked/2");
  DirectoryEdit::PickFolder = savedPicker;
  EXPECT_EQ(starts, (QStringList{"/start", "/picked/1"}));
}

TEST_F(KeyboardTest, EnterOnAFocusedButtonPressesItOnce) {
  TForm1& form = Open();
  const auto masks = CountClicks(form.BitBtn3);
  PressKey(form.BitBtn3, Qt::Key_Return);
  EXPECT_EQ(*masks, 1);
  EXPECT_FALSE(form.Edit1->text().isEmpty());

  const auto clears = CountClicks(form.Button18);
  PressKey(form.Button18, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(*clears, 1);
  EXPECT_EQ(form.Edit1->text(), "");

  // Space, Qt's own key for a button, still presses it once.
  PressKey(form.BitBtn3, Qt::Key_Space);
  EXPECT_EQ(*masks, 2);

  // The volume buttons, made while the window is created, take Enter too.
  ASSERT_FALSE(DriveButtons.empty());
  PressKey(DriveButtons.back(), Qt::Key_Return);
  EXPECT_EQ(form.DirectoryEdit1->Text(), QString::fromStdString(volumes_.back()));
}

TEST_F(KeyboardTest, SmallestWindowKeepsTheTopRowsWholeAndTheGridAboveTheButtons) {
  TForm1& form = Open();
  const QSize least = form.minimumSize();
  // The window opens at its design size, which is at least the smallest one.
  EXPECT_LE(least.width(), 783);
  EXPECT_LE(least.height(), 536);

  form.resize(560, 380);
  EXPECT_EQ(form.width(), least.width());
  form.resize(1, 1);
  EXPECT_EQ(form.size(), least);
  for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isHidden() || control->geometry().bottom() >= form.StringGrid1->y()) continue;
    EXPECT_LE(control->geometry().right(), form.width() - 1) << control->objectName().toStdString();
  }
  // The controls cut at 560 x 380 before there was a smallest size.
  for (QWidget* control :
       {static_cast<QWidget*>(form.BitBtn1), static_cast<QWidget*>(form.Button2),
        static_cast<QWidget*>(form.Button18), static_cast<QWidget*>(form.CheckBox1)}) {
    EXPECT_LE(control->geometry().right(), form.width() - 1) << control->objectName().toStdString();
  }

  // The grid shows a few rows even with its horizontal scroll bar, and ends above the
  // bottom row of buttons, which stay within the window.
  form.StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QApplication::processEvents();
  EXPECT_GE(form.StringGrid1->viewport()->height(), 3 * 18);
  const int gridBottom = form.StringGrid1->geometry().bottom();
  for (QPushButton* button : {form.Button3, form.BitBtn15, form.Button1}) {
    EXPECT_GT(button->y(), gridBottom) << button->objectName().toStdString();
    EXPECT_LE(button->geometry().bottom(), form.height() - 1) << button->objectName().toStdString();
  }
  EXPECT_GT(form.Button1->x(), form.BitBtn15->geometry().right());
}

TEST_F(KeyboardTest, StartFolderComesFromTheFirstArgument) {
  // No argument, or an empty one: no start folder.
  EXPECT_EQ(TForm1::StartFolderFromArguments({}), "");
  EXPECT_EQ(TForm1::StartFolderFromArguments({QStringLiteral("quarn")}), "");
  EXPECT_EQ(TForm1::StartFolderFromArguments({QStringLiteral("quarn"), QString()}), "");
  // A path as given; the first argument counts.
  EXPECT_EQ(TForm1::StartFolderFromArguments(
                {QStringLiteral("quarn"), QStringLiteral("/srv/a b"), QStringLiteral("/tmp")}),
            "/srv/a b");
  EXPECT_EQ(TForm1::StartFolderFromArguments({QStringLiteral("quarn"), QStringLiteral("/")}), "/");
  // A relative path is taken from the current directory.
  EXPECT_EQ(TForm1::StartFolderFromArguments({QStringLiteral("quarn"), QStringLiteral("docs/x")}),
            QDir::currentPath() + QStringLiteral("/docs/x"));
  EXPECT_EQ(TForm1::StartFolderFromArguments({QStringLiteral("quarn"), QStringLiteral(".")}),
            QDir::currentPath());
  // A local file URI names its folder, escapes decoded; another kind of URI names none.
  EXPECT_EQ(TForm1::StartFolderFromArguments(
                {QStringLiteral("quarn"), QStringLiteral("file:///srv/a%20b/%C3%A9")}),
            QString::fromUtf8("/srv/a b/\u00e9"));
  EXPECT_EQ(TForm1::StartFolderFromArguments(
                {QStringLiteral("quarn"), QStringLiteral("file://localhost/srv/x")}),
            "/srv/x");
  EXPECT_EQ(TForm1::StartFolderFromArguments(
                {QStringLiteral("quarn"), QStringLiteral("file://server/srv/x")}),
            "");
  EXPECT_EQ(TForm1::StartFolderFromArguments(
                {QStringLiteral("quarn"), QStringLiteral("https://example.org/x")}),
            QDir::currentPath() + QStringLiteral("/https:/example.org/x"));
}

TEST_F(KeyboardTest, StartArgumentsSetTheBaseFolder) {
  TForm1& form = Open();
  const QString documents = form.DirectoryEdit1->Text();
  ASSERT_FALSE(documents.isEmpty());

  form.ApplyStartArguments({QStringLiteral("quarn")});
  EXPECT_EQ(form.DirectoryEdit1->Text(), documents);

  const QString folder = QString::fromStdString((root_ / "pictures").string());
  form.ApplyStartArguments({QStringLiteral("quarn"), folder});
  EXPECT_EQ(form.DirectoryEdit1->Text(), folder);
}

}  // namespace
}  // namespace quarn
