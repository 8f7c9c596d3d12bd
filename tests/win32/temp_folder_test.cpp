// The Windows test fixtures' temporary folders: made under TMP, and a step that fails ends the
// test loudly instead of making its tree somewhere else.
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace quarn {
namespace {

// Sets TMP and TEMP (Windows reads the first that is set) for the object's lifetime.
class ScopedTemp {
 public:
  explicit ScopedTemp(const std::string& value) {
    for (int i = 0; i < 2; ++i) {
      if (const char* old = std::getenv(kNames[i])) old_[i] = old;
      _putenv_s(kNames[i], value.c_str());
    }
  }
  ~ScopedTemp() {
    for (int i = 0; i < 2; ++i) _putenv_s(kNames[i], old_[i] ? old_[i]->c_str() : "");
  }
  ScopedTemp(const ScopedTemp&) = delete;
  ScopedTemp& operator=(const ScopedTemp&) = delete;

 private:
  static constexpr const char* kNames[2] = {"TMP", "TEMP"};
  std::optional<std::string> old_[2];
};

TEST(TempFolderTest, IsMadeUnderTmpAndThatCannotBeMadeFailsLoudly) {
  const TempFolder outer;
  {
    const ScopedTemp temp(outer.Path());
    const TempFolder inner;
    EXPECT_EQ(inner.Path().rfind(outer.Path() + "\\quarn-test-", 0), 0U) << inner.Path();
  }
  const ScopedTemp temp(outer / "missing");
  EXPECT_THROW(TempFolder(), FixtureError);
  EXPECT_TRUE(std::filesystem::is_empty(outer.Path()));
}

TEST(TempFolderTest, EachStepThatFailsThrows) {
  const TempFolder temp;
  temp.Folder("made");
  temp.File("made\\file", "text");
  EXPECT_THROW(temp.File("no\\such\\file"), FixtureError);
  EXPECT_THROW(temp.Folder("no\\such"), FixtureError);
  EXPECT_THROW(temp.Folder("made"), FixtureError);
}

}  // namespace
}  // namespace quarn
