// The pictures from their SVG sources, drawn at whatever size and scaling they are shown.
#include "app/pictures.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitPictureResources() {
  Q_INIT_RESOURCE(quarn_pictures_svg);
}

namespace quarn {

QIcon LoadPicture(Picture picture) {
  static const bool registered = (InitPictureResources(), true);
  (void)registered;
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
