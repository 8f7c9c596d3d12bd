// The main window's actions on a found file: open it, show it in the file manager.
#include "app/Unit1.h"

namespace quarn {

// The shell actions (open a file, show it in the file manager, open the web page) come with
// their own handlers' bodies.
void TForm1::Button5Click() {}
void TForm1::Button6Click() {}
void TForm1::BitBtn15Click() {}
void TForm1::StringGrid1DblClick() {}
}  // namespace quarn
