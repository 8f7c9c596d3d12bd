// The window's pictures: the application icon and the glyphs of two buttons. Linux draws them
// from their SVG sources (pictures_svg.cpp); the Windows build, whose Qt has no SVG support,
// from PNGs drawn from the same sources at 100 % and 200 % (pictures_png.cpp, made by
// scripts/draw-windows-pictures.sh).
#pragma once

#include <QIcon>

namespace quarn {

// Which picture.
enum class Picture { kAppIcon, kStartGlyph, kWebsiteGlyph };

// The picture as an icon that draws crisp at the screen's scaling.
QIcon LoadPicture(Picture picture);

}  // namespace quarn
