// The user's special folders (desktop, documents, home) as the XDG user directories give them.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// Folder numbers the window's folder buttons ask for.
enum SpecialFolderId : int {
  kSpecialFolderDesktop = 0,
  kSpecialFolderDocuments = 5,
  kSpecialFolderProfile = 40,
};

// The value of `key` (e.g. "XDG_DESKTOP_DIR") in the text of a user-dirs.dirs file, with
// "$HOME" expanded to `home`; empty when the key is missing or its value is not usable.
std::string ParseUserDirsValue(std::string_view userDirsText, std::string_view key,
                               std::string_view home);

// The path of special folder `id` for the user whose home is `home` and whose user-dirs.dirs
// holds `userDirsText`; empty when there is none (no home, or an unknown id).
std::string SpecialFolderPath(int id, std::string_view home, std::string_view userDirsText);

// The path of special folder `id` for the current user, created when it is missing; empty when
// there is none or it can't be created.
std::string GetSpecialFolderPath(int id);

}  // namespace quarn
