// Fuzzes CompareCellTexts on three texts (the input split at its first two NULs): antisymmetric,
// zero exactly when the texts are equal after ASCII case folding, transitive, and of the sign
// of a plain byte-wise comparison of the folded texts (a prefix first).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "results/column_sort.h"

namespace {

int Sign(int value) {
  return (value > 0) - (value < 0);
}

std::string Folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

int ReferenceSign(std::string_view a, std::string_view b) {
  const std::string x = Folded(a);
  const std::string y = Folded(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const auto p = static_cast<unsigned char>(x[i]);
    const auto q = static_cast<unsigned char>(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return Sign(static_cast<int>(x.size()) - static_cast<int>(y.size()));
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view texts[3];
  for (std::string_view& text : texts) {
    const std::size_t nul = rest.find('\0');
    text = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  int sign[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      sign[i][j] = Sign(quarn::CompareCellTexts(texts[i], texts[j]));
      if (sign[i][j] != ReferenceSign(texts[i], texts[j])) Fail("differs from the reference");
      if ((sign[i][j] == 0) != (Folded(texts[i]) == Folded(texts[j]))) Fail("zero not equality");
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (sign[i][j] != -sign[j][i]) Fail("not antisymmetric");
      for (int k = 0; k < 3; ++k) {
        if (sign[i][j] <= 0 && sign[j][k] <= 0 && sign[i][k] > 0) Fail("not transitive");
        if (sign[i][j] < 0 && sign[j][k] < 0 && sign[i][k] >= 0) Fail("not strictly transitive");
      }
    }
  }
  return 0;
}
