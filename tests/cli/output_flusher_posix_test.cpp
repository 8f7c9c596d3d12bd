// quarn-find's output flusher in a child process whose stdout is a pipe: what waits in the
// buffer arrives while the writer is held up, and before SIGINT or SIGTERM ends the program.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "cli/output_buffer.h"
#include "common/child_process.h"

namespace quarn {
namespace {

// A child that puts "found\n" into its output buffer (too little to fill it) and then waits,
// its writer held up, until `hold` is closed; with `ignoreInterrupt` it starts with SIGINT
// ignored, as a background job does.
struct HeldWriter {
  pid_t pid = -1;
  Pipe out;
  Pipe hold;
};

HeldWriter StartHeldWriter(bool ignoreInterrupt = false) {
  HeldWriter writer{-1, OpenPipe(), OpenPipe()};
  const Pipe ready = OpenPipe();
  writer.pid = fork();
  if (writer.pid == 0) {
    close(writer.out.readEnd);
    close(writer.hold.writeEnd);
    close(ready.readEnd);
    if (dup2(writer.out.writeEnd, STDOUT_FILENO) < 0) _exit(126);
    if (ignoreInterrupt) signal(SIGINT, SIG_IGN);
    OutputBuffer out(StandardStream::kOutput);
    const OutputFlusher flusher(out);
    {
      const auto writing = out.Writing();
      out.Append("found\n");
    }
    if (write(ready.writeEnd, "r", 1) != 1) _exit(125);
    char byte;
    while (read(writer.hold.readEnd, &byte, 1) > 0) {
    }
    _exit(0);  // without writing anything more
  }
  close(writer.out.writeEnd);
  close(writer.hold.readEnd);
  close(ready.writeEnd);
  char byte;
  EXPECT_EQ(read(ready.readEnd, &byte, 1), 1);
  close(ready.readEnd);
  return writer;
}

// What arrives on `fd` within `milliseconds` (or until it ends).
std::string ReadFor(int fd, int milliseconds) {
  std::string text;
  pollfd poller{fd, POLLIN, 0};
  while (poll(&poller, 1, milliseconds) > 0) {
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.find('\n') != std::string::npos) break;
  }
  return text;
}

TEST(OutputFlusherTest, WhatWaitsIsWrittenAfterAPauseWhileTheWriterIsHeldUp) {
  HeldWriter writer = StartHeldWriter();
  ASSERT_GT(writer.pid, 0);
  // A generous ceiling: the pause is a tenth of a second.
  EXPECT_EQ(ReadFor(writer.out.readEnd, 30000), "found\n");
  close(writer.hold.writeEnd);
  int status = 0;
  EXPECT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
  close(writer.out.readEnd);
}

TEST(OutputFlusherTest, WhatWaitsIsWrittenBeforeASignalEndsTheProgramByThatSignal) {
  for (const int signal : {SIGINT, SIGTERM}) {
    HeldWriter writer = StartHeldWriter();
    ASSERT_GT(writer.pid, 0);
    ASSERT_EQ(kill(writer.pid, signal), 0);
    int status = 0;
    EXPECT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << " " << status;
    EXPECT_EQ(ReadFor(writer.out.readEnd, 30000), "found\n") << signal;
    close(writer.out.readEnd);
    close(writer.hold.writeEnd);
  }
}

TEST(OutputFlusherTest, AnInterruptIgnoredAtTheStartStaysIgnored) {
  HeldWriter writer = StartHeldWriter(true);
  ASSERT_GT(writer.pid, 0);
  ASSERT_EQ(kill(writer.pid, SIGINT), 0);
  EXPECT_EQ(ReadFor(writer.out.readEnd, 30000), "found\n");
  close(writer.hold.writeEnd);
  int status = 0;
  EXPECT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(writer.out.readEnd);
}

}  // namespace
}  // namespace quarn
