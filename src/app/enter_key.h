// The keys the windows treat as "press": Return and keypad Enter (and Space on a link), pressed
// without Ctrl, Alt, Shift or Meta.
#pragma once

#include <QKeyEvent>

namespace quarn {

// True when no modifier but the keypad's own is held with `key`.
inline bool IsUnmodified(const QKeyEvent& key) {
  return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Return or keypad Enter, unmodified.
inline bool IsPlainEnter(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && IsUnmodified(key);
}

}  // namespace quarn
