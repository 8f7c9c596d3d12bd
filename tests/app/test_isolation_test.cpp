// The GUI test program itself: it reaches no session bus and no real launcher, whatever the
// environment it was started from (a desktop session, or none, where a bus would be
// autolaunched on the display).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDBusConnection>

#include "app/shell_launcher.h"
#include "recording_launcher.h"

namespace quarn {
namespace {

TEST(TestIsolationTest, NoSessionBusIsReachable) {
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), kDeadBusAddress);
  EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
}

TEST(TestIsolationTest, OutsideARecorderTheLauncherRefusesAndFailsTheTest) {
  ASSERT_NE(dynamic_cast<RefusingLauncher*>(&ShellLauncher()), nullptr);
  EXPECT_NONFATAL_FAILURE(ShellLauncher().ShowInFileManager("/data/a.txt"),
                          "ShowInFileManager(\"/data/a.txt\") reached the launcher");
  EXPECT_NONFATAL_FAILURE(ShellLauncher().OpenFile("/data/a.txt"), "OpenFile");
  EXPECT_NONFATAL_FAILURE(ShellLauncher().OpenUrl("https://example.org"), "OpenUrl");
  {
    ScopedRecordingLauncher recorder;
    EXPECT_EQ(&ShellLauncher(), &recorder);
  }
  // The recorder puts back the refusing launcher, never the platform's.
  EXPECT_NE(dynamic_cast<RefusingLauncher*>(&ShellLauncher()), nullptr);
}

}  // namespace
}  // namespace quarn
