// The licence window: the owner line and the licence text.
#pragma once

#include <QString>
#include <QWidget>

#include "app/product_info.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quarn {

// The licence window: hidden at start, shown from the About window, hidden when closed.
class TForm3 : public QWidget {
  Q_OBJECT

 public:
  // The window names the company of `info` as the owner.
  explicit TForm3(const TProductInfo& info);
  ~TForm3() override;

  // Create handler: the controls at their design places and the licence text.
  void FormCreate();
  // Show handler: the line that names the owner.
  void FormShow();
  // Resize handler: the window has a fixed size, so there is nothing to do.
  void FormResize();
  // "Close": hides the window.
  void Button1Click();

  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QPushButton* Button1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TProductInfo info_;
};

// The licence text shown in the licence window: src/app/licence.txt, built in as a resource
// (the Windows download's licenses/quarn.txt is the same file).
QString LicenceText();

}  // namespace quarn
