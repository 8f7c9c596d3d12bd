// The core's platform rules on Linux: "/" alone separates folders (":" and "\" are ordinary name
// characters) and a name that starts with "." is hidden. The Linux build puts
// src/search/platform/posix on the include path, so this is the "search/platform.h" it uses.
#pragma once

namespace quarn {

// The separator the walk puts after the base folder and after each subfolder.
inline constexpr char kPathSeparator = '/';
// The characters a base folder may end with and keep as it is.
inline constexpr char kFolderEndings[] = "/";
// The characters at which a path is split into its folder and its name.
inline constexpr char kPathPartSeparators[] = "/";
// A name's leading "." hides a file (the file facts' hidden bit is not read).
inline constexpr bool kLeadingDotHides = true;

}  // namespace quarn
