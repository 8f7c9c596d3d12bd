// The messages of the X startup-notification protocol.
#include "shell/startup_notification.h"

#include <algorithm>

namespace quarn {

std::string StartupSequenceId(std::string_view program, std::int64_t pid, std::string_view host,
                              unsigned sequence, std::uint64_t time) {
  std::string id(program);
  id += '-' + std::to_string(pid) + '-';
  id += host;
  id += '-' + std::to_string(sequence) + "_TIME" + std::to_string(time);
  return id;
}

std::string StartupMessage(std::string_view kind,
                           const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string message(kind);
  message += ':';
  for (const auto& [key, value] : keys) {
    message += ' ' + key + "=\"";
    for (const char c : value) {
      if (c == ' ' || c == '"' || c == '\\') message += '\\';
      message += c;
    }
    message += '"';
  }
  return message;
}

std::vector<StartupMessageChunk> StartupMessageChunks(std::string_view message) {
  std::vector<StartupMessageChunk> chunks;
  const std::size_t size = message.size() + 1;  // the ending NUL is part of the message
  for (std::size_t at = 0; at < size; at += StartupMessageChunk().size()) {
    StartupMessageChunk chunk{};  // NUL bytes past the message's end
    const std::string_view part = message.substr(at, chunk.size());
    std::copy(part.begin(), part.end(), chunk.begin());
    chunks.push_back(chunk);
  }
  return chunks;
}

}  // namespace quarn
