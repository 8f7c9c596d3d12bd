// The width of a cell text in the result grid's font, measured fast.
#include "app/grid_text_width.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <cmath>

namespace quarn {
namespace {

constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

// Qt rounds a text's width (a sum in 1/64 pixel) half up to whole pixels.
int RoundedPixels(long long sum64) {
  return static_cast<int>((sum64 + 32) >> 6);
}

}  // namespace

std::shared_ptr<const GridTextWidth::Table> GridTextWidth::TableFor(const QFont& font) {
  // Built once per font: checking every pair costs about ten thousand measurements.
  static QHash<QString, std::shared_ptr<const Table>> tables;
  // The key leaves out kerning and the shaping strategy, which change the widths.
  const QString key = font.key() + QStringLiteral("/%1/%2")
                                       .arg(font.kerning() ? 1 : 0)
                                       .arg(static_cast<int>(font.styleStrategy()));
  if (auto found = tables.find(key); found != tables.end()) return *found;

  auto table = std::make_shared<Table>();
  const QFontMetrics metrics(font);
  const QFontMetricsF exact(font);
  bool usable = true;
  for (int c = kFirstPrintable; c <= kLastPrintable && usable; ++c) {
    const qreal advance = exact.horizontalAdvance(QString(QChar(c)));
    table->advance64[c] = static_cast<int>(std::lround(advance * 64));
    usable = metrics.horizontalAdvance(QString(QChar(c))) == RoundedPixels(table->advance64[c]);
  }
  for (int a = kFirstPrintable; a <= kLastPrintable && usable; ++a) {
    for (int b = kFirstPrintable; b <= kLastPrintable && usable; ++b) {
      // Compared in 1/64 pixel: a ligature or a kerned pair may round to the same pixels.
      const QString pair = QString(QChar(a)) + QChar(b);
      usable = std::lround(exact.horizontalAdvance(pair) * 64) ==
                   table->advance64[a] + table->advance64[b] &&
               metrics.horizontalAdvance(pair) ==
                   RoundedPixels(table->advance64[a] + table->advance64[b]);
    }
  }
  table->usable = usable;
  tables.insert(key, table);
  return table;
}

GridTextWidth::GridTextWidth(const QFont& font) : metrics_(font), table_(TableFor(font)) {}

std::optional<int> GridTextWidth::SumFromTable(const Table& table, std::string_view text) {
  if (!table.usable) return std::nullopt;
  long long sum64 = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte > kLastPrintable) return std::nullopt;
    sum64 += table.advance64[byte];
  }
  return RoundedPixels(sum64);
}

PartialTextWidth GridTextWidth::TableWidth() const {
  return [table = table_](std::string_view text) { return SumFromTable(*table, text); };
}

int GridTextWidth::operator()(std::string_view text) const {
  if (const std::optional<int> summed = SumFromTable(*table_, text)) return *summed;
  return metrics_.horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace quarn
