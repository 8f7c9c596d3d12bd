// The folder-path edit.
#include "app/directory_edit.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <limits>

#include "app/marked_line_edit.h"
#include "app/steady_cursor.h"

namespace quarn {
namespace {

constexpr int kButtonWidth = 30;

}  // namespace

DirectoryEdit::DirectoryEdit(QWidget* parent)
    : QWidget(parent), edit_(new MarkedLineEdit(this)), button_(new QToolButton(this)) {
  edit_->setObjectName(QStringLiteral("DirectoryEdit1Text"));
  edit_->setMaxLength(std::numeric_limits<int>::max());  // a folder path has no length limit
  KeepCursorSteadyWhenLong(edit_, edit_);
  button_->setObjectName(QStringLiteral("DirectoryEdit1Button"));
  button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  // Reached by Tab after the edit; Space (and Return, see the main window's keyboard) opens
  // the picker.
  button_->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(edit_);
  connect(button_, &QToolButton::clicked, this, &DirectoryEdit::Browse);
}

QString DirectoryEdit::Text() const {
  return edit_->text();
}

void DirectoryEdit::SetText(const QString& text) {
  edit_->setText(text);
}

void DirectoryEdit::resizeEvent(QResizeEvent*) {
  const int editWidth = std::max(0, width() - kButtonWidth);
  edit_->setGeometry(0, 0, editWidth, height());
  button_->setGeometry(editWidth, 0, kButtonWidth, height());
}

std::function<QString(QWidget*, const QString&)> DirectoryEdit::PickFolder =
    [](QWidget* parent, const QString& start) {
      // QFileDialog hides hidden folders by default.
      return QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
    };

void DirectoryEdit::Browse() {
  // The picker starts in the folder typed.
  const QString folder = PickFolder(this, Text().trimmed());
  // Qt's dialogs give "/" on every system; the box shows the system's own separator.
  if (!folder.isEmpty()) SetText(QDir::toNativeSeparators(folder));
}

}  // namespace quarn
