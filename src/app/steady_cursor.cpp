// A text cursor that stops blinking in a long text.
#include "app/steady_cursor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>

namespace quarn {
namespace {

// Watches one edit's focus and text and holds the application's blink period at 0 while
// the edit is focused with a long text.
class SteadyCursor : public QObject {
 public:
  SteadyCursor(QLineEdit* edit, QWidget* focusHolder)
      : QObject(edit), edit_(edit), focusHolder_(focusHolder) {
    focusHolder->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this,
            [this] { Hold(focusHolder_->hasFocus() && Long()); });
  }
  ~SteadyCursor() override { Hold(false); }

 protected:
  // Runs before the focus holder's own handlers: the edit's blinking starts on focus-in with
  // the period already set.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == focusHolder_ && event->type() == QEvent::FocusIn) Hold(Long());
    if (watched == focusHolder_ && event->type() == QEvent::FocusOut) Hold(false);
    return false;
  }

 private:
  bool Long() const { return edit_->text().size() >= kSteadyCursorLength; }

  void Hold(bool steady) {
    QStyleHints* hints = QGuiApplication::styleHints();
    if (steady == held_) return;
    held_ = steady;
    if (steady) {
      saved_ = hints->cursorFlashTime();
      hints->setCursorFlashTime(0);
    } else {
      hints->setCursorFlashTime(saved_);
    }
  }

  QLineEdit* edit_;
  QWidget* focusHolder_;
  bool held_ = false;
  int saved_ = 0;
};

}  // namespace

void KeepCursorSteadyWhenLong(QLineEdit* edit, QWidget* focusHolder) {
  new SteadyCursor(edit, focusHolder);
}

}  // namespace quarn
