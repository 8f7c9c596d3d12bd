// Test main of the GUI tests: one QApplication on Qt's offscreen platform for every test, a
// dead session bus address and a launcher that refuses, so no test reaches a real bus or
// starts a real program (tests that need a bus start their own, private one).
#include <gtest/gtest.h>

#include <QApplication>

#include "app/program_fonts.h"
#include "app/shell_launcher.h"
#include "recording_launcher.h"

int main(int argc, char* argv[]) {
  // Test discovery runs the program without the test environment, and no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Set before anything can connect: with no address libdbus would autolaunch a bus on the
  // display, and the user's own bus would reach their file manager.
  qputenv("DBUS_SESSION_BUS_ADDRESS", quarn::kDeadBusAddress);
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", quarn::kDeadBusAddress);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  quarn::LoadProgramFonts();
  quarn::RefusingLauncher refusing;
  quarn::SetLauncher(&refusing);
  const int result = RUN_ALL_TESTS();
  quarn::SetLauncher(nullptr);
  return result;
}
