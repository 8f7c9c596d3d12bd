// The filter's size value box: a spin box whose text is whatever the user typed or pasted.
#pragma once

#include <QAbstractSpinBox>
#include <QString>

namespace quarn {

// A spin box for a size value. Typed keys are limited to digits, "+", "-" and the decimal
// separator ("." and "," both type the locale's one); pasted text is kept as it is, also when
// it is not a number, so that the filter can read and report it. Up and down step by 1 and show
// two decimals.
class FloatSpinEdit : public QAbstractSpinBox {
  Q_OBJECT

 public:
  FloatSpinEdit(const QString& decimalSeparator, QWidget* parent);

  // The box's text exactly as it stands.
  QString Text() const;
  // Replaces the text.
  void SetText(const QString& text);
  // The text's number, or 0 when it is not one.
  double value() const;
  // Shows `value` with two decimals and the locale's separator, kept within the range.
  void setValue(double value);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString decimalSeparator_;
};

}  // namespace quarn
