// Showing a file in the file manager over D-Bus: a private bus (dbus-daemon) with a fake
// org.freedesktop.FileManager1, and the fallback to opening the folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "shell/freedesktop_launcher.h"

namespace quarn {
namespace {

// One program start the launcher asked for.
struct Start {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const Start&) const = default;
};

class FileManagerBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps.sh test)";
    }
    const std::string config = temp_ / "bus.conf";
    WriteTestFile(config, "<busconfig><type>session</type><listen>unix:dir=" + temp_.Path() +
                              "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                              "eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                QStringLiteral("--config-file=") + QString::fromStdString(config)});
    ASSERT_TRUE(bus_.waitForStarted());
    ASSERT_TRUE(bus_.waitForReadyRead(10000)) << bus_.readAllStandardError().toStdString();
    address_ = bus_.readLine().trimmed().toStdString();
    ASSERT_FALSE(address_.empty());
  }

  void TearDown() override {
    for (QProcess* process : {&fileManager_, &bus_}) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished();
      }
    }
  }

  // Starts the fake file manager; `mode` "ok" answers with success, "error" with an error.
  void StartFileManager(const char* mode) {
    fileManager_.start(QStringLiteral(QUARN_FAKE_FILE_MANAGER),
                       {QString::fromStdString(address_), QString::fromLatin1(mode)});
    ASSERT_TRUE(fileManager_.waitForReadyRead(10000))
        << fileManager_.readAllStandardError().toStdString();
    ASSERT_EQ(fileManager_.readLine().trimmed(), "ready");
  }

  // A launcher on the test bus (or on `address`) that records the programs it would start.
  FreedesktopLauncher MakeLauncher(const std::string& address) {
    return FreedesktopLauncher(
        [this](const std::string& program, const std::vector<std::string>& arguments,
               ProgramEnded) {
          starts_.push_back({program, arguments});
          return startSucceeds_;
        },
        address, std::chrono::milliseconds(1500));
  }

  TempFolder temp_;
  QProcess bus_;
  QProcess fileManager_;
  std::string address_;
  std::vector<Start> starts_;
  bool startSucceeds_ = true;
};

TEST_F(FileManagerBusTest, FileManagerGetsTheFileUri) {
  StartFileManager("ok");
  FreedesktopLauncher launcher = MakeLauncher(address_);
  launcher.ShowInFileManager("/data/-a b/\xff.txt");
  ASSERT_TRUE(fileManager_.waitForReadyRead(5000));
  EXPECT_EQ(fileManager_.readLine().trimmed(), "ShowItems file:///data/-a%20b/%FF.txt");
  EXPECT_TRUE(starts_.empty());
}

// The startup id of the input that asked goes to the file manager, and to the opener in its
// environment (DESKTOP_STARTUP_ID, set by env: still no shell).
TEST_F(FileManagerBusTest, TheStartupIdReachesTheFileManagerAndTheOpener) {
  StartFileManager("ok");
  FreedesktopLauncher launcher = MakeLauncher(address_);
  launcher.SetStartupId("quarn-42-desk-0_TIME12345");
  launcher.ShowInFileManager("/data/a.txt");
  ASSERT_TRUE(fileManager_.waitForReadyRead(5000));
  EXPECT_EQ(fileManager_.readLine().trimmed(),
            "ShowItems file:///data/a.txt quarn-42-desk-0_TIME12345");
  launcher.OpenFile("/data/-a b.txt");
  launcher.OpenUrl("https://example.org/");
  EXPECT_EQ(
      starts_,
      (std::vector<Start>{
          {"env", {"DESKTOP_STARTUP_ID=quarn-42-desk-0_TIME12345", "xdg-open", "/data/-a b.txt"}},
          {"env",
           {"DESKTOP_STARTUP_ID=quarn-42-desk-0_TIME12345", "xdg-open", "https://example.org/"}}}));
}

// No service, an error answer or no bus at all: the folder is opened instead, no error.
TEST_F(FileManagerBusTest, WithoutAnAnsweringFileManagerTheFolderOpens) {
  const Start folder{"xdg-open", {"/data/-a b/"}};
  {
    FreedesktopLauncher launcher = MakeLauncher(address_);
    EXPECT_NO_THROW(launcher.ShowInFileManager("/data/-a b/c.txt"));
  }
  {
    FreedesktopLauncher launcher = MakeLauncher("unix:path=" + (temp_ / "no-bus"));
    EXPECT_NO_THROW(launcher.ShowInFileManager("/data/-a b/c.txt"));
  }
  StartFileManager("error");
  {
    FreedesktopLauncher launcher = MakeLauncher(address_);
    EXPECT_NO_THROW(launcher.ShowInFileManager("/data/-a b/c.txt"));
  }
  EXPECT_EQ(starts_, (std::vector<Start>{folder, folder, folder}));

  // When not even the folder can be opened, the window gets an error to show.
  startSucceeds_ = false;
  FreedesktopLauncher launcher = MakeLauncher("unix:path=" + (temp_ / "no-bus"));
  EXPECT_THROW(launcher.ShowInFileManager("/data/c.txt"), LaunchError);
}

TEST(FreedesktopLauncherTest, FilesAndPagesGoToTheOpenerAsOneArgument) {
  std::vector<Start> starts;
  std::vector<ProgramEnded> watchers;
  bool startable = false;
  FreedesktopLauncher launcher(
      [&](const std::string& program, const std::vector<std::string>& arguments,
          ProgramEnded ended) {
        starts.push_back({program, arguments});
        watchers.push_back(std::move(ended));
        return startable;
      },
      "unix:path=/nonexistent", std::chrono::milliseconds(100));
  std::vector<std::pair<std::string, std::string>> failures;
  launcher.SetFailureHandler([&failures](const std::string& target, const std::string& reason) {
    failures.emplace_back(target, reason);
  });
  // An opener that cannot start is told at once.
  launcher.OpenFile("/d/-x \xfe.txt");
  launcher.OpenUrl("https://korvexsoft.example");
  EXPECT_EQ(starts, (std::vector<Start>{{"xdg-open", {"/d/-x \xfe.txt"}},
                                        {"xdg-open", {"https://korvexsoft.example"}}}));
  EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{
                          {"/d/-x \xfe.txt", "xdg-open could not be started"},
                          {"https://korvexsoft.example", "xdg-open could not be started"}}));
  // One that starts and ends: only a failure status is told, with its reason.
  startable = true;
  failures.clear();
  launcher.OpenFile("/d/a.txt");
  ASSERT_EQ(watchers.size(), 3u);
  watchers.back()(0);
  EXPECT_TRUE(failures.empty());
  watchers.back()(2);
  EXPECT_EQ(
      failures,
      (std::vector<std::pair<std::string, std::string>>{{"/d/a.txt", "the file does not exist"}}));
}

TEST(OpenerFailureReasonTest, NamesOnlyTheOpenersOwnFailures) {
  EXPECT_EQ(OpenerFailureReason(2), "the file does not exist");
  EXPECT_EQ(OpenerFailureReason(3), "no application is set up to open it");
  EXPECT_EQ(OpenerFailureReason(127), "xdg-open could not be started");
  // The end of the program the opener ran is not the opener's failure.
  for (const int status : {0, 4, 5, 9, 126, 130, 255}) EXPECT_EQ(OpenerFailureReason(status), "");
}

}  // namespace
}  // namespace quarn
