// The setup that the About and licence windows share.
#include "app/secondary_window.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "app/pictures.h"

namespace quarn {
namespace {

const QColor kSecondaryWindowColour(250, 250, 240);
// The main window's font, so that captions fit the design sizes the same way.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;

// Closes the window it watches on Escape, as its close box does. Key presses that the window's
// controls leave unused reach the window, and so this filter, too.
class EscapeCloses : public QObject {
 public:
  explicit EscapeCloses(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        window_->close();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
};

}  // namespace

void SetUpSecondaryWindow(QWidget* window, const QString& title, QSize clientSize,
                          bool closeBoxOnly) {
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (!closeBoxOnly) flags |= Qt::WindowMinimizeButtonHint;
  window->setWindowFlags(flags);
  window->setWindowTitle(title);
  window->setWindowIcon(LoadPicture(Picture::kAppIcon));
  // Only the main window's closing ends the program.
  window->setAttribute(Qt::WA_QuitOnClose, false);
  window->installEventFilter(new EscapeCloses(window));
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
