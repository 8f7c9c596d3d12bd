// A line edit that shows the characters Qt would draw as blanks or let reorder the text as
// visible marks.
#pragma once

#include <QLineEdit>

class QStyleOptionFrame;

#include "app/visible_text.h"

namespace quarn {

// A QLineEdit whose text, while it holds characters that WithVisibleMarks marks (a NUL, a
// right-to-left override, ...), is painted with those marks; editing, the cursor, selection,
// copy and paste stay Qt's and work on the real characters, which text() keeps. Text without
// such characters is painted by QLineEdit itself.
class MarkedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MarkedLineEdit(QWidget* parent);

  // True when the text holds characters shown as marks.
  bool ShowsMarks() const { return hasMarks_; }
  // The text as painted while ShowsMarks().
  QString ShownText() const { return marked_.shown; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The rectangle the text is painted in.
  QRect Contents(const QStyleOptionFrame& panel) const;
  // The position in text() nearest to the point `x` of the marked rendering.
  int PositionAt(int x) const;

  MarkedText marked_;
  bool hasMarks_ = false;
  int hscroll_ = 0;  // how far the painted text begins left of its line
  int anchor_ = 0;   // where a mouse selection began
};

}  // namespace quarn
