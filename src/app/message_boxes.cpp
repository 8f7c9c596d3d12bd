// The Qt message boxes and the standard error report.
#include "app/message_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace quarn {
namespace {

// The narrowest a message box's text is wrapped to, in pixels.
constexpr int kLeastWrapWidth = 200;
// Room a box needs besides its text's lines (title bar, margins, buttons), in pixels.
constexpr int kBoxRoomBesidesText = 200;

const QString kEllipsis = QStringLiteral("\u2026");

// The length of the character (a surrogate pair counts as one) that starts at `at`.
qsizetype CharacterLength(QStringView text, qsizetype at) {
  return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                             : 1;
}

// `line` cut short so that it and "…" fit in `width` pixels, then "…".
QString CutWithEllipsis(QStringView line, const QFontMetrics& metrics, int width) {
  const int room = width - metrics.horizontalAdvance(kEllipsis);
  qsizetype end = 0;
  for (int used = 0; end < line.size();) {
    const qsizetype length = CharacterLength(line, end);
    used += metrics.horizontalAdvance(line.mid(end, length).toString());
    if (used > room) break;
    end += length;
  }
  return line.left(end).toString() + kEllipsis;
}

// Appends the lines of `paragraph` (a text without line breaks) wrapped so that no line is
// wider than `width` pixels in `metrics`: at the last blank that fits, else between two
// characters (a long value has no blank). Once `mostLines` lines are made the last is cut with
// "…" and the rest is left out, so a megabyte costs no more than the lines shown. Each
// character is measured once, as the line it ends up on is summed up, so the time is linear.
// Returns how many lines were appended.
int WrapParagraph(QStringView paragraph, const QFontMetrics& metrics, int width, int mostLines,
                  QStringList& lines) {
  int made = 0;
  qsizetype lineStart = 0;
  qsizetype afterBlank = -1;  // where the line would be cut at its last blank
  int lineWidth = 0;
  int widthToBlank = 0;  // of the line up to and with its last blank
  for (qsizetype at = 0; at < paragraph.size();) {
    const qsizetype length = CharacterLength(paragraph, at);
    const int advance = metrics.horizontalAdvance(paragraph.mid(at, length).toString());
    if (lineWidth + advance > width && at > lineStart) {
      const bool atBlank = afterBlank > lineStart;
      const qsizetype cut = atBlank ? afterBlank : at;
      if (made + 1 == mostLines) {
        lines.push_back(CutWithEllipsis(paragraph.mid(lineStart), metrics, width));
        return made + 1;
      }
      lines.push_back(paragraph.mid(lineStart, cut - lineStart).toString());
      ++made;
      lineWidth = atBlank ? lineWidth - widthToBlank : 0;
      lineStart = cut;
      afterBlank = -1;
      widthToBlank = 0;
    }
    lineWidth += advance;
    at += length;
    if (paragraph[at - length] == QLatin1Char(' ')) {
      afterBlank = at;
      widthToBlank = lineWidth;
    }
  }
  lines.push_back(paragraph.mid(lineStart).toString());
  return made + 1;
}

// `text` with line breaks added so that no line is wider than `width` pixels and the whole is
// at most `mostLines` lines: each paragraph (a line of `text`) keeps as many lines as it can,
// the longest ones cut short with "…" (so the closing lines of the standard error box stay).
QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int width, int mostLines) {
  const QStringList paragraphs = text.split(QLatin1Char('\n'));
  mostLines = std::max(mostLines, 1);
  // The lines each paragraph needs, counted no further than the whole may have.
  std::vector<int> needed;
  QStringList scratch;
  for (const QString& paragraph : paragraphs) {
    scratch.clear();
    needed.push_back(WrapParagraph(paragraph, metrics, width, mostLines + 1, scratch));
  }
  // The most lines any one paragraph keeps: as many as fit when every paragraph keeps
  // min(needed, share).
  int share = mostLines;
  const auto total = [&](int most) {
    long long sum = 0;
    for (const int lines : needed) sum += std::min(lines, most);
    return sum;
  };
  while (share > 1 && total(share) > mostLines) --share;
  QStringList lines;
  for (qsizetype k = 0; k < paragraphs.size(); ++k) {
    if (lines.size() + 1 >= mostLines && k + 1 < paragraphs.size()) {
      lines.push_back(kEllipsis);  // more paragraphs than the screen has lines
      break;
    }
    WrapParagraph(paragraphs[k], metrics, width, share, lines);
  }
  return lines.join(QLatin1Char('\n'));
}

// The boxes' title; empty: the application's display name.
QString& BoxTitle() {
  static QString title;
  return title;
}

// Sets up `box` with the product's name as its title and `text` as plain text, wrapped inside
// the box's width limit and cut to the screen's height, so the box and its buttons fit the
// screen. Escape and the close box mean OK: only a press of Cancel may end the program.
void SetUpBox(QMessageBox& box, const QString& text) {
  const QScreen* screen =
      box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
  const int width = screen ? std::max(kLeastWrapWidth,
                                      std::min(screen->availableGeometry().width() / 2, 500) - 100)
                           : kLeastWrapWidth;
  box.setWindowTitle(BoxTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : BoxTitle());
  box.setTextFormat(Qt::PlainText);
  const int height = screen ? screen->availableGeometry().height() : 480;
  box.setText(WrapToWidth(text, box.fontMetrics(), width,
                          (height - kBoxRoomBesidesText) / box.fontMetrics().lineSpacing()));
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
}

// Shows a modal box and returns the button pressed.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QString(), QString(), buttons, QApplication::activeWindow());
  SetUpBox(box, text);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

class QtMessageBoxes : public MessageBoxes {
 public:
  void ShowMessage(const QString& text) override {
    ShowBox(QMessageBox::NoIcon, text, QMessageBox::Ok);
  }

  bool ShowStandardError(const QString& text) override {
    return ShowBox(QMessageBox::Critical, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  }

  void ShowNotice(const QString& text) override {
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    SetUpBox(*box, text);
    box->show();
  }
};

MessageBoxes* installedBoxes = nullptr;

}  // namespace

MessageBoxes& Messages() {
  static QtMessageBoxes qtBoxes;
  return installedBoxes ? *installedBoxes : qtBoxes;
}

void SetMessageBoxes(MessageBoxes* boxes) {
  installedBoxes = boxes;
}

void SetMessageBoxTitle(const QString& title) {
  BoxTitle() = title;
}

QString StandardErrorText(const QString& message) {
  QString text = message;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text + QStringLiteral(
                    "\n\nPress OK to ignore and risk data corruption.\n"
                    "Press Cancel to kill the program.");
}

void ReportUnhandledError(const QString& message) {
  if (!Messages().ShowStandardError(StandardErrorText(message))) QCoreApplication::exit(1);
}

}  // namespace quarn
