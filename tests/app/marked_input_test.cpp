// The main window's text boxes show a NUL or a right-to-left override as a visible mark while
// their text, which the search reads, keeps the real characters.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

#include "app/visible_text.h"
#include "main_window_fixture.h"
#include "results/result_columns.h"

namespace quarn {
namespace {

// `edit` painted beside a plain line edit of the same place holding `shown`.
void ExpectPaintedAs(QLineEdit* edit, const QString& shown) {
  QLineEdit reference(edit->parentWidget());
  reference.setGeometry(edit->geometry());
  reference.setFont(edit->font());
  reference.setText(shown);
  reference.setCursorPosition(0);
  reference.show();
  edit->setCursorPosition(0);
  EXPECT_EQ(edit->grab().toImage(), reference.grab().toImage()) << shown.toStdString();
}

TEST_F(MainWindowTest, TheInputBoxesShowInvisibleCharactersAsMarks) {
  TForm1& form = Open();
  form.BitBtn1->setFocus();  // no cursor in the boxes painted
  const QString kTexts[] = {
      QStringLiteral("\u202Ertl.txt"),                           // right-to-left override
      QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt"),  // a NUL
      QStringLiteral("*.txt plain"),                             // shown as it stands
  };
  for (QLineEdit* edit : {form.Edit1, form.DirectoryEdit1->Edit()}) {
    for (const QString& text : kTexts) {
      edit->setText(text);
      ExpectPaintedAs(edit, WithVisibleMarks(text));
      EXPECT_EQ(edit->text(), text);
    }
  }
}

TEST_F(MainWindowTest, AMarkedBoxIsEditedSelectedAndSearchedWithItsRealCharacters) {
  TForm1& form = Open();
  const QString name = QStringLiteral("\u202Ertl.txt");
  MakeFile(std::filesystem::path("tree") / std::filesystem::path(name.toStdU16String()));
  MakeFile("tree/other.txt");
  form.DirectoryEdit1->SetText(QString::fromStdString((root_ / "tree").string()));
  QLineEdit* edit = form.Edit1;
  edit->setText(QStringLiteral("\u202E*"));
  edit->setFocus();

  // A click just right of the mark puts the cursor after the override, a shift-click at the
  // end selects the rest, and typing replaces what is selected.
  QLineEdit reference(edit->parentWidget());
  reference.setGeometry(edit->geometry());
  reference.setText(WithVisibleMarks(edit->text()));
  reference.setCursorPosition(8);  // after "<U+202E>"
  const int afterMark = reference.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(afterMark + 1, edit->height() / 2));
  EXPECT_EQ(edit->cursorPosition(), 1);
  QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier,
                    QPoint(edit->width() - 5, edit->height() / 2));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("*"));
  QTest::keyClicks(edit, QStringLiteral("rtl*"));
  EXPECT_EQ(edit->text(), QStringLiteral("\u202Ertl*"));
  // A text dropped just right of the mark lands after the override.
  QMimeData dropped;
  dropped.setText(QStringLiteral("x"));
  const QPoint dropAt(afterMark + 1, edit->height() / 2);
  QDragEnterEvent enter(dropAt, Qt::CopyAction, &dropped, Qt::LeftButton, {});
  QApplication::sendEvent(edit, &enter);
  QDragMoveEvent move(dropAt, Qt::CopyAction, &dropped, Qt::LeftButton, {});
  QApplication::sendEvent(edit, &move);
  EXPECT_EQ(edit->cursorPosition(), 1);
  QDropEvent drop(dropAt, Qt::CopyAction, &dropped, Qt::LeftButton, {});
  QApplication::sendEvent(edit, &drop);
  EXPECT_EQ(edit->text(), QStringLiteral("\u202Exrtl*"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  edit->selectAll();
  edit->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\u202Ertl*"));

  StartSearch(form);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(kColFile, 1), WithVisibleMarks(name));
}

}  // namespace
}  // namespace quarn
