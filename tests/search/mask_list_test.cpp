#include "search/mask_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

struct MatchCase {
  const char* masks;
  const char* name;
  bool match;
};

TEST(MaskListTest, MatchesNamesAsTheTableSays) {
  const MatchCase cases[] = {
      {"*.jpg; *.bmp; *.png;", "a.jpg", true},
      {"*.jpg; *.bmp; *.png;", "b.BMP", true},
      {"*.jpg; *.bmp; *.png;", "c.txt", false},
      {"", "README", true},
      {"; ;", "README", true},
      {"*", "README", true},
      {"*.*", "a.txt", true},
      {"*.*", ".profile", true},
      {"*.*", "README", false},
      {"*.", "README", false},
      {"*.", "a.txt", false},
      {"*.", "a.", true},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?.txt", "я.txt", false},
      {"??.txt", "я.txt", true},
      {"[я]", "я", false},
      {"[я]", "\xD1", true},  // a set member is one byte of the letter
      {"[a-c]*", "Apple.doc", true},
      {"[a-c]*", "dog", false},
      {"[!a-c]*", "dog", true},
      {"[!a-c]*", "Cat", false},
      {"my file.txt", "my file.txt", false},
      {"my file.txt", "FILE.TXT", true},
      {"my file.txt", "my", true},
      {"my?file.txt", "my file.txt", true},
      {"[a-c-e]x", "dx", true},
      {"[a-c-e]x", "Ex", true},
      {"[a-c-e]x", "fx", false},
      {"[z-a]*", "zed", true},
      {"[z-a]*", "m", false},
      {"[z-a]*", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "acb", false},
      {"*.gz", "archive.tar.gz", true},
      {"*.tar", "archive.tar.gz", false},
      // Only a-z fold: other letters compare as bytes.
      {"*.TXT", "a.txt", true},
      {"Я.txt", "я.txt", false},
      {"é", "É", false},
      // "]" gets into a set only as the end of a range.
      {"[A-]]", "]", true},
      {"[A-]]", "b", true},
      {"[A-]]", "\\", true},
      {"[A-]]", "^", false},
      {"[a-]]", "]", true},
      // "]", "!" and "-" outside a set are literals; "!" inside after the first byte too.
      {"a]b", "A]B", true},
      {"!-x", "!-X", true},
      {"[a!]", "!", true},
      {"[!!]", "!", false},
      {"[!!]", "a", true},
      // A range end is upper-cased too: [A-z] is A..Z.
      {"[A-z]", "_", false},
      {"[A-z]", "q", true},
      // Runs of stars act as one; stars may stand anywhere.
      {"***", "", true},
      {"a***b", "ab", true},
      {"a***b", "aXYZb", true},
      {"*a*", "bab", true},
      {"*a*", "bbb", false},
      {"*?", "", false},
      {"*?", "x", true},
      // Length bounds: no any-run means an exact length.
      {"???", "ab", false},
      {"???", "abcd", false},
      {"???", "abc", true},
      {"?", "", false},
      {"a*", "", false},
      // Backtracking over a repeated prefix.
      {"*ab*abc", "xabababcabc", true},
      {"*aab", "aaaab", true},
      {"*aab", "aaaba", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MaskListMatches(ParseMaskList(c.masks), c.name), c.match)
        << "masks '" << c.masks << "', name '" << c.name << "'";
  }
}

TEST(MaskListTest, SplitsAtSeparatorAndBlankOnly) {
  struct SplitCase {
    const char* text;
    std::size_t count;
  };
  const SplitCase cases[] = {
      {"", 0},
      {"; ;", 0},
      {";;;   ", 0},
      {"*.jpg; *.bmp; *.png;", 3},
      {"my file", 2},
      {"a;b c", 3},
      {"\t*.txt", 1},
      {"x,y", 1},
      // A repeated item (ASCII letters in either case) is compiled once.
      {"*.a;*.a", 1},
      {"*.jpg *.JPG;*.Jpg", 1},
      {"[a-c]x [A-C]X", 1},
      {"*.a;*.b;*.a", 2},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(ParseMaskList(c.text).masks.size(), c.count) << "'" << c.text << "'";
  }
  // A tab is no separator: it belongs to the item and must be matched.
  EXPECT_FALSE(MaskListMatches(ParseMaskList("\t*.txt"), "a.txt"));
  EXPECT_TRUE(MaskListMatches(ParseMaskList("\t*.txt"), "\ta.txt"));
  // Millions of one mask are one mask; a repeat of a broken item fails as the item does.
  std::string pasted;
  for (int k = 0; k < 2'000'000; ++k) pasted += "*.jpg;";
  EXPECT_EQ(ParseMaskList(pasted).masks.size(), 1u);
  EXPECT_THROW(ParseMaskList("*.a;[b;[b"), MaskError);
  // Another separator character may be given; the blank still separates.
  EXPECT_EQ(ParseMaskList("a,b c;d", ',').masks.size(), 3u);
}

