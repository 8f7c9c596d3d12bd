// Launch paths on Windows: drive and share paths, "\" separators, "file:///C:/..." URIs.
#include <string>
#include <string_view>

#include "shell/launcher.h"

namespace quarn {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "C:\..." or "\\server\share\..." (also with "/").
bool IsAbsolute(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  return path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

}  // namespace

std::string AbsoluteLaunchPath(std::string_view path, std::string_view workingFolder) {
  if (IsAbsolute(path)) return std::string(path);
  std::string absolute(workingFolder);
  if (absolute.empty() || !IsSeparator(absolute.back())) absolute.push_back('\\');
  absolute.append(path);
  return absolute;
}

std::string FileUri(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  // A share keeps its server as the URI's host; a drive path gets an empty host.
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    uri += "//";
    path.remove_prefix(2);
  } else {
    uri += "///";
  }
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool keep = IsLetter(c) || (byte >= '0' && byte <= '9') || c == '-' || c == '.' ||
                      c == '_' || c == '~' || c == ':';
    if (keep) {
      uri += c;
    } else if (IsSeparator(c)) {
      uri += '/';
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::string ContainingFolder(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return std::string(path.substr(0, 0));
  return std::string(path.substr(0, separator + 1));
}

const char* const kShowInFileManagerText = "Select in Explorer";

}  // namespace quarn
