// The line edit that shows invisible characters as marks.
#include "app/marked_line_edit.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace quarn {
namespace {

// QLineEdit's own margins around its text line, kept so that a marked text stands where Qt
// would draw it.
constexpr int kHorizontalMargin = 2;

}  // namespace

MarkedLineEdit::MarkedLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &MarkedLineEdit::LayOut);
  // QLineEdit repaints only the cursor's neighbourhood after some moves; the marked rendering
  // stands elsewhere, so it is painted whole (and after every edit, see LayOut).
  const auto repaint = [this] {
    if (hasMarks_) update();
  };
  connect(this, &QLineEdit::cursorPositionChanged, this, repaint);
  connect(this, &QLineEdit::selectionChanged, this, repaint);
}

void MarkedLineEdit::LayOut(const QString& text) {
  // A mark is longer than what it stands for: the same length means nothing is marked.
  hasMarks_ = WithVisibleMarks(text).size() != text.size();
  marked_ = hasMarks_ ? WithVisibleMarksAndPositions(text) : MarkedText();
  layout_.setText(marked_.shown);
  update();  // whole: Qt's own repaint after an edit may cover only the edited part
  if (!hasMarks_) return;
  layout_.setFont(font());
  QTextOption option = layout_.textOption();
  option.setTextDirection(layoutDirection());
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout_.setTextOption(option);
  layout_.beginLayout();
  layout_.createLine();
  layout_.endLayout();
  const QFontMetrics metrics = fontMetrics();
  lineHeight_ = std::max(metrics.boundingRect(marked_.shown).height(), metrics.height());
}

void MarkedLineEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FontChange || type == QEvent::LayoutDirectionChange ||
      type == QEvent::StyleChange)
    LayOut(text());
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
  const QRect lineRect(contents.x() + kHorizontalMargin,
                       contents.y() + (contents.height() - lineHeight_ + 1) / 2,
                       contents.width() - 2 * kHorizontalMargin, lineHeight_);
  const QTextLine line = layout_.lineAt(0);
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
    QTextLayout::FormatRange selection;
    selection.start = static_cast<int>(marked_.shownAt[selectionStart()]);
    selection.length = static_cast<int>(marked_.shownAt[selectionEnd()]) - selection.start;
    selection.format.setBackground(colours.brush(QPalette::Highlight));
    selection.format.setForeground(colours.brush(QPalette::HighlightedText));
    selections.append(selection);
  }
  layout_.draw(&painter, topLeft, selections, contents);
  // The cursor stays steady while the text is marked (the blink of Qt's own is private).
  if (hasFocus() && !isReadOnly())
    layout_.drawCursor(&painter, topLeft, cursor,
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
  const qsizetype shown = layout_.lineAt(0).xToCursor(x - textLeft);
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

void MarkedLineEdit::dragMoveEvent(QDragMoveEvent* event) {
  QLineEdit::dragMoveEvent(event);
  // Qt put the cursor where the point stands in its own rendering.
  if (hasMarks_ && event->isAccepted())
    setCursorPosition(PositionAt(qRound(event->position().x())));
}

void MarkedLineEdit::dropEvent(QDropEvent* event) {
  // A drag never starts from a marked box (a press only moves the cursor), so a drop only
  // inserts.
  const QString dropped = event->mimeData()->text();
  if (!hasMarks_ || dropped.isNull() || isReadOnly()) {
    QLineEdit::dropEvent(event);
    return;
  }
  setCursorPosition(PositionAt(qRound(event->position().x())));
  event->acceptProposedAction();
  insert(dropped);
  setFocus(Qt::OtherFocusReason);
}

}  // namespace quarn
