// The pictures from PNGs drawn from the SVG sources: each size a picture is shown at, at 100 %
// and at 200 %, so Qt picks an exact one rather than scaling.
#include <initializer_list>

#include "app/pictures.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitPictureResources() {
  Q_INIT_RESOURCE(quarn_pictures_png);
}

namespace quarn {
namespace {

QIcon FromFiles(std::initializer_list<const char*> files) {
  QIcon icon;
  for (const char* file : files) icon.addFile(QLatin1String(file));
  return icon;
}

}  // namespace

QIcon LoadPicture(Picture picture) {
  static const bool registered = (InitPictureResources(), true);
  (void)registered;
  switch (picture) {
    case Picture::kAppIcon:
      return FromFiles(
          {":/pictures/quarn-16.png", ":/pictures/quarn-24.png", ":/pictures/quarn-32.png",
           ":/pictures/quarn-48.png", ":/pictures/quarn-55.png", ":/pictures/quarn-64.png",
           ":/pictures/quarn-96.png", ":/pictures/quarn-110.png", ":/pictures/quarn-128.png"});
    case Picture::kStartGlyph:
      return FromFiles({":/pictures/start.png", ":/pictures/start@2x.png"});
    case Picture::kWebsiteGlyph:
      return FromFiles({":/pictures/website.png", ":/pictures/website@2x.png"});
  }
  return QIcon();
}

}  // namespace quarn
