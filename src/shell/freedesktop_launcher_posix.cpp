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

// The exit statuses xdg-open documents, and what each tells the user.
struct OpenerStatus {
  int exitStatus;
  const char* reason;
};
constexpr OpenerStatus kOpenerStatuses[] = {
    {1, "the opener did not understand its command line"},
    {2, "the file does not exist"},
    {3, "no application is set up to open it"},
    {4, "the application could not open it"},
};

}  // namespace

std::string OpenerFailureReason(int exitStatus) {
  for (const OpenerStatus& status : kOpenerStatuses) {
    if (status.exitStatus == exitStatus) return status.reason;
  }
  return std::string(FreedesktopLauncher::kOpener) + " ended with status " +
         std::to_string(exitStatus);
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
  return start_(kOpener, {target}, [handler = FailureHandler(), target](int exitStatus) {
    if (exitStatus != 0 && handler) handler(target, OpenerFailureReason(exitStatus));
  });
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
  call << QStringList{QString::fromLatin1(FileUri(path))} << QString();
  const QDBusMessage reply =
      bus.call(call, QDBus::Block, static_cast<int>(fileManagerTimeout_.count()));
  return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<Launcher> MakeLauncher() {
  return std::make_unique<FreedesktopLauncher>(StartDetached, std::string(), kFileManagerTimeout);
}

}  // namespace quarn
