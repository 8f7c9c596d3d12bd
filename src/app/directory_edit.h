// A folder-path edit with a browse button that opens the folder picker.
#pragma once

#include <QWidget>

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

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Browse();

  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace quarn
