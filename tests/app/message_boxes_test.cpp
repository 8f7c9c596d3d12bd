// The Qt message boxes themselves (not the recorder the window tests use): Escape in the
// standard error box, and a long message wrapped to fit the screen.
#include "app/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "main_window_fixture.h"
#include "results/result_filter.h"

namespace quarn {
namespace {

TEST(QtMessageBoxesTest, EscapeInTheStandardErrorBoxMeansOk) {
  SetMessageBoxes(nullptr);
  bool answered = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    answered = true;
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_TRUE(Messages().ShowStandardError(QStringLiteral("Broken.")));
  EXPECT_TRUE(answered);
}

// Checks the modal box the next call shows, once it is up: within the screen's width, every
// line of its text within its label, then `check`; then closes it. Sets `checked`.
void WhenTheBoxShows(bool& checked, std::function<void(QMessageBox&, const QLabel&)> check) {
  QTimer::singleShot(0, [&checked, check = std::move(check)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    checked = true;
    EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
      EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << line.size();
    }
    check(*box, *label);
    box->accept();
  });
}

TEST(QtMessageBoxesTest, LongMessageIsWrappedWholeInsideTheScreen) {
  SetMessageBoxes(nullptr);
  const QString value = QString(300, QLatin1Char('7')) + QStringLiteral("x") + QString(60, '9');
  const QString short_ = QStringLiteral("Short text.");
  for (const QString& text :
       {QString::fromStdString(InvalidFloatMessage(value.toStdString())), short_}) {
    bool checked = false;
    WhenTheBoxShows(checked, [&](QMessageBox&, const QLabel& label) {
      // Every character is there, in order; only line breaks were added.
      QString shown = label.text();
      EXPECT_EQ(shown.remove(QLatin1Char('\n')), text);
      const QStringList lines = label.text().split(QLatin1Char('\n'));
      EXPECT_EQ(lines.size() > 1, text != short_);
      EXPECT_GE(label.height(), label.fontMetrics().lineSpacing() * lines.size());
    });
    Messages().ShowMessage(text);
    EXPECT_TRUE(checked);
  }
}

TEST(QtMessageBoxesTest, AHugeMessageIsCutWithAnEllipsisAndEveryBoxFitsTheScreen) {
  SetMessageBoxes(nullptr);
  const QString broken = QStringLiteral("[") + QString(64000, QLatin1Char('a'));
  const QString manyLines = QStringLiteral("x\n").repeated(5000);
  const struct {
    QString text;
    bool standardError;
  } kCases[] = {{QStringLiteral("The char set in mask \"%1\" is not valid!").arg(broken), true},
                {QStringLiteral("Value ") + QString(32767, QLatin1Char('7')), false},
                {manyLines, false}};
  for (const auto& c : kCases) {
    bool checked = false;
    WhenTheBoxShows(checked, [&](QMessageBox& box, const QLabel& label) {
      EXPECT_LE(box.frameGeometry().height(), box.screen()->availableGeometry().height());
      EXPECT_TRUE(label.text().contains(QStringLiteral("\u2026")));
      // The box's own closing lines stay whole.
      if (c.standardError) {
        EXPECT_TRUE(label.text().endsWith(QStringLiteral("Press Cancel to kill the program.")));
      }
    });
    if (c.standardError) {
      Messages().ShowStandardError(StandardErrorText(c.text));
    } else {
      Messages().ShowMessage(c.text);
    }
    EXPECT_TRUE(checked);
  }
}

// Notices and message boxes carry the product's name as their title once the main window exists.
TEST_F(MainWindowTest, MessageBoxesAreTitledWithTheProductsName) {
  Open();
  SetMessageBoxes(nullptr);
  Messages().ShowNotice(QStringLiteral("Cannot open /x: the file does not exist"));
  QMessageBox* notice = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) notice = box;
  }
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->windowTitle(), "Korvex: Quarn file search");
  notice->close();
  bool checked = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    checked = true;
    EXPECT_EQ(box->windowTitle(), "Korvex: Quarn file search");
    QTest::keyClick(box, Qt::Key_Escape);
  });
  Messages().ShowMessage(QStringLiteral("Short text."));
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace quarn
