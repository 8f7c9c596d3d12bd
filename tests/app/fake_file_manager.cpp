// A stand-in for the desktop's file manager on a test bus: owns org.freedesktop.FileManager1,
// prints "ready", then one line "ShowItems URI... [STARTUP_ID]" per call, and answers each call
// with success ("ok") or an error ("error"). Usage: fake-file-manager BUS_ADDRESS ok|error
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <cstdio>

namespace {

class FakeFileManager : public QDBusVirtualObject {
 public:
  explicit FakeFileManager(bool fail) : fail_(fail) {}

  QString introspect(const QString&) const override { return QString(); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.FileManager1")) return false;
    QString line = message.member();
    if (!message.arguments().isEmpty()) {
      line += QLatin1Char(' ') + message.arguments().first().toStringList().join(QLatin1Char(' '));
    }
    if (message.arguments().size() > 1 && !message.arguments()[1].toString().isEmpty()) {
      line += QLatin1Char(' ') + message.arguments()[1].toString();
    }
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    connection.send(fail_ ? message.createErrorReply(QStringLiteral("org.example.Failed"),
                                                     QStringLiteral("refused"))
                          : message.createReply());
    return true;
  }

 private:
  bool fail_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  if (argc != 3) return 2;
  QDBusConnection bus =
      QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("fake"));
  FakeFileManager manager(QByteArray(argv[2]) == "error");
  if (!bus.isConnected() ||
      !bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager) ||
      !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return application.exec();
}
