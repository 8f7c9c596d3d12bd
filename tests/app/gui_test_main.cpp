// Test main of the GUI tests: one QApplication on Qt's offscreen platform for every test.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
  // Test discovery runs the program without the test environment, and no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
