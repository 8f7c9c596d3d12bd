// The line edit that shows invisible characters as marks.
#include "app/marked_line_edit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

namespace quarn {
namespace {

// QLineEdit's own margins around its text line, kept so that a marked text stands where Qt
// would draw it.
constexpr int kHorizontalMargin = 2;

// The marked text laid out in one line as QLineEdit lays out its own.
void LayOut(QTextLayout& layout, const QString& shown, const QWidget& edit) {
  layout.setText(shown);
  layout.setFont(edit.font());
  QTextOption option = layout.textOption();
  option.setTextDirection(edit.layoutDirection());
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}

}  // namespace

MarkedLineEdit::MarkedLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    marked_ = WithVisibleMarksAndPositions(text);
    hasMarks_ = marked_.shown != text;
  });
  // QLineEdit repaints only the cursor's neighbourhood after some moves; the marked rendering
  // stands elsewhere, so it is painted whole.
  const auto repaint = [this] {
    if (hasMarks_) update();
  };
  connect(this, &QLineEdit::cursorPositionChanged, this, repaint);
  connect(this, &QLineEdit::selectionChanged, this, repaint);
}

void MarkedLineEdit::paintEvent(QPaintEvent* event) {
  if (!hasMarks_) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect contents = Contents(panel);
  painter.setClipRect(contents);

  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = std::max(metrics.boundingRect(marked_.shown).height(), metrics.height());
  const QRect lineRect(contents.x() + kHorizontalMargin,
                       contents.y() + (contents.height() - lineHeight + 1) / 2,
                       contents.width() - 2 * kHorizontalMargin, lineHeight);

  QTextLayout layout;
  LayOut(layout, marked_.shown, *this);
  const QTextLine line = layout.lineAt(0);
  const int cursor = static_cast<int>(marked_.shownAt[cursorPosition()]);
  // Scrolled as QLineEdit scrolls: the cursor kept in view, no room left at the right.
  const int cursorX = qRound(line.cursorToX(cursor));
  const int widthUsed = qRound(line.naturalTextWidth()) + 1;
  if (widthUsed <= lineRect.width()) {
    hscroll_ = 0;
  } else if (cursorX - hscroll_ >= lineRect.width()) {
    hscroll_ = cursorX - lineRect.width() + 1;
  } else if (cursorX - hscroll_ < 0) {
    hscroll_ = cursorX;
  } else if (widthUsed - hscroll_ < lineRect.width()) {
    hscroll_ = widthUsed - lineRect.width() + 1;
  }
  hscroll_ = std::max(0, hscroll_);
  const QPoint topLeft =
      lineRect.topLeft() - QPoint(hscroll_, qRound(line.ascent()) - metrics.ascent());

  const QPalette colours = palette();
  painter.setPen(colours.text().color());
  QList<QTextLayout::FormatRange> selections;
  if (hasSelectedText()) {
    const int start = selectionStart();
    QTextLayout::FormatRange selection;
    selection.start = static_cast<int>(marked_.shownAt[start]);
    selection.length =
        static_cast<int>(marked_.shownAt[start + selectedText().size()]) - selection.start;
    selection.format.setBackground(colours.brush(QPalette::Highlight));
    selection.format.setForeground(colours.brush(QPalette::HighlightedText));
    selections.append(selection);
  }
  layout.draw(&painter, topLeft, selections, contents);
  // The cursor stays steady while the text is marked (the blink of Qt's own is private).
  if (hasFocus() && !isReadOnly())
    layout.drawCursor(&painter, topLeft, cursor,
                      style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
}

QRect MarkedLineEdit::Contents(const QStyleOptionFrame& panel) const {
  return style()
      ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
      .marginsRemoved(textMargins());
}

int MarkedLineEdit::PositionAt(int x) const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const int textLeft = Contents(panel).x() + kHorizontalMargin - hscroll_;
  QTextLayout layout;
  LayOut(layout, marked_.shown, *this);
  const qsizetype shown = layout.lineAt(0).xToCursor(x - textLeft);
  // The position of the text before or after the mark the point falls in, whichever is nearer.
  const auto& at = marked_.shownAt;
  auto after = std::lower_bound(at.begin(), at.end(), shown);
  if (after == at.end()) return static_cast<int>(text().size());
  if (after != at.begin() && *after != shown && shown - *(after - 1) < *after - shown) --after;
  return static_cast<int>(after - at.begin());
}

void MarkedLineEdit::mousePressEvent(QMouseEvent* event) {
  if (!hasMarks_ || event->button() == Qt::RightButton) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  const int position = PositionAt(qRound(event->position().x()));
  if (event->modifiers() & Qt::ShiftModifier) {
    if (!hasSelectedText())
      anchor_ = cursorPosition();
    else
      anchor_ = cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
    setSelection(anchor_, position - anchor_);
  } else {
    anchor_ = position;
    setCursorPosition(position);
  }
}

void MarkedLineEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!hasMarks_) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  if (!(event->buttons() & Qt::LeftButton)) return;
  const int position = PositionAt(qRound(event->position().x()));
  if (position == anchor_)
    setCursorPosition(position);
  else
    setSelection(anchor_, position - anchor_);
}

void MarkedLineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!hasMarks_ || event->button() != Qt::LeftButton) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  // The word under the point, as Qt selects it.
  const int position = PositionAt(qRound(event->position().x()));
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, text());
  words.setPosition(position);
  const qsizetype start = words.boundaryReasons() & QTextBoundaryFinder::StartOfItem
                              ? position
                              : words.toPreviousBoundary();
  words.setPosition(position);
  const qsizetype end = words.toNextBoundary();
  if (start < 0 || end < 0) return;
  anchor_ = static_cast<int>(start);
  setSelection(anchor_, static_cast<int>(end - start));
}

}  // namespace quarn
