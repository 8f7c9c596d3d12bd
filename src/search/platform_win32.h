// The core's platform rules on Windows: "\" separates folders, "/" is read as one too and ":"
// ends a drive part ("C:name"); hidden is the file's attribute bit, not a leading ".". Chosen by
// CMake as "search/platform.h".
#pragma once

namespace quarn {

// The separator the walk puts after the base folder and after each subfolder.
inline constexpr char kPathSeparator = '\\';
// The characters a base folder may end with and keep as it is: a separator, or the ":" of a
// drive ("Q:" is the drive's current folder, so its files are "Q:name", as Windows reads them).
inline constexpr char kFolderEndings[] = "\\/:";
// The characters at which a path is split into its folder and its name.
inline constexpr char kPathPartSeparators[] = "\\/:";
// Hidden files are those whose name starts with "." (else the file facts say).
inline constexpr bool kLeadingDotHides = false;

}  // namespace quarn
