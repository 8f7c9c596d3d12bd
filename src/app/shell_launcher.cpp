// The launcher the windows use.
#include "app/shell_launcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>
#include <utility>

#include "app/message_boxes.h"

namespace quarn {
namespace {

Launcher* installedLauncher = nullptr;

// Called on the launcher's thread: the notice is shown by the window's thread, which never
// waits for a started program.
void ShowLaunchFailure(const std::string& target, const std::string& reason) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  QMetaObject::invokeMethod(
      application, [text = LaunchFailureText(target, reason)] { Messages().ShowNotice(text); },
      Qt::QueuedConnection);
}

}  // namespace

QString LaunchFailureText(const std::string& target, const std::string& reason) {
  return QStringLiteral("Cannot open %1: %2")
      .arg(QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size())),
           QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())));
}

Launcher& ShellLauncher() {
  static const std::unique_ptr<Launcher> platformLauncher = [] {
    std::unique_ptr<Launcher> launcher = MakeLauncher();
    launcher->SetFailureHandler(ShowLaunchFailure);
    return launcher;
  }();
  return installedLauncher ? *installedLauncher : *platformLauncher;
}

Launcher* SetLauncher(Launcher* launcher) {
  if (launcher != nullptr) launcher->SetFailureHandler(ShowLaunchFailure);
  return std::exchange(installedLauncher, launcher);
}

}  // namespace quarn
