/*
 * Checks how the time separator is derived from strftime-style formats and which separators come
 * out for the C locale and for unknown ones. The first test passes format strings straight in. The
 * second goes through the process environment, where ScopedEnv sets LC_ALL for one round of the
 * loop and restores it before the next.
 */
#include "shell/locale_separators.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace quarn {
namespace {

TEST(LocaleSeparatorsTest, TimeSeparatorFromFormat) {
  const struct {
    const char* timeFormat;
    // Supplies the layout when timeFormat is "%r": with "%I.%M.%S %p" the result is ".".
    const char* amPmFormat;
    const char* separator;
  } kCases[] = {
      {"%H:%M:%S", "", ":"},
      {"%T", "", ":"},
      {"%R", "", ":"},
      {"%H.%M.%S", "", "."},
      {"%k:%M", "", ":"},
      {"%-H.%M", "", "."},
      {"%OH:%OM:%OS", "", ":"},
      {"%r", "%I.%M.%S %p", "."},
      {"%r", "%p %l:%M:%S", ":"},
      {"%p %I:%M:%S", "", ":"},
      {"%H%M%S", "", ":"},        // no separator at all
      {"%H時%M分%S秒", "", ":"},  // words after each field, not a separator
      {"", "", ":"},              // unreadable
      {"%M:%S", "", ":"},         // no hours
      {"%H:%M:%S %Z", "", ":"},
      {"%%H-%H-%M-%S", "", "-"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(TimeSeparatorFromFormat(c.timeFormat, c.amPmFormat), c.separator)
        << c.timeFormat << " / " << c.amPmFormat;
  }
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
    // empty old_ means the variable was unset.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LocaleSeparatorsTest, DefaultsForCAndUnknownLocales) {
  for (const char* locale : {"C", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    ScopedEnv env("LC_ALL", locale);
    const LocaleSeparators separators = ReadLocaleSeparators();
    EXPECT_EQ(separators.decimal, ".") << locale;
    EXPECT_EQ(separators.time, ":") << locale;
    EXPECT_EQ(separators.View().decimal, ".");
  }
}

}  // namespace
}  // namespace quarn
