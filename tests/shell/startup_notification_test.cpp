// The startup-notification protocol's messages: the sequence id, the quoting of values and the
// 20-byte chunks of the client messages, read back as a window manager joins them.
#include "shell/startup_notification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// Joins chunks as the receiver does: bytes up to the first NUL.
std::string Joined(const std::vector<StartupMessageChunk>& chunks) {
  std::string bytes;
  for (const StartupMessageChunk& chunk : chunks) bytes.append(chunk.data(), chunk.size());
  return bytes.substr(0, bytes.find('\0'));
}

TEST(StartupNotificationTest, SequenceIdEndsInTheLaunchTime) {
  EXPECT_EQ(StartupSequenceId("quarn", 4711, "desk", 0, 123456), "quarn-4711-desk-0_TIME123456");
  EXPECT_EQ(StartupSequenceId("quarn", 1, "a.b-c", 17, 4294967295u),
            "quarn-1-a.b-c-17_TIME4294967295");
}

TEST(StartupNotificationTest, ValuesAreQuotedWithBlanksQuotesAndBackslashesEscaped) {
  EXPECT_EQ(StartupMessage("new", {{"ID", "quarn-1-h-0_TIME5"}, {"TIMESTAMP", "5"}}),
            "new: ID=\"quarn-1-h-0_TIME5\" TIMESTAMP=\"5\"");
  EXPECT_EQ(StartupMessage("new", {{"NAME", "a b\"c\\d"}}), R"(new: NAME="a\ b\"c\\d")");
  EXPECT_EQ(StartupMessage("remove", {{"ID", "x"}}), "remove: ID=\"x\"");
  EXPECT_EQ(StartupMessage("remove", {}), "remove:");
  EXPECT_EQ(StartupMessage("new", {{"NAME", ""}}), "new: NAME=\"\"");
}

TEST(StartupNotificationTest, ChunksCarryTheMessageAndItsNulInTwentyBytePieces) {
  // The ending NUL counts: 19 bytes fit in one chunk, 20 need a second one for the NUL alone.
  const struct {
    std::size_t length;
    std::size_t chunks;
  } cases[] = {{0, 1}, {1, 1}, {19, 1}, {20, 2}, {21, 2}, {39, 2}, {40, 3}, {123, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string message;
    for (std::size_t i = 0; i < c.length; ++i) message += static_cast<char>('a' + i % 26);
    const std::vector<StartupMessageChunk> chunks = StartupMessageChunks(message);
    ASSERT_EQ(chunks.size(), c.chunks);
    EXPECT_EQ(Joined(chunks), message);
    // Past the message every byte is NUL.
    for (std::size_t at = c.length; at < 20 * chunks.size(); ++at) {
      EXPECT_EQ(chunks[at / 20][at % 20], '\0') << at;
    }
  }
  const std::string message = StartupMessage("new", {{"ID", "quarn-42-host-3_TIME99"},
                                                     {"NAME", "Quarn file search"},
                                                     {"SCREEN", "0"},
                                                     {"TIMESTAMP", "99"}});
  const std::vector<StartupMessageChunk> chunks = StartupMessageChunks(message);
  EXPECT_EQ(std::string(chunks[0].data(), 20), "new: ID=\"quarn-42-ho");
  EXPECT_EQ(Joined(chunks), message);
}

}  // namespace
}  // namespace quarn
