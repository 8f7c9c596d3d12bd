// What the About and licence windows share: colour, font, fixed size, centring, hiding by the
// close box or Escape.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace quarn {

// Sets up `window` as a secondary window: title, the application icon, fixed client size, the
// windows' background colour and font, centred on the screen, and not ending the program when
// it is closed (its close box hides it, and so does Escape). `closeBoxOnly` leaves the minimise
// and maximise buttons out.
void SetUpSecondaryWindow(QWidget* window, const QString& title, QSize clientSize,
                          bool closeBoxOnly);

// Brings `window` to the front, showing it first when it is hidden.
void ShowToFront(QWidget* window);

}  // namespace quarn
