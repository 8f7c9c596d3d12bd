// The filter's size value box.
#include "app/float_spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "app/steady_cursor.h"
#include "results/row_texts.h"
#include "results/size_condition.h"

namespace quarn {
namespace {

// Keeps the number nowhere but in the edit's text: value() parses that text, and setValue()
// overwrites it with a clamped, formatted number. A step goes through both, while typed characters
// are filtered in keyPressEvent and pasted text passes unchecked.
constexpr double kMinimum = 0;
constexpr double kMaximum = 1e23;
constexpr double kStep = 1;
constexpr int kDecimals = 2;

}  // namespace

FloatSpinEdit::FloatSpinEdit(const QString& decimalSeparator, QWidget* parent)
    : QAbstractSpinBox(parent), decimalSeparator_(decimalSeparator) {
  KeepCursorSteadyWhenLong(lineEdit(), this);
  setValue(1);
}

QString FloatSpinEdit::Text() const {
  return lineEdit()->text();
}

void FloatSpinEdit::SetText(const QString& text) {
  lineEdit()->setText(text);
}

// The result is not clamped, so typed text can give a number outside the range that setValue()
// keeps.
double FloatSpinEdit::value() const {
  return ConvertFloatText(Text().toStdString(), decimalSeparator_.toStdString()).value_or(0);
}

void FloatSpinEdit::setValue(double value) {
  value = std::clamp(value, kMinimum, kMaximum);
  // The table's number format without its digit groups, which ConvertFloatText reads back.
  SetText(QString::fromStdString(
      WithoutDigitGroups(FormatSizeNumber(value, kDecimals, decimalSeparator_.toStdString()))));
}

void FloatSpinEdit::stepBy(int steps) {
  // Text that is no number counts as 0, so a step up from it shows 1; a step down from 0.50 is
  // clamped to 0.
  setValue(value() + steps * kStep);
}

QValidator::State FloatSpinEdit::validate(QString&, int&) const {
  // Any text may stand in the box; the filter decides whether it is a number.
  return QValidator::Acceptable;
}

void FloatSpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled FloatSpinEdit::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

void FloatSpinEdit::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Arrows give no text and Backspace a control character, so neither counts as printable.
  const bool printable = typed.size() == 1 && typed[0].isPrint();
  if (!printable || event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
    QAbstractSpinBox::keyPressEvent(event);  // editing keys, arrows, paste and the like
    return;
  }
  const QChar c = typed[0];
  if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
    lineEdit()->insert(decimalSeparator_);
  } else if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
             c == QLatin1Char('-')) {
    QAbstractSpinBox::keyPressEvent(event);
  }
  event->accept();  // other characters are not typed
}

}  // namespace quarn
