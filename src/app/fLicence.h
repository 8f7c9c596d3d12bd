// The licence window (a plain window until its contents are built).
#pragma once

#include <QWidget>

namespace quarn {

// The licence window: hidden at start, shown from the About window, hidden when closed.
class TForm3 : public QWidget {
  Q_OBJECT

 public:
  TForm3();
  ~TForm3() override;

  // Create handler.
  void FormCreate();
};

}  // namespace quarn
