// The About and licence windows: texts on every show, links, hiding, the read-only licence.
#include "app/about.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "app/fLicence.h"
#include "app/secondary_window.h"
#include "main_window_fixture.h"
#include "recording_launcher.h"

namespace quarn {
namespace {

class AboutTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Open();
    about_ = std::make_unique<TForm2>(Form1->ProductInfo);
    licence_ = std::make_unique<TForm3>(Form1->ProductInfo);
  }

  void TearDown() override {
    licence_.reset();
    about_.reset();
    MainWindowTest::TearDown();
  }

  static void Send(QWidget* target, QEvent::Type type, QPointF at = QPointF(2, 2)) {
    if (type == QEvent::Enter) {
      QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
      QApplication::sendEvent(target, &event);
    } else if (type == QEvent::Leave) {
      QEvent event(QEvent::Leave);
      QApplication::sendEvent(target, &event);
    } else {
      QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(target, &event);
    }
  }

  static void Click(QWidget* target) {
    Send(target, QEvent::MouseButtonPress);
    Send(target, QEvent::MouseButtonRelease);
  }

  // The window's size is fixed and its background is the secondary windows' colour.
  static void ExpectFixedWindow(QWidget* window, QSize size) {
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(250, 250, 240));
  }

  ScopedRecordingLauncher launcher_;
  std::unique_ptr<TForm2> about_;
  std::unique_ptr<TForm3> licence_;
};

TEST_F(AboutTest, AboutWindowIsBuiltAsDesignedAndHidden) {
  TForm2& about = *about_;
  EXPECT_EQ(Form2, &about);
  EXPECT_TRUE(about.isHidden());
  EXPECT_EQ(about.windowTitle(), "About");
  ExpectFixedWindow(&about, QSize(306, 159));
  EXPECT_FALSE(about.Image1->pixmap().isNull());
  EXPECT_EQ(about.Image1->pixmap().size(), QSize(55, 55));
  struct Placed {
    QWidget* control;
    QPoint at;
  };
  const Placed placed[] = {{about.Image1, {8, 16}},    {about.Label1, {80, 15}},
                           {about.Label2, {80, 38}},   {about.Label3, {80, 58}},
                           {about.Label6, {80, 80}},   {about.Label7, {8, 136}},
                           {about.Button1, {224, 128}}};
  for (const Placed& p : placed) {
    EXPECT_EQ(p.control->pos(), p.at) << p.control->objectName().toStdString();
  }
  EXPECT_EQ(about.Button1->size(), QSize(75, 25));
  EXPECT_EQ(about.Button1->text(), "OK");
  EXPECT_EQ(about.Label7->text(), "License agreement...");
  EXPECT_TRUE(about.Label1->font().bold());
  EXPECT_EQ(about.Label1->font().pixelSize(), 16);
}

TEST_F(AboutTest, EveryShowSetsTheTextsAndOkHidesTheWindow) {
  TForm2& about = *about_;
  for (int showing = 0; showing < 2; ++showing) {
    form_->Button3->click();  // "About..."
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(about.Label1->text(), "Korvex: Quarn file search");
    EXPECT_EQ(about.Label2->text(), "version 1.0");
    EXPECT_EQ(about.Label3->text(), QString::fromUtf8("\u00A9 2012 KorvexSoft"));
    EXPECT_EQ(about.Label6->text(), "https://korvexsoft.example");
    // Every text fits the window.
    for (QLabel* label : {about.Label1, about.Label2, about.Label3, about.Label6}) {
      EXPECT_GE(label->width(), label->sizeHint().width());
      EXPECT_LE(label->geometry().right(), about.width());
    }
    for (QLabel* label : {about.Label1, about.Label2, about.Label3, about.Label6}) {
      label->setText(QStringLiteral("changed"));
    }
    // Showing a visible window only raises it: the texts stay as they are.
    form_->Button3->click();
    EXPECT_EQ(about.Label2->text(), "changed");
    about.Button1->click();
    EXPECT_TRUE(about.isHidden());
    EXPECT_EQ(Form2, &about);
  }
}

