// The width of a cell text in the result grid's font, measured fast.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <memory>
#include <string_view>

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
  // True when ASCII texts are summed from the table.
  bool FastPathUsable() const { return table_->usable; }

 private:
  struct Table {
    std::array<int, 128> advance64{};
    bool usable = false;
  };
  static std::shared_ptr<const Table> TableFor(const QFont& font);

  QFontMetrics metrics_;
  std::shared_ptr<const Table> table_;
};

}  // namespace quarn
