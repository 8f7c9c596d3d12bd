// A text cursor that stops blinking in a long text.
#pragma once

class QLineEdit;
class QWidget;

namespace quarn {

// The length (in UTF-16 units) from which a focused line edit's cursor stays steady: each
// blink repaints the edit, and Qt walks the edit's whole text to do it (a megabyte took a
// third of a core while the box merely had the focus).
inline constexpr int kSteadyCursorLength = 10000;

// Keeps `edit`'s cursor from blinking while it has the focus (held by `focusHolder`: the edit
// itself, or the spin box that passes its focus on) and holds kSteadyCursorLength characters
// or more. The blink period is the application's, so it is set to "no blink" on
// entering such a state and put back on leaving it (the focus leaves first, so no other edit
// is left without blinking).
void KeepCursorSteadyWhenLong(QLineEdit* edit, QWidget* focusHolder);

}  // namespace quarn
