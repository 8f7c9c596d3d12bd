// The test fixtures' temporary folders: made under $TMPDIR, and a step that fails ends the test
// loudly instead of making its tree somewhere else.
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for the lifetime of the object, then puts the old value back.
class ScopedTmpdir {
 public:
  explicit ScopedTmpdir(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", value.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

 private:
  std::optional<std::string> old_;
};

// The names in `folder`, however deep.
std::vector<std::string> Contents(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TempFolderTest, IsMadeUnderTmpdir) {
  const TempFolder outer;
  const ScopedTmpdir tmpdir(outer.Path());
  const TempFolder inner;
  EXPECT_EQ(inner.Path().rfind(outer.Path() + "/quarn-test-", 0), 0U) << inner.Path();
  EXPECT_TRUE(fs::is_directory(inner.Path()));
}

TEST(TempFolderTest, ThatCannotBeMadeFailsLoudlyAndMakesNothing) {
  const TempFolder outer;
  const ScopedTmpdir tmpdir(outer / "missing");
  try {
    const TempFolder inner;
    ADD_FAILURE() << "made " << inner.Path();
  } catch (const FixtureError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("mkdtemp \"" + outer.Path() + "/missing/quarn-test-"), std::string::npos)
        << text;
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
  }
  EXPECT_TRUE(Contents(outer.Path()).empty());
}

TEST(TempFolderTest, EachStepThatFailsThrowsAndLeavesTheTreeAsItWas) {
  const TempFolder temp;
  temp.Folder("made");
  temp.File("made/file", "text");
  temp.Link("made", "link");
  temp.Mode("made/file", 0600);
  const std::vector<std::string> before = Contents(temp.Path());
  EXPECT_EQ(before, (std::vector<std::string>{"link", "made", "made/file"}));

  EXPECT_THROW(temp.File("no/such/file"), FixtureError);
  EXPECT_THROW(temp.Folder("no/such"), FixtureError);
  EXPECT_THROW(temp.Folder("made"), FixtureError);
  EXPECT_THROW(temp.Link("made", "link"), FixtureError);
  EXPECT_THROW(temp.Mode("missing", 0600), FixtureError);
  EXPECT_THROW(WriteTestFile(temp / "no/such/file"), FixtureError);
  EXPECT_EQ(Contents(temp.Path()), before);
}

}  // namespace
}  // namespace quarn