TEST_F(AboutTest, LinksUnderlineWhileTheMouseIsOverThemAndOpen) {
  TForm2& about = *about_;
  about.show();
  for (QLabel* link : {about.Label6, about.Label7}) {
    SCOPED_TRACE(link->objectName().toStdString());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(link->font().underline());
    Send(link, QEvent::Enter);
    EXPECT_TRUE(link->font().underline());
    Send(link, QEvent::Leave);
    EXPECT_FALSE(link->font().underline());
  }
  Click(about.Label6);
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenUrl, "https://korvexsoft.example"}}));
}

// A link opens as a button does: on a release inside it after a press inside it. A press
// dragged off the link and released outside it opens nothing, nor does a release alone.
TEST_F(AboutTest, LinksOpenOnAReleaseInsideOnlyAfterAPressInside) {
  TForm2& about = *about_;
  about.show();
  for (QLabel* link : {about.Label6, about.Label7}) {
    SCOPED_TRACE(link->objectName().toStdString());
    const QPointF inside(link->width() - 2, link->height() / 2);
    const std::vector<QPointF> outside = {
        {link->width() + 5.0, 2}, {2, -3}, {-1, 2}, {2, link->height() + 1.0}};
    for (const QPointF at : outside) {
      Send(link, QEvent::MouseButtonPress);
      Send(link, QEvent::MouseButtonRelease, at);
    }
    Send(link, QEvent::MouseButtonRelease, inside);
    EXPECT_EQ(launcher_.launches.size(), link == about.Label6 ? 0u : 1u);
    EXPECT_FALSE(licence_->isVisible());
    // Pressed again and released inside (the mouse came back before the release), it opens.
    Send(link, QEvent::MouseButtonPress, {2, 2});
    Send(link, QEvent::MouseButtonRelease, inside);
  }
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenUrl, "https://korvexsoft.example"}}));
  EXPECT_TRUE(licence_->isVisible());
}

// The links are reached by Tab after "OK", underlined while they have the focus, and open on
// Return, keypad Enter or Space.
TEST_F(AboutTest, LinksAreReachedByTabAndOpenFromTheKeyboard) {
  TForm2& about = *about_;
  ShowToFront(&about);
  QApplication::setActiveWindow(&about);
  about.Button1->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(about.Button1->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(about.Label6->hasFocus());
  EXPECT_TRUE(about.Label6->font().underline());
  QTest::keyClick(about.Label6, Qt::Key_Return);
  QTest::keyClick(about.Label6, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenUrl, "https://korvexsoft.example"},
                                 {LaunchKind::kOpenUrl, "https://korvexsoft.example"}}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(about.Label7->hasFocus());
  EXPECT_FALSE(about.Label6->font().underline());
  EXPECT_TRUE(about.Label7->font().underline());
  QTest::keyClick(about.Label7, Qt::Key_Space);
  EXPECT_TRUE(licence_->isVisible());
  ShowToFront(&about);
  QApplication::setActiveWindow(&about);
  about.Label7->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(about.Button1->hasFocus());
  // Other keys do nothing on a link.
  about.Label6->setFocus();
  QTest::keyClick(about.Label6, Qt::Key_A);
  EXPECT_EQ(launcher_.launches.size(), 2u);
}

