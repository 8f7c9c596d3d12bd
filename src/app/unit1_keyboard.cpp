// The main window's keyboard and window rules: Return and keypad Enter in the inputs and on
// buttons, the smallest window size, and the base folder given on the command line.
#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/enter_key.h"
#include "app/unit1_internal.h"

namespace quarn {
namespace {

// Table rows the grid keeps in view at the smallest window size.
constexpr int kLeastGridRows = 3;

// Turns Return and keypad Enter into a click: on a button, of that button; in an input box, of
// "Start search". A held key clicks once: its repeats are swallowed, so a search is
// not started again and again.
class EnterKeyFilter : public QObject {
 public:
  EnterKeyFilter(QPushButton* startButton, QObject* parent)
      : QObject(parent), startButton_(startButton) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!IsPlainEnter(key)) return QObject::eventFilter(watched, event);
    if (!key.isAutoRepeat()) {
      auto* button = qobject_cast<QAbstractButton*>(watched);
      (button != nullptr ? button : startButton_)->click();
    }
    return true;
  }

 private:
  QPushButton* startButton_;
};

}  // namespace

void TForm1::InstallKeyboard() {
  auto* filter = new EnterKeyFilter(BitBtn1, this);
  Edit1->installEventFilter(filter);
  DirectoryEdit1->Edit()->installEventFilter(filter);
  // Qt's push buttons take Return only as a dialog's default button; the volume buttons made
  // by the create handler are among these.
  for (QPushButton* button : findChildren<QPushButton*>()) button->installEventFilter(filter);
  DirectoryEdit1->BrowseButton()->installEventFilter(filter);
}

QSize TForm1::MinimumWindowSize() {
  // The controls above the grid keep their design places: the window must be as wide as the
  // rightmost of them reaches, plus the design's margin.
  // The volume buttons' row reaches only as far as the window does (ShowDriveButtonsThatFit).
  int right = 0;
  for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isHidden() || control->y() + control->height() > StringGrid1->y()) continue;
    if (std::find(DriveButtons.begin(), DriveButtons.end(), control) != DriveButtons.end())
      continue;
    right = std::max(right, control->x() + control->width());
  }
  // The grid and the bottom row follow the window's height (FormResize): what the resize
  // handler leaves below the grid, plus a grid with its titles, a few rows and a scroll bar.
  FormResize();
  const int belowGrid = height() - (StringGrid1->y() + StringGrid1->height());
  const int leastGridHeight = 2 * StringGrid1->frameWidth() +
                              StringGrid1->horizontalHeader()->height() +
                              kLeastGridRows * StringGrid1->verticalHeader()->defaultSectionSize() +
                              StringGrid1->horizontalScrollBar()->sizeHint().height();
  return QSize(right + kWindowRightMargin, StringGrid1->y() + leastGridHeight + belowGrid);
}

QString TForm1::StartFolderFromArguments(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return QString();
  QString folder = arguments[1];
  // Some file managers hand over a URI; only a local one names a folder here.
  if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    QUrl url(folder);
    // "file://localhost/x" is "file:///x"; a folder on another host is none of ours.
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
      url.setHost(QString());
    }
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty()) return QString();
    folder = url.toLocalFile();
    if (folder.isEmpty()) return QString();
  }
  // A relative folder is taken from the directory the program was started in; the box shows
  // the system's separator (Qt's paths use "/" on every system).
  return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(folder)));
}

void TForm1::ApplyStartArguments(const QStringList& arguments) {
  const QString folder = StartFolderFromArguments(arguments);
  if (!folder.isEmpty()) DirectoryEdit1->SetText(folder);
}

}  // namespace quarn
