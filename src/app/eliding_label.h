// A one-line label that never paints past its width.
#pragma once

#include <QLabel>

namespace quarn {

// A label whose text, when wider than the label (the label's maximum width bounds it), is
// painted cut at the end with "…"; its tooltip then shows the whole text first, then the
// tooltip of its own. text() is always the whole text.
class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as painted: the whole text, or its beginning and "…" when it is wider than the
  // label.
  QString ShownText() const;
  // The tooltip shown: the whole text and the label's own tooltip on a line after it when the
  // text is cut, else the label's own tooltip.
  QString ToolTipText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool IsCut() const;
};

}  // namespace quarn
