// A line edit that shows the characters Qt would draw as blanks or let reorder the text as
// visible marks.
#pragma once

#include <QLineEdit>
#include <QTextLayout>

#include "app/visible_text.h"

class QStyleOptionFrame;

namespace quarn {

// A QLineEdit whose text, while it holds characters that WithVisibleMarks marks (a NUL, a
// right-to-left override, ...), is painted with those marks; editing, the cursor, selection,
// copy and paste stay Qt's and work on the real characters, which text() keeps. Text without
// such characters is painted by QLineEdit itself.
class MarkedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MarkedLineEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Marks `text` and lays the marked text out in one line, as QLineEdit lays out its own.
  void LayOut(const QString& text);
  // The rectangle the text is painted in.
  QRect Contents(const QStyleOptionFrame& panel) const;
  // The position in text() nearest to the point `x` of the marked rendering.
  int PositionAt(int x) const;

  bool hasMarks_ = false;
  MarkedText marked_;   // while hasMarks_
  QTextLayout layout_;  // of marked_.shown, while hasMarks_ (a long text is laid out once)
  int lineHeight_ = 0;
  int hscroll_ = 0;  // how far the painted text begins left of its line
  int anchor_ = 0;   // where a mouse selection began
};

}  // namespace quarn
