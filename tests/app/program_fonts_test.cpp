// The windows' font is DejaVu Sans itself wherever they run (on Windows the copy the program
// carries), not a stand-in of other widths: every caption's place is measured in it.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "app/Unit1.h"
#include "app/about.h"

namespace quarn {
namespace {

TEST(ProgramFontsTest, TheWindowsGetDejaVuSansItself) {
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")));
  TForm1 form;
  TForm2 about(form.ProductInfo);
  for (const QWidget* window :
       {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(&about)}) {
    const QFontInfo used(window->font());
    EXPECT_EQ(used.family().toStdString(), "DejaVu Sans") << window->objectName().toStdString();
    EXPECT_TRUE(used.exactMatch()) << window->objectName().toStdString();
  }
}

}  // namespace
}  // namespace quarn
