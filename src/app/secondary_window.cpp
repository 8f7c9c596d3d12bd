// The setup that the About and licence windows share.
#include "app/secondary_window.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace quarn {
namespace {

const QColor kSecondaryWindowColour(250, 250, 240);
// The main window's font, so that captions fit the design sizes the same way.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;

}  // namespace

void SetUpSecondaryWindow(QWidget* window, const QString& title, QSize clientSize,
                          bool closeBoxOnly) {
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (!closeBoxOnly) flags |= Qt::WindowMinimizeButtonHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(title);
  // Only the main window's closing ends the program.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixelSize);
  window->setFont(font);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, kSecondaryWindowColour);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->setFixedSize(clientSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), clientSize);
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
}

void ShowToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace quarn
