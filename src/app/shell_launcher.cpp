// The launcher the windows use.
#include "app/shell_launcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QMetaObject>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "app/message_boxes.h"
#include "shell/startup_notification.h"

namespace quarn {
namespace {

Launcher* installedLauncher = nullptr;
StartupRootWindow* installedRoot = nullptr;

// The sequences begun so far: each id is new on the display.
unsigned startupSequences = 0;

// The time of the last key or mouse press or release the application received (the window
// system's clock, in milliseconds); 0 before the first.
std::atomic<std::uint64_t> lastInputTime{0};

// Watches every input event of the application for its time.
class InputTimeTracker : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::TouchBegin:
        if (const auto time = static_cast<QInputEvent*>(event)->timestamp(); time != 0) {
          lastInputTime.store(time, std::memory_order_relaxed);
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

// Called on the launcher's thread: the notice is shown by the window's thread, which never
// waits for a started program.
void ShowLaunchFailure(const std::string& target, const std::string& reason) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) return;
  QMetaObject::invokeMethod(
      application, [text = LaunchFailureText(target, reason)] { Messages().ShowNotice(text); },
      Qt::QueuedConnection);
}

// Announces a launch asked for by input at `time` on `root` ("new:" with the id, a name, the
// screen and the time), and ends the sequence after StartupSequenceTimeout unless the started
// program ended it first; returns the sequence's id.
std::string BeginStartupSequence(StartupRootWindow& root, std::uint64_t time) {
  const std::string id =
      StartupSequenceId("quarn", QCoreApplication::applicationPid(),
                        QSysInfo::machineHostName().toStdString(), startupSequences++, time);
  root.Send(StartupMessageChunks(StartupMessage("new", {{"ID", id},
                                                        {"NAME", "Quarn file search"},
                                                        {"SCREEN", std::to_string(root.Screen())},
                                                        {"TIMESTAMP", std::to_string(time)}})));
  // A sequence its program never ends (one that knows nothing of startup notification) would
  // keep the busy pointer; a second "remove:" for an ended one changes nothing.
  QTimer::singleShot(StartupSequenceTimeout, QCoreApplication::instance(), [&root, id] {
    StartupRootWindow* current = installedRoot ? installedRoot : X11RootWindow();
    if (current == &root) root.Send(StartupMessageChunks(StartupMessage("remove", {{"ID", id}})));
  });
  return id;
}

}  // namespace

std::chrono::milliseconds StartupSequenceTimeout = std::chrono::seconds(30);

QString LaunchFailureText(const std::string& target, const std::string& reason) {
  return QStringLiteral("Cannot open %1: %2")
      .arg(QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size())),
           QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())));
}

void TrackInputTime() {
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  QCoreApplication::instance()->installEventFilter(
      new InputTimeTracker(QCoreApplication::instance()));
}

std::string StartupIdOfLastInput() {
  // Wayland has activation tokens instead, which this Qt does not hand out.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) return {};
  const std::uint64_t time = lastInputTime.load(std::memory_order_relaxed);
  if (time == 0) return {};
  StartupRootWindow* root = installedRoot ? installedRoot : X11RootWindow();
  // Without a window manager to tell, the id still carries the time (GTK and xfwm4 read it).
  if (root == nullptr) return "_TIME" + std::to_string(time);
  return BeginStartupSequence(*root, time);
}

StartupRootWindow* SetStartupRootWindow(StartupRootWindow* root) {
  return std::exchange(installedRoot, root);
}

Launcher& ShellLauncher() {
  static const std::unique_ptr<Launcher> platformLauncher = [] {
    std::unique_ptr<Launcher> launcher = MakeLauncher();
    launcher->SetFailureHandler(ShowLaunchFailure);
    return launcher;
  }();
  Launcher& launcher = installedLauncher ? *installedLauncher : *platformLauncher;
  // Every action is asked for by the input just received: its time brings what opens to the
  // front.
  launcher.SetStartupId(StartupIdOfLastInput());
  // ... and from the active window, which owns what the shell shows for it (the main window
  // for its buttons and table, the About window for its links).
  const QWidget* asking = QApplication::activeWindow();
  launcher.SetOwnerWindow(asking ? static_cast<std::uintptr_t>(asking->effectiveWinId()) : 0);
  return launcher;
}

Launcher* SetLauncher(Launcher* launcher) {
  if (launcher != nullptr) launcher->SetFailureHandler(ShowLaunchFailure);
  return std::exchange(installedLauncher, launcher);
}

}  // namespace quarn