TEST_F(AboutTest, LicenceLinkTwiceGivesOneWindowThatOutlivesTheAbout) {
  TForm2& about = *about_;
  TForm3& licence = *licence_;
  about.show();
  Click(about.Label7);
  ASSERT_TRUE(licence.isVisible());
  EXPECT_EQ(licence.Label1->text(), "This software is the property of KorvexSoft.");
  licence.Label1->setText(QStringLiteral("changed"));
  Click(about.Label7);
  EXPECT_TRUE(licence.isVisible());
  EXPECT_EQ(licence.Label1->text(), "changed");
  int licenceWindows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    licenceWindows += qobject_cast<TForm3*>(window) != nullptr;
  }
  EXPECT_EQ(licenceWindows, 1);
  EXPECT_TRUE(about.isVisible());

  // The About's close box hides it and leaves the licence window open.
  about.close();
  EXPECT_TRUE(about.isHidden());
  EXPECT_TRUE(licence.isVisible());
  licence.Button1->click();
  EXPECT_TRUE(licence.isHidden());
  Click(about.Label7);
  EXPECT_EQ(licence.Label1->text(), "This software is the property of KorvexSoft.");
  licence.close();
  EXPECT_TRUE(licence.isHidden());
  EXPECT_EQ(Form3, &licence);
}

TEST_F(AboutTest, EscapeClosesBothWindowsAsTheirCloseBoxesDo) {
  struct Case {
    QWidget* window;
    QWidget* focused;  // the control that has the key focus when Escape is pressed
  };
  const Case cases[] = {
      {about_.get(), about_.get()},
      {about_.get(), about_->Button1},
      {licence_.get(), licence_->Memo1},
      {licence_.get(), licence_->Button1},
  };
  for (const Case& c : cases) {
    ShowToFront(c.window);
    ASSERT_TRUE(c.window->isVisible());
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    QApplication::sendEvent(c.focused, &shifted);
    EXPECT_TRUE(c.window->isVisible()) << "Shift+Escape is not Escape";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(c.focused, &escape);
    EXPECT_TRUE(c.window->isHidden()) << c.focused->metaObject()->className();
    EXPECT_TRUE(Form1->isVisible());
  }
}

TEST_F(AboutTest, LicenceWindowShowsAReadOnlyText) {
  TForm3& licence = *licence_;
  EXPECT_TRUE(licence.isHidden());
  licence.show();
  EXPECT_EQ(licence.windowTitle(), "License Agreement");
  EXPECT_FALSE(licence.windowIcon().pixmap(QSize(32, 32)).isNull());
  ExpectFixedWindow(&licence, QSize(633, 369));
  EXPECT_FALSE(licence.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(licence.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(licence.Label1->pos(), QPoint(8, 8));
  EXPECT_EQ(licence.Memo1->geometry(), QRect(8, 32, 616, 296));
  EXPECT_EQ(licence.Button1->geometry(), QRect(549, 336, 75, 25));
  EXPECT_EQ(licence.Button1->text(), "Close");

  QPlainTextEdit* memo = licence.Memo1;
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  const QString text = memo->toPlainText();
  EXPECT_TRUE(text.startsWith("This program is freeware.")) << text.toStdString();
  for (const char* clause : {"\n1. ", "\n2. ", "\n3. ", "\n4. "}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(clause))) << clause;
  }
  // Scroll bars appear only when the text does not fit.
  QApplication::processEvents();
  EXPECT_FALSE(memo->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
  memo->setPlainText(QString(300, QLatin1Char('w')) + QString(60, QLatin1Char('\n')));
  for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
  EXPECT_TRUE(memo->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(memo->verticalScrollBar()->isVisible());
  memo->setPlainText(text);
  // Typing does not change it.
  memo->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(memo, &key);
  EXPECT_EQ(memo->toPlainText(), text);
}

TEST_F(AboutTest, TheAboutsLinkIsOwnedByTheAboutWindow) {
  // The shell's dialogs for the link (no program for the page, say) belong to the window that
  // asked for it, the active one.
  TForm2& about = *about_;
  about.show();
  about.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
  Click(about.Label6);
  ASSERT_EQ(launcher_.owners.size(), 1u);
  EXPECT_EQ(launcher_.owners[0], static_cast<std::uintptr_t>(about.effectiveWinId()));
  EXPECT_NE(launcher_.owners[0], 0u);
}

}  // namespace
}  // namespace quarn