TEST(MaskListTest, KeepsLengthBoundsAndCollapsesStarRuns) {
  const Mask star = ParseMaskList("*.txt").masks.at(0);
  EXPECT_EQ(star.minLength, 4u);
  EXPECT_EQ(star.maxLength, Mask::kUnbounded);

  const Mask fixed = ParseMaskList("?.t[xy]t").masks.at(0);
  EXPECT_EQ(fixed.minLength, 5u);
  EXPECT_EQ(fixed.maxLength, 5u);
  EXPECT_EQ(fixed.sets.size(), 1u);

  const Mask runs = ParseMaskList("**a***?*").masks.at(0);
  ASSERT_EQ(runs.elements.size(), 5u);
  EXPECT_EQ(runs.elements[0].kind, MaskElementKind::kAnyRun);
  EXPECT_EQ(runs.elements[1].kind, MaskElementKind::kLiteral);
  EXPECT_EQ(runs.elements[1].value, 'A');
  EXPECT_EQ(runs.elements[2].kind, MaskElementKind::kAnyRun);
  EXPECT_EQ(runs.elements[3].kind, MaskElementKind::kAnyByte);
  EXPECT_EQ(runs.elements[4].kind, MaskElementKind::kAnyRun);
  EXPECT_EQ(runs.minLength, 2u);
}

// Past 65,536 byte sets each set keeps its own index: set 65,536 is "[y]", not set 0's "[x]".
TEST(MaskListTest, EverySetOfAVeryLongMaskKeepsItsOwnBytes) {
  constexpr std::size_t kSets = 65536;
  std::string text;
  for (std::size_t i = 0; i < kSets; ++i) text += "[x]";
  text += "[y]";
  const MaskList list = ParseMaskList(text);
  EXPECT_TRUE(MaskListMatches(list, std::string(kSets, 'x') + "y"));
  EXPECT_FALSE(MaskListMatches(list, std::string(kSets, 'x') + "x"));
}

TEST(MaskListTest, InvalidCharSetFailsTheWholeListNamingTheItemAsTyped) {
  struct ErrorCase {
    const char* text;
    const char* item;
  };
  const ErrorCase cases[] = {
      {"[abc", "[abc"},
      {"[", "["},
      {"[]", "[]"},
      {"[!]", "[!]"},
      {"[-a]", "[-a]"},
      {"[a-]", "[a-]"},
      {"[!-a]", "[!-a]"},
      {"*.txt; [abc", "[abc"},
      {"[abc *.txt", "[abc"},
      {"ok;[Xy-;[]", "[Xy-"},  // the first invalid item counts, typed case kept
      {"*.TXT;[]x", "[]x"},
  };
  for (const ErrorCase& c : cases) {
    try {
      ParseMaskList(c.text);
      ADD_FAILURE() << "no error for '" << c.text << "'";
    } catch (const MaskError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("The char set in mask \"") + c.item + "\" is not valid!")
          << "'" << c.text << "'";
    }
  }
}

// The matching rules as written, one element at a time with plain recursion for any-runs,
// and no length bounds: the matcher's shortcuts must never change a result.
bool ReferenceMatch(const Mask& mask, std::size_t element, std::string_view name, std::size_t pos) {
  if (element == mask.elements.size()) return pos == name.size();
  const MaskElement e = mask.elements[element];
  if (e.kind == MaskElementKind::kAnyRun) {
    for (std::size_t start = pos; start <= name.size(); ++start) {
      if (ReferenceMatch(mask, element + 1, name, start)) return true;
    }
    return false;
  }
  if (pos == name.size()) return false;
  unsigned char byte = static_cast<unsigned char>(name[pos]);
  if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 32);
  const bool accepted = e.kind == MaskElementKind::kAnyByte ||
                        (e.kind == MaskElementKind::kLiteral && e.value == byte) ||
                        (e.kind == MaskElementKind::kByteSet && mask.sets[e.value].test(byte));
  return accepted && ReferenceMatch(mask, element + 1, name, pos + 1);
}

std::vector<std::string> AllStrings(const std::vector<std::string>& parts, int maxParts) {
  std::vector<std::string> result = {""};
  std::size_t layerStart = 0;
  for (int length = 1; length <= maxParts; ++length) {
    const std::size_t layerEnd = result.size();
    for (std::size_t i = layerStart; i < layerEnd; ++i) {
      for (const std::string& part : parts) result.push_back(result[i] + part);
    }
    layerStart = layerEnd;
  }
  return result;
}

TEST(MaskListTest, AgreesWithPlainRecursiveMatchingOnEveryShape) {
  // Every mask shape up to four parts (so "*.ext"-like tails, stars anywhere, sets, "?")
  // against every name up to five bytes over a small alphabet.
  const std::vector<std::string> maskParts = {"*", "?", "a", "B", ".", "[a-b]", "[!a]"};
  const std::vector<std::string> names = AllStrings({"a", "b", "A", ".", "c"}, 5);
  int matches = 0;
  for (const std::string& text : AllStrings(maskParts, 4)) {
    if (text.empty()) continue;
    const Mask mask = ParseMaskList(text).masks.at(0);
    for (const std::string& name : names) {
      const bool expected = ReferenceMatch(mask, 0, name, 0);
      ASSERT_EQ(MaskMatches(mask, name), expected)
          << "mask '" << text << "', name '" << name << "'";
      matches += expected;
    }
  }
  EXPECT_GT(matches, 0);
}

}  // namespace
}  // namespace quarn
