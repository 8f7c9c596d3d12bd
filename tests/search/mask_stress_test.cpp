// Mask lists far larger than anyone types (100,000 characters, 10,000 stars, 10,000 items) and
// names built against the matcher's backtracking. The matcher keeps only its latest any-run to
// retry, so a name costs at most (name length) x (mask length) steps; a matcher that retried
// every earlier any-run would need exponential time on the star-heavy shapes below, and one
// that copied or re-parsed per retry would need far more than the bound on the long tail.
// Measured by hand (RelWithDebInfo, one core, 2.4 ns a step): the 100,000-character tail
// against a name 100 bytes longer takes 0.012 s. The worst case found, the same mask against
// "aaa...aba" of 100,101 bytes, retries the tail from every byte up to the "b": 5 * 10^9 steps,
// 7 s, still within names x mask length, so it is checked here at a 20,000-byte scale only.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "search/mask_list.h"

namespace quarn {
namespace {

std::string Repeat(std::string_view part, std::size_t times) {
  std::string out;
  out.reserve(part.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

TEST(MaskStressTest, TenThousandItemsParseAndEachCounts) {
  // "*.e0;*.e1;...;*.e9999": 10,000 items, about 88,000 characters.
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "*.e" + std::to_string(i) + ";";
  const MaskList list = ParseMaskList(text);
  ASSERT_EQ(list.masks.size(), 10000u);
  EXPECT_TRUE(MaskListMatches(list, "a.e0"));
  EXPECT_TRUE(MaskListMatches(list, "a.E9999"));
  EXPECT_TRUE(MaskListMatches(list, "x.e10.e5000"));
  EXPECT_FALSE(MaskListMatches(list, "a.e10000"));
  EXPECT_FALSE(MaskListMatches(list, "a.e"));

  // The same items with blanks only, and one invalid item at the very end fails the list.
  std::string blanks = text;
  for (char& c : blanks) {
    if (c == ';') c = ' ';
  }
  EXPECT_EQ(ParseMaskList(blanks).masks.size(), 10000u);
  EXPECT_THROW(ParseMaskList(text + "[x"), MaskError);
}

TEST(MaskStressTest, HundredThousandCharacterItemsParse) {
  // 20,000 byte sets in one item: 100,000 characters.
  const Mask sets = ParseMaskList(Repeat("[a-c]", 20000)).masks.at(0);
  EXPECT_EQ(sets.minLength, 20000u);
  EXPECT_EQ(sets.maxLength, 20000u);
  EXPECT_TRUE(MaskMatches(sets, Repeat("aBc", 6666) + "cb"));
  EXPECT_FALSE(MaskMatches(sets, Repeat("aBc", 6666) + "cd"));
  EXPECT_FALSE(MaskMatches(sets, Repeat("a", 19999)));

  // 100,000 stars act as one any-run.
  const Mask stars = ParseMaskList(std::string(100000, '*')).masks.at(0);
  EXPECT_EQ(stars.elements.size(), 1u);
  EXPECT_TRUE(MaskMatches(stars, ""));
  EXPECT_TRUE(MaskMatches(stars, std::string(100000, 'z')));
}

TEST(MaskStressTest, TenThousandStarsAgainstLongNamesOfTheOneLetter) {
  // "*a*a*...*a*b": 10,001 stars, 20,002 characters. Every "a" matches at once, so the
  // latest star alone is retried, once a byte of the name.
  const std::string mask = Repeat("*a", 10000) + "*b";
  const MaskList list = ParseMaskList(mask);
  ASSERT_EQ(list.masks.at(0).elements.size(), 20002u);
  const std::string name(100000, 'a');
  EXPECT_FALSE(MaskListMatches(list, name));
  EXPECT_TRUE(MaskListMatches(list, name + "b"));
  EXPECT_TRUE(MaskListMatches(list, name + "bxb"));
  EXPECT_FALSE(MaskListMatches(list, std::string(9999, 'a') + "b"));  // one "a" short
  EXPECT_TRUE(MaskListMatches(list, std::string(10000, 'A') + "B"));

  // "?" between the stars: every retry moves one byte, never an earlier star.
  const MaskList anyBytes = ParseMaskList(Repeat("*?a", 10000) + "b");
  EXPECT_FALSE(MaskListMatches(anyBytes, name));
  EXPECT_TRUE(MaskListMatches(anyBytes, name + "b"));
  EXPECT_FALSE(MaskListMatches(anyBytes, std::string(19999, 'a') + "b"));
  EXPECT_TRUE(MaskListMatches(anyBytes, std::string(20000, 'a') + "b"));
}

TEST(MaskStressTest, LongTailAfterOneStarIsRetriedOncePerStartingByte) {
  // "a*aaa...ab", 100,000 characters, against names up to 100 bytes longer than its tail: the
  // tail is tried from each of the first 101 bytes, about 10^7 steps a name. The fixed-tail
  // shortcut ("*" then single bytes) is defeated by the "a" in front.
  const std::string tail = std::string(99997, 'a') + "b";
  const MaskList list = ParseMaskList("a*" + tail);
  ASSERT_EQ(list.masks.at(0).elements.size(), 100000u);
  const std::string name(100099, 'a');
  EXPECT_FALSE(MaskListMatches(list, name));
  EXPECT_TRUE(MaskListMatches(list, name + "b"));
  EXPECT_TRUE(MaskListMatches(list, "a" + tail));
  EXPECT_FALSE(MaskListMatches(list, tail));  // one byte short of the mask

  // A "b" one byte before the end: the tail fails at the "b" from every start before it.
  const MaskList shorter = ParseMaskList("a*" + std::string(1999, 'a') + "b");
  EXPECT_FALSE(MaskListMatches(shorter, std::string(20000, 'a') + "ba"));
  EXPECT_TRUE(MaskListMatches(shorter, std::string(20000, 'a') + "b"));
}

TEST(MaskStressTest, ManyNamesAgainstTenThousandMasks) {
  // 10,000 different items "*a*b*c?NNNN" and "*[a]*b*c?NNNN" (NNNN from 1000 to 9999): a name
  // tries every mask until one matches, each in at most (name length) x (mask length) steps.
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text +=
        (i < 9000 ? "*a" : "*[a]") + std::string("*b*c?") + std::to_string(1000 + i % 9000) + ";";
  }
  const MaskList list = ParseMaskList(text);
  ASSERT_EQ(list.masks.size(), 10000u);
  // Names "abcabc...abcxN": they match exactly when N has four digits.
  for (int n = 800; n < 1300; ++n) {
    const std::string name = Repeat("abc", 20) + "x" + std::to_string(n);
    EXPECT_EQ(MaskListMatches(list, name), n >= 1000) << name;
  }
  EXPECT_FALSE(MaskListMatches(list, Repeat("abc", 20) + "xx1000"));  // "c" not just before "?"
  EXPECT_FALSE(MaskListMatches(list, Repeat("acb", 20) + "cx1000" + "0"));  // five digits
}

}  // namespace
}  // namespace quarn
