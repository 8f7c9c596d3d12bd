// The About window: product name, version, year and company, the site link and the licence
// link.
#pragma once

#include <QWidget>

#include "app/product_info.h"

class QLabel;
class QPushButton;

namespace quarn {

// The About window: hidden at start, shown modelessly by "About...", hidden when closed.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // The window shows the name, version, year, company and site of `info`.
  explicit TForm2(const TProductInfo& info);
  ~TForm2() override;

  // Create handler: the controls at their design places.
  void FormCreate();
  // Show handler: the name, version, year and company line and the site address.
  void FormShow();
  // "OK": hides the window.
  void Button1Click();
  // The site link: opens the address it shows.
  void Label6Click();
  // The site link is underlined while the mouse is over it.
  void Label6MouseEnter();
  // The site link is plain again when the mouse leaves it.
  void Label6MouseLeave();
  // The licence link: shows the licence window (or brings it to the front).
  void Label7Click();
  // The licence link is underlined while the mouse is over it.
  void Label7MouseEnter();
  // The licence link is plain again when the mouse leaves it.
  void Label7MouseLeave();

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label6;
  QLabel* Label7;
  QPushButton* Button1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TProductInfo info_;
  QLabel* pressedLink_ = nullptr;  // the link the left button was pressed on, until its release
};

}  // namespace quarn
