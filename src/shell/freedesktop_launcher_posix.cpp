// The freedesktop.org launcher: xdg-open started detached, ShowItems on the session bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <atomic>

#include "shell/freedesktop_launcher.h"

namespace quarn {
namespace {

constexpr auto kFileManagerService = "org.freedesktop.FileManager1";
constexpr auto kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr auto kFileManagerInterface = "org.freedesktop.FileManager1";
// Long enough for a file manager that has to start first, short enough not to freeze the window.
constexpr std::chrono::milliseconds kFileManagerTimeout(1500);

// The exit statuses that are failures of the opener itself, and what each tells the user.
// Status 4 ("the action failed") and every other status come from the program the opener ran
// (without a desktop environment it waits for the viewer and passes its end on): that program
// did start, and tells its own troubles, so nothing is said of them.
struct OpenerStatus {
  int exitStatus;
  const char* reason;
};
constexpr OpenerStatus kOpenerStatuses[] = {
    {1, "the opener did not understand its command line"},
    {2, "the file does not exist"},
    {3, "no application is set up to open it"},
    {127, "xdg-open could not be started"},  // the start's own status when exec fails
};

}  // namespace

std::string OpenerFailureReason(int exitStatus) {
  for (const OpenerStatus& status : kOpenerStatuses) {
    if (status.exitStatus == exitStatus) return status.reason;
  }
  return {};
}

FreedesktopLauncher::FreedesktopLauncher(ProgramStarter start, std::string busAddress,
                                         std::chrono::milliseconds fileManagerTimeout)
    : start_(std::move(start)),
      busAddress_(std::move(busAddress)),
      fileManagerTimeout_(fileManagerTimeout) {
  static std::atomic<int> serial{0};
  if (!busAddress_.empty()) {
    connectionName_ = "quarn-launcher-" + std::to_string(serial++);
  }
}

FreedesktopLauncher::~FreedesktopLauncher() {
  if (!connectionName_.empty()) {
    QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
  }
}

bool FreedesktopLauncher::StartOpener(const std::string& target) {
  const ProgramEnded ended = [handler = FailureHandler(), target](int exitStatus) {
    const std::string reason = OpenerFailureReason(exitStatus);
    if (!reason.empty() && handler) handler(target, reason);
  };
  if (StartupId().empty()) return start_(kOpener, {target}, ended);
  // The opener (and the program it starts) reads the startup id from its environment: `env`
  // sets it for them, still without a shell. Its own failure to find the opener is 127.
  return start_("env", {"DESKTOP_STARTUP_ID=" + StartupId(), kOpener, target}, ended);
}

void FreedesktopLauncher::OpenFile(const std::string& path) {
  if (!StartOpener(path) && FailureHandler()) {
    FailureHandler()(path, std::string(kOpener) + " could not be started");
  }
}

void FreedesktopLauncher::OpenUrl(const std::string& url) {
  if (!StartOpener(url) && FailureHandler()) {
    FailureHandler()(url, std::string(kOpener) + " could not be started");
  }
}

void FreedesktopLauncher::ShowInFileManager(const std::string& path) {
  if (AskFileManager(path)) return;
  const std::string folder = ContainingFolder(path);
  if (!StartOpener(folder)) {
    throw LaunchError("Neither a file manager nor " + std::string(kOpener) +
                      " could show the folder " + folder);
  }
}

bool FreedesktopLauncher::AskFileManager(const std::string& path) {
  // A private bus is joined under a name of its own; the session bus is shared with Qt.
  QDBusConnection bus = connectionName_.empty() ? QDBusConnection::sessionBus()
                                                : QDBusConnection::connectToBus(
                                                      QString::fromStdString(busAddress_),
                                                      QString::fromStdString(connectionName_));
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kFileManagerService), QString::fromLatin1(kFileManagerPath),
      QString::fromLatin1(kFileManagerInterface), QStringLiteral("ShowItems"));
  // The URI is ASCII: every other byte of the path is percent-encoded.
  // The startup id lets the file manager's window come to the front.
  call << QStringList{QString::fromLatin1(FileUri(path))} << QString::fromStdString(StartupId());
  const QDBusMessage reply =
      bus.call(call, QDBus::Block, static_cast<int>(fileManagerTimeout_.count()));
  return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<Launcher> MakeLauncher() {
  return std::make_unique<FreedesktopLauncher>(StartDetached, std::string(), kFileManagerTimeout);
}

}  // namespace quarn
