// A folder-path edit with a browse button that opens the folder picker.
#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace quarn {

// An edit for a folder path and, at its right, a 30 pixel button that picks a folder.
class DirectoryEdit : public QWidget {
  Q_OBJECT

 public:
  explicit DirectoryEdit(QWidget* parent);

  // The folder text as typed or picked.
  QString Text() const;
  // Replaces the folder text.
  void SetText(const QString& text);
  // The edit part (for focus order and tests).
  QLineEdit* Edit() const { return edit_; }
  // The browse button (for keyboard handling and tests).
  QToolButton* BrowseButton() const { return button_; }

  // Asks for a folder, starting in `start`; empty when cancelled. Tests replace it.
  static std::function<QString(QWidget* parent, const QString& start)> PickFolder;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Browse();

  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace quarn
