// The Linux path rules of the core: "/" alone separates, a leading "." hides.
#include <gtest/gtest.h>

#include "results/row_texts.h"
#include "search/path_list.h"
#include "search/walk.h"

namespace quarn {
namespace {

// A backslash or a colon is an ordinary character in a Linux file name, so "C:\dir\file" is a name
// with an empty folder. SplitPath and PathList must split at the same place.
TEST(PosixPathRulesTest, OnlySlashSeparates) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/x/a:b\\c.TXT", "/x/", "a:b\\c.TXT"},
      {"C:\\dir\\file", "", "C:\\dir\\file"},
      {"C:name", "", "C:name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(SplitPath(c.path).folder, c.folder);
    EXPECT_EQ(SplitPath(c.path).name, c.name);
    const PathList list = {c.path};
    EXPECT_EQ(list.Folder(0), c.folder);
    EXPECT_EQ(list.Name(0), c.name);
  }
  // A slash is added only where none ends the path. The empty base stays empty, since adding one
  // would turn it into the root folder.
  EXPECT_EQ(NormaliseBaseFolder("/home/u"), "/home/u/");
  EXPECT_EQ(NormaliseBaseFolder("/home/u/"), "/home/u/");
  EXPECT_EQ(NormaliseBaseFolder("C:\\dir\\"), "C:\\dir\\/");
  EXPECT_EQ(NormaliseBaseFolder(""), "");
}

// The name overrides the hidden flag in both directions: ".dot" is hidden with the flag off, and
// "plain" is not with it on.
TEST(PosixPathRulesTest, LeadingDotHidesWhateverTheFactsSay) {
  FileFacts facts;
  facts.found = true;
  EXPECT_EQ(MakeRowFacts("/d/.dot", facts, Separators{}).attributeText, "Hidden ");
  facts.hidden = true;
  EXPECT_EQ(MakeRowFacts("/d/plain", facts, Separators{}).attributeText, "");
}

}  // namespace
}  // namespace quarn
