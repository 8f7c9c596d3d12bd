// The core's platform rules on Windows: "\" separates folders, "/" is read as one too and ":"
// ends a drive part ("C:name"); hidden is the file's attribute bit, not a leading ".". The
// Windows build puts src/search/platform/win32 on the include path, so this is the
// "search/platform.h" it uses.
#pragma once

namespace quarn {

// The separator the walk puts after the base folder and after each subfolder.
inline constexpr char kPathSeparator = '\\';
// The characters a base folder may end with and keep as it is: a separator, or the ":" of a
// drive ("Q:" is the drive's current folder, so its files are "Q:name", as Windows reads them).
inline constexpr char kFolderEndings[] = "\\/:";
// The characters at which a path is split into its folder and its name.
inline constexpr char kPathPartSeparators[] = "\\/:";
// A leading "." hides nothing: the file facts' hidden bit (the attribute) decides.
inline constexpr bool kLeadingDotHides = false;

}  // namespace quarn
