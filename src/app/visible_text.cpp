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

}  // namespace

QString WithVisibleMarks(const QString& text) {
  QString shown;
  bool marked = false;
  for (qsizetype at = 0; at < text.size();) {
    char32_t code = text[at].unicode();
    qsizetype length = 1;
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
      code = QChar::surrogateToUcs4(text[at], text[at + 1]);
      length = 2;
    }
    if (IsInvisible(code)) {
      if (!marked) shown = text.left(at);
      marked = true;
      shown += QStringLiteral("<U+%1>").arg(QString::number(static_cast<uint>(code), 16).toUpper(),
                                            4, QLatin1Char('0'));
    } else if (marked) {
      shown += QStringView(text).mid(at, length);
    }
    at += length;
  }
  return marked ? shown : text;
}

}  // namespace quarn
