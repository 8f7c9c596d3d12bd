// Texts as the window shows them: characters that would show as nothing or as a blank, or
// would reorder the text around them, made visible.
#pragma once

#include <QString>
#include <vector>

namespace quarn {

// `text` with every control character (U+0000 to U+001F, U+007F to U+009F), format character
// (the bidirectional controls such as U+202E, zero-width characters, soft hyphen, byte order
// mark, tags), line and paragraph separator and Hangul filler written as a mark "<U+XXXX>",
// so that a name built with a right-to-left override cannot pass for another. Only what is
// shown changes: the text itself is kept for copying, dragging and opening.
QString WithVisibleMarks(const QString& text);

// `text` with its marks as WithVisibleMarks writes them, and where each position of `text`
// lands in it: `shownAt[k]` (k from 0 to text.size()) is the position in `shown` of what
// stands before text[k], so that a cursor or a selection maps from one to the other.
struct MarkedText {
  QString shown;
  std::vector<qsizetype> shownAt;
};
MarkedText WithVisibleMarksAndPositions(const QString& text);

}  // namespace quarn
