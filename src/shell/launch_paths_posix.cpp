// Paths and URIs handed to the launcher.
#include "shell/launcher.h"

namespace quarn {

std::string AbsoluteLaunchPath(std::string_view path, std::string_view workingFolder) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::string absolute(workingFolder);
  if (absolute.empty() || absolute.back() != '/') absolute.push_back('/');
  absolute.append(path);
  return absolute;
}

std::string FileUri(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  uri.reserve(uri.size() + path.size() * 3);
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == '/';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[byte >> 4]);
      uri.push_back(kHex[byte & 0xF]);
    }
  }
  return uri;
}

std::string ContainingFolder(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "/";
  return std::string(path.substr(0, slash + 1));
}

const char* const kShowInFileManagerText = "Show in folder";

}  // namespace quarn
