// The XDG user directories: $XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "shell/user_folders.h"

namespace quarn {
namespace {

// Where each special folder is looked up, and its folder under home when the file is silent.
struct SpecialFolderRule {
  int id;
  std::string_view key;       // user-dirs.dirs key; empty for home itself
  std::string_view fallback;  // below home
};

constexpr std::array<SpecialFolderRule, 3> kRules = {{
    {kSpecialFolderDesktop, "XDG_DESKTOP_DIR", "Desktop"},
    {kSpecialFolderDocuments, "XDG_DOCUMENTS_DIR", "Documents"},
    {kSpecialFolderProfile, "", ""},
}};

std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

std::string JoinHome(std::string_view home, std::string_view rest) {
  std::string path(home);
  if (rest.empty()) return path;
  if (path.back() != '/') path += '/';
  path += rest;
  return path;
}

// The shell-quoted value of a user-dirs.dirs line: "..." with backslash escapes.
bool Unquote(std::string_view value, std::string& out) {
  if (value.size() < 2 || value.front() != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] == '"') return Trim(value.substr(i + 1)).empty();
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return false;  // no closing quote
}

const char* EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ParseUserDirsValue(std::string_view userDirsText, std::string_view key,
                               std::string_view home) {
  std::string result;
  while (!userDirsText.empty()) {
    std::size_t end = userDirsText.find('\n');
    if (end == std::string_view::npos) end = userDirsText.size();
    std::string_view line = Trim(userDirsText.substr(0, end));
    userDirsText.remove_prefix(std::min(end + 1, userDirsText.size()));
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != key) continue;
    std::string value;
    if (!Unquote(Trim(line.substr(equals + 1)), value)) continue;
    // Only "$HOME/..." and absolute paths are valid values; the last valid line wins.
    constexpr std::string_view kHome = "$HOME";
    if (value.compare(0, kHome.size(), kHome) == 0 &&
        (value.size() == kHome.size() || value[kHome.size()] == '/')) {
      if (home.empty()) continue;
      std::string_view rest = std::string_view(value).substr(kHome.size());
      while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
      result = JoinHome(home, rest);
    } else if (!value.empty() && value.front() == '/') {
      result = value;
    }
  }
  return result;
}

std::string SpecialFolderPath(int id, std::string_view home, std::string_view userDirsText) {
  if (home.empty() || home.front() != '/') return {};
  for (const SpecialFolderRule& rule : kRules) {
    if (rule.id != id) continue;
    if (rule.key.empty()) return std::string(home);
    std::string path = ParseUserDirsValue(userDirsText, rule.key, home);
    return path.empty() ? JoinHome(home, rule.fallback) : path;
  }
  return {};
}

std::string GetSpecialFolderPath(int id) {
  const char* home = EnvironmentValue("HOME");
  if (!home) return {};
  const char* configHome = EnvironmentValue("XDG_CONFIG_HOME");
  const std::string configFolder =
      configHome && configHome[0] == '/' ? std::string(configHome) : JoinHome(home, ".config");
  const std::string path =
      SpecialFolderPath(id, home, ReadFileText(JoinHome(configFolder, "user-dirs.dirs")));
  if (path.empty()) return {};
  // Like the desktop shell, a missing special folder is created on request.
  if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return {};
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  return path;
}

}  // namespace quarn
