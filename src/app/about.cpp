// The About window.
#include "app/about.h"

#include "app/Unit1.h"

namespace quarn {

TForm2::TForm2() {
  Form2 = this;
  setObjectName(QStringLiteral("Form2"));
  // Only the main window's closing ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  FormCreate();
}

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
  setWindowTitle(QStringLiteral("About"));
  resize(400, 300);
}

}  // namespace quarn
