// The main window's reading of its input boxes, shared by the files that read them.
#pragma once

#include <QString>

namespace quarn {

// `text` without the characters of code 0 to 32 at its ends (the search core's rule, on the
// text's UTF-8 bytes).
QString TrimControlChars(const QString& text);

}  // namespace quarn
