// The message boxes of the windows, behind one facade so tests can record them.
#pragma once

#include <QString>

namespace quarn {

// Shows the program's message boxes.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // The plain message box: `text` and an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // The standard error box with `text` (see StandardErrorText); true for OK, false for Cancel.
  virtual bool ShowStandardError(const QString& text) = 0;
  // A box with `text` and an OK button that does not block the window: returns at once.
  virtual void ShowNotice(const QString& text) = 0;
};

// The message boxes in use: the Qt ones unless SetMessageBoxes put others in place.
MessageBoxes& Messages();

// Puts `boxes` in place of the Qt message boxes; nullptr brings the Qt ones back.
void SetMessageBoxes(MessageBoxes* boxes);

// Sets the title of the Qt message boxes (the product's name); until then the application's
// display name.
void SetMessageBoxTitle(const QString& title);

// The standard error box's text for `message`: the message with a full stop added when it
// lacks one, a blank line, and the lines that explain OK and Cancel.
QString StandardErrorText(const QString& message);

// Reports an error that no handler deals with in the standard error box; Cancel ends the
// program (the event loop returns 1).
void ReportUnhandledError(const QString& message);

}  // namespace quarn
