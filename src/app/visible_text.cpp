// Texts as the window shows them, the invisible characters marked.
#include "app/visible_text.h"

#include <QChar>

namespace quarn {
namespace {

// True for a character that shows as nothing, as a blank, or changes the order of the text
// around it.
bool IsInvisible(char32_t code) {
  switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      // The Hangul fillers are letters that draw nothing.
      return code == 0x115F || code == 0x1160 || code == 0x3164 || code == 0xFFA0;
  }
}

// WithVisibleMarks, filling `shownAt` (when given) with the position in the result of each
// position of `text`.
QString Marked(const QString& text, std::vector<qsizetype>* shownAt) {
  QString shown;
  bool marked = false;
  if (shownAt != nullptr) shownAt->reserve(text.size() + 1);
  for (qsizetype at = 0; at < text.size();) {
    char32_t code = text[at].unicode();
    qsizetype length = 1;
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[at], text[at + 1]);
      length = 2;
    }
    const qsizetype shownBefore = marked ? shown.size() : at;
    if (IsInvisible(code)) {
      if (!marked) shown = text.left(at);
      marked = true;
      shown += QStringLiteral("<U+%1>").arg(QString::number(static_cast<uint>(code), 16).toUpper(),
                                            4, QLatin1Char('0'));
    } else if (marked) {
      shown += QStringView(text).mid(at, length);
    }
    if (shownAt != nullptr) {
      // Within a marked pair of surrogates a position stands at the mark's start.
      shownAt->push_back(shownBefore);
      if (length == 2) shownAt->push_back(IsInvisible(code) ? shownBefore : shownBefore + 1);
    }
    at += length;
  }
  if (shownAt != nullptr) shownAt->push_back(marked ? shown.size() : text.size());
  return marked ? shown : text;
}

}  // namespace

QString WithVisibleMarks(const QString& text) {
  return Marked(text, nullptr);
}

MarkedText WithVisibleMarksAndPositions(const QString& text) {
  MarkedText result;
  result.shown = Marked(text, &result.shownAt);
  return result;
}

}  // namespace quarn
