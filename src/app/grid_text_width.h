// The width of a cell text in the result grid's font, measured fast.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "results/column_fitting.h"

namespace quarn {

// Measures UTF-8 texts in pixels exactly as QFontMetrics::horizontalAdvance does. Texts of
// printable ASCII are summed from a table of character advances (in 1/64 pixel, rounded once at
// the end, as Qt rounds a text's width) when the font shapes them without kerning or
// ligatures, which the table is checked for on every pair of printable ASCII characters (give
// the font no kerning and QFont::PreferNoShaping); other texts, and every text in a font that
// fails the check, are measured by Qt.
class GridTextWidth {
 public:
  explicit GridTextWidth(const QFont& font);

  // The text's width in pixels.
  int operator()(std::string_view text) const;
  // True when ASCII texts are summed from the table (for tests).
  bool FastPathUsable() const { return table_->usable; }
  // The same widths, for any thread: the texts the table sums, while the others are declined
  // (Qt measures those on the window's thread only).
  PartialTextWidth TableWidth() const;

 private:
  struct Table {
    std::array<int, 128> advance64{};
    bool usable = false;
  };
  static std::optional<int> SumFromTable(const Table& table, std::string_view text);
  static std::shared_ptr<const Table> TableFor(const QFont& font);

  QFontMetrics metrics_;
  std::shared_ptr<const Table> table_;
};

}  // namespace quarn
