// Windows has no DejaVu Sans, the font every caption's place is measured in: the program
// carries it (quarn_fonts.qrc, with its licence in the download) and adds it for itself.
#include <QFontDatabase>
#include <QString>

#include "app/program_fonts.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitFontResources() {
  Q_INIT_RESOURCE(quarn_fonts);
}

namespace quarn {

void LoadProgramFonts() {
  InitFontResources();
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
}

}  // namespace quarn
