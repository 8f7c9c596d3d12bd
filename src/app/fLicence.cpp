// The licence window.
#include "app/fLicence.h"

#include "app/Unit1.h"

namespace quarn {

TForm3::TForm3() {
  Form3 = this;
  setObjectName(QStringLiteral("Form3"));
  // Only the main window's closing ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
  FormCreate();
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::FormCreate() {
  setWindowTitle(QStringLiteral("Licence"));
  resize(500, 400);
}

}  // namespace quarn
