// The program body: the application object, the three windows in order, the message loop.
// `quarn [FOLDER]` starts with FOLDER (a path or a file:// URI) as the base folder.
#include <QApplication>
#include <clocale>
#include <memory>

#include "app/Unit1.h"
#include "app/about.h"
#include "app/fLicence.h"
#include "app/program_fonts.h"
#include "shell/heap_memory.h"
#include "shell/locale_separators.h"

int main(int argc, char* argv[]) {
  // Before anything is allocated: a search's large blocks go back to the system when dropped.
  quarn::KeepLargeBlocksOutOfTheHeap();
  QApplication application(argc, argv);
  quarn::LoadProgramFonts();
  // The user's locale decides the separators of numbers and times, read once here.
  std::setlocale(LC_ALL, "");
  quarn::ProgramSeparators = quarn::ReadLocaleSeparators();

  auto form1 = std::make_unique<quarn::TForm1>();
  auto form2 = std::make_unique<quarn::TForm2>(form1->ProductInfo);
  auto form3 = std::make_unique<quarn::TForm3>(form1->ProductInfo);
  // QApplication has taken its own options (-platform and the like) out of the arguments.
  form1->ApplyStartArguments(QApplication::arguments());
  form1->showMaximized();
  return application.exec();
}
