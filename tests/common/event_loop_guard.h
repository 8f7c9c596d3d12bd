// Runs the application's event loop in a test that expects the code under test to end it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <chrono>

namespace quarn {

// The exit code a loop ended by the guard returns.
inline constexpr int kGuardExitCode = 99;

// Runs QApplication::exec() and returns its exit code; a loop still running after `limit` is
// ended with kGuardExitCode, so that a hang fails the test instead of stopping the run.
inline int ExecGuarded(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kGuardExitCode); });
  guard.start(limit);
  return QApplication::exec();
}

}  // namespace quarn
