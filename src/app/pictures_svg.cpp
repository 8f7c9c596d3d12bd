// The pictures from their SVG sources, drawn at whatever size and scaling they are shown.
#include "app/pictures.h"

namespace quarn {

QIcon LoadPicture(Picture picture) {
  switch (picture) {
    case Picture::kAppIcon:
      return QIcon(QStringLiteral(":/icons/quarn.svg"));
    case Picture::kStartGlyph:
      return QIcon(QStringLiteral(":/glyphs/start.svg"));
    case Picture::kWebsiteGlyph:
      return QIcon(QStringLiteral(":/glyphs/website.svg"));
  }
  return QIcon();
}

}  // namespace quarn
