// The Qt message boxes and the standard error report.
#include "app/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace quarn {
namespace {

// Shows a modal box with the program's name as its title and returns the button pressed.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::Ok);
  // Escape and the close box mean OK: only a press of Cancel may end the program.
  box.setEscapeButton(QMessageBox::Ok);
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
