// The Qt message boxes and the standard error report.
#include "app/message_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <algorithm>

namespace quarn {
namespace {

// The narrowest a message box's text is wrapped to, in pixels.
constexpr int kLeastWrapWidth = 200;

// `text` with line breaks added so that no line is wider than `width` pixels in `metrics`:
// at the last blank that fits, else between two characters (a long value has no blank).
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (QString rest : text.split(QLatin1Char('\n'))) {
    while (metrics.horizontalAdvance(rest) > width) {
      // The longest start that fits, found by halving; a character is at least a pixel wide.
      qsizetype fits = 1;
      qsizetype tooLong = std::min<qsizetype>(rest.size(), width + 1);
      while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        (metrics.horizontalAdvance(rest.left(middle)) <= width ? fits : tooLong) = middle;
      }
      const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), fits);
      const qsizetype cut = blank > 0 ? blank + 1 : fits;
      lines.push_back(rest.left(cut));
      rest = rest.mid(cut);
    }
    lines.push_back(rest);
  }
  return lines.join(QLatin1Char('\n'));
}

// The boxes' title; empty: the application's display name.
QString& BoxTitle() {
  static QString title;
  return title;
}

// Sets up `box` with the product's name as its title and `text` as plain text, wrapped inside
// the box's width limit so a long one shows whole. Escape and the close box mean OK: only a press
// of Cancel may end the program.
void SetUpBox(QMessageBox& box, const QString& text) {
  const QScreen* screen =
      box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
  const int width = screen ? std::max(kLeastWrapWidth,
                                      std::min(screen->availableGeometry().width() / 2, 500) - 100)
                           : kLeastWrapWidth;
  box.setWindowTitle(BoxTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : BoxTitle());
  box.setTextFormat(Qt::PlainText);
  box.setText(WrapToWidth(text, box.fontMetrics(), width));
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
}

// Shows a modal box and returns the button pressed.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QString(), QString(), buttons, QApplication::activeWindow());
  SetUpBox(box, text);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowMessage(const QString& text) override {
    ShowBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
  }

  bool ShowStandardError(const QString& text) override {
    return ShowBox(QMessageBox::Critical, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  }

  void ShowNotice(const QString& text) override {
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    SetUpBox(*box, text);
    box->show();
  }
};

MessageBoxes* installedBoxes = nullptr;

}  // namespace

MessageBoxes& Messages() {
  static QtMessageBoxes qtBoxes;
  return installedBoxes ? *installedBoxes : qtBoxes;
}

void SetMessageBoxes(MessageBoxes* boxes) {
  installedBoxes = boxes;
}

void SetMessageBoxTitle(const QString& title) {
  BoxTitle() = title;
}

QString StandardErrorText(const QString& message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text + QStringLiteral(
                    "\n\nPress OK to ignore and risk data corruption.\n"
                    "Press Cancel to kill the program.");
}

void ReportUnhandledError(const QString& message) {
  if (!Messages().ShowStandardError(StandardErrorText(message))) QCoreApplication::exit(1);
}

}  // namespace quarn
