// The About window (a plain window until its contents are built).
#pragma once

#include <QWidget>

namespace quarn {

// The About window: hidden at start, shown modelessly by "About...", hidden when closed.
class TForm2 : public QWidget {
  Q_OBJECT

 public:
  TForm2();
  ~TForm2() override;

  // Create handler.
  void FormCreate();
};

}  // namespace quarn
