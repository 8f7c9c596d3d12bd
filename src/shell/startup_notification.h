// The messages of the X startup-notification protocol, as text and as the client messages
// that carry them: a launcher announces a launch on the root window (a "new:" message with
// the launch's id and time), and the window manager then knows when the window that opens was
// asked for, so it can bring it to the front.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarn {

// The 20 bytes of data one client message of format 8 carries.
using StartupMessageChunk = std::array<char, 20>;

// The id of a startup sequence, unique on the display: "PROGRAM-PID-HOST-SEQUENCE_TIMEtime",
// the form GIO's launch contexts give, which ends in the launch's time as the short "_TIME"
// form does (a toolkit reads the time from either).
std::string StartupSequenceId(std::string_view program, std::int64_t pid, std::string_view host,
                              unsigned sequence, std::uint64_t time);

// A message of the protocol: `kind` ("new", "change", "remove"), ":", then each key and its
// value as ` KEY="VALUE"`, a blank, a double quote and a backslash in the value escaped
// with a backslash.
std::string StartupMessage(std::string_view kind,
                           const std::vector<std::pair<std::string, std::string>>& keys);

// `message` and its ending NUL byte cut into 20-byte chunks, the last one padded with NUL
// bytes: the data of the client messages that carry it, in order (the first of type
// _NET_STARTUP_INFO_BEGIN, the others _NET_STARTUP_INFO).
std::vector<StartupMessageChunk> StartupMessageChunks(std::string_view message);

}  // namespace quarn
