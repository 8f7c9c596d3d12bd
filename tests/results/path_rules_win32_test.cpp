// The Windows path rules of the core: "\" separates ("/" and a drive's ":" too), a base folder
// gets "\" appended, and hidden is the attribute bit, not a leading ".".
#include <gtest/gtest.h>

#include "results/row_texts.h"
#include "search/path_list.h"
#include "search/walk.h"

namespace quarn {
namespace {

// The folder keeps its closing separator, so folder and name joined give the path again, as "C:"
// and "name.x" do. The extension runs from the last dot of the name and keeps its case; a dot in a
// folder, as in "C:\d.x\noext", does not count.
TEST(Win32PathRulesTest, BackslashSlashAndDriveColonSeparate) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\dir\\file.TXT", "C:\\dir\\", "file.TXT", ".TXT"},
      {"C:\\file", "C:\\", "file", ""},
      {"C:name.x", "C:", "name.x", ".x"},
      {"\\\\server\\share\\d\\f.tar.gz", "\\\\server\\share\\d\\", "f.tar.gz", ".gz"},
      {"C:/mixed\\parts/f", "C:/mixed\\parts/", "f", ""},
      {"\\\\?\\C:\\long\\f", "\\\\?\\C:\\long\\", "f", ""},
      {"C:\\d.x\\noext", "C:\\d.x\\", "noext", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    // The list has to cut each path where SplitPath does.
    const PathList list = {c.path};
    EXPECT_EQ(list.Folder(0), c.folder);
    EXPECT_EQ(list.Name(0), c.name);
  }
}

// A separator already at the end is kept in whichever form it has, so "C:/Users/u/" gets no
// backslash. "C:" must stay bare, because "C:\" is the drive's root, a different folder. The empty
// base stays empty for a like reason: a lone backslash would mean the root of the current drive.
TEST(Win32PathRulesTest, BaseFolderEndsInOneSeparator) {
  struct Case {
    const char* base;
    const char* normalised;
  };
  const Case cases[] = {
      {"C:", "C:"},  // the drive's current folder, as Windows reads "C:name"
      {"C:\\", "C:\\"},
      {"C:\\Users\\u", "C:\\Users\\u\\"},
      {"C:/Users/u/", "C:/Users/u/"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseBaseFolder(c.base), c.normalised) << c.base;
}

// The leading dot of ".dot" has no effect here. The special flag appears as "SysFile", and each
// word is followed by a blank, the last one too.
TEST(Win32PathRulesTest, HiddenIsTheAttributeBit) {
  FileFacts facts;
  facts.found = true;
  EXPECT_EQ(MakeRowFacts("C:\\d\\.dot", facts, Separators{}).attributeText, "");
  facts.hidden = true;
  facts.special = true;
  EXPECT_EQ(MakeRowFacts("C:\\d\\plain", facts, Separators{}).attributeText, "Hidden SysFile ");
}

}  // namespace
}  // namespace quarn
