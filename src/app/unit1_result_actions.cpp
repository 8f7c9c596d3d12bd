// The result table's own actions: its context menu, Ctrl+C for the paths of the selected rows,
// Enter to open the current row's file, dragging rows out as files, and saving the list as CSV.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "app/message_boxes.h"
#include "app/string_grid_model.h"
#include "results/csv_export.h"
#include "results/row_texts.h"
#include "shell/launcher.h"

namespace quarn {
namespace {

// Characters for the clipboard's text flavour; bytes that are not UTF-8 cannot be held there
// and become replacement characters.
QString Text(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The path `path` (bytes) as text and as a one-line URI list.
QMimeData* PathMimeData(const std::string& path) {
  auto* data = new QMimeData;
  const std::string uriLine = FileUri(path) + "\r\n";
  data->setData(QStringLiteral("text/uri-list"),
                QByteArray(uriLine.data(), static_cast<qsizetype>(uriLine.size())));
  data->setText(Text(path));
  return data;
}

// Hands `data` to the clipboard, which takes it over; a null `data` changes nothing.
void ToClipboard(QMimeData* data) {
  if (data != nullptr) QGuiApplication::clipboard()->setMimeData(data);
}

// Adds a separator line to `menu`.
void AddSeparator(QWidget& menu) {
  auto* separator = new QAction(&menu);
  separator->setSeparator(true);
  menu.addAction(separator);
}

// The grid's keys and context menus: Ctrl+C copies the selected rows' paths, Return and the
// keypad's Enter open the current row's file, and a context menu opens on a data cell only
// (the title row is a header of its own and gets none).
class ResultActionsFilter : public QObject {
 public:
  ResultActionsFilter(TForm1& form, QObject* parent) : QObject(parent), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    QTableView* view = form_.StringGrid1;
    if (event->type() == QEvent::KeyPress && watched == view) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Copy)) {
        form_.CopySelectedPaths();
        return true;
      }
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key opens the file once.
        if (!key->isAutoRepeat()) form_.Button6Click();
        return true;
      }
    } else if (event->type() == QEvent::ContextMenu) {
      auto* request = static_cast<QContextMenuEvent*>(event);
      QModelIndex cell;
      QPoint at;
      if (watched == view->viewport()) {
        // By mouse: the cell under the pointer, in the cells' coordinates.
        cell = view->indexAt(request->pos());
        at = request->globalPos();
      } else if (watched == view && request->reason() == QContextMenuEvent::Keyboard) {
        // By the menu key: the current cell.
        cell = view->currentIndex();
        at = view->viewport()->mapToGlobal(view->visualRect(cell).center());
      } else {
        return QObject::eventFilter(watched, event);
      }
      if (cell.isValid()) {
        QMenu menu(view);
        form_.AddResultRowActions(menu, cell.row() + form_.ResultGrid.FixedRows());
        menu.exec(at);
      }
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1& form_;
};

// Makes grid row `row` the current row without changing the selection, so that the buttons'
// handlers act on it.
void MakeCurrentRow(TForm1& form, int row) {
  QTableView* view = form.StringGrid1;
  const QModelIndex current = view->currentIndex();
  const int col = current.isValid() ? current.column() : kColFile;
  view->selectionModel()->setCurrentIndex(
      view->model()->index(row - form.ResultGrid.FixedRows(), col), QItemSelectionModel::NoUpdate);
}

}  // namespace

std::function<QString(QWidget*)> TForm1::AskCsvFileName = [](QWidget* parent) {
  // The dialog asks before it replaces an existing file.
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Save list as CSV"), QString(),
                                      QStringLiteral("CSV files (*.csv);;All files (*)"));
};

void TForm1::InstallResultActions() {
  auto* filter = new ResultActionsFilter(*this, StringGrid1);
  StringGrid1->installEventFilter(filter);
  StringGrid1->viewport()->installEventFilter(filter);
  // Selected rows leave the table as files (see StringGridModel::mimeData); the view starts a
  // drag only after the pointer has moved the platform's drag distance.
  StringGrid1->setDragEnabled(true);
  StringGrid1->setDragDropMode(QAbstractItemView::DragOnly);
  StringGrid1->setDefaultDropAction(Qt::CopyAction);
}

void TForm1::AddResultRowActions(QWidget& menu, int row) {
  if (row < ResultGrid.FixedRows() || row >= ResultGrid.RowCount()) return;
  // "Open" and "Show in folder" are the buttons' actions on this row.
  menu.addAction(QStringLiteral("Open"), this, [this, row] {
    MakeCurrentRow(*this, row);
    Button6Click();
  });
  menu.addAction(QStringLiteral("Show in folder"), this, [this, row] {
    MakeCurrentRow(*this, row);
    Button5Click();
  });
  AddSeparator(menu);
  menu.addAction(QStringLiteral("Copy path"), this,
                 [this, row] { ToClipboard(PathMimeData(ResultModel->FullPath(row))); });
  menu.addAction(QStringLiteral("Copy name"), this, [this, row] {
    auto* data = new QMimeData;
    data->setText(Text(ResultGrid.Cell(kColFile, row)));
    ToClipboard(data);
  });
  menu.addAction(QStringLiteral("Copy folder"), this, [this, row] {
    ToClipboard(PathMimeData(ContainingFolder(ResultModel->FullPath(row))));
  });
  AddSeparator(menu);
  menu.addAction(QStringLiteral("Save list as CSV..."), this, &TForm1::SaveResultListAsCsv);
}

void TForm1::CopySelectedPaths() {
  // Rows from the selection's ranges: a selection of every cell costs one entry a row.
  std::vector<int> rows;
  for (const QItemSelectionRange& range : StringGrid1->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return;
  QModelIndexList indexes;
  indexes.reserve(static_cast<qsizetype>(rows.size()));
  for (const int row : rows) indexes.push_back(ResultModel->index(row, kColFile));
  ToClipboard(ResultModel->mimeData(indexes));
}

void TForm1::SaveResultListAsCsv() {
  const QString fileName = AskCsvFileName(this);
  if (fileName.isEmpty()) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  errno = 0;
  std::ofstream out(QFile::encodeName(fileName).toStdString(), std::ios::binary | std::ios::trunc);
  if (out) {
    WriteGridCsv(ResultGrid, out);
    out.close();
  }
  const int error = errno;
  const bool failed = out.fail();
  QGuiApplication::restoreOverrideCursor();
  if (failed) {
    const QString reason = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                      : QStringLiteral("the file could not be written");
    Messages().ShowMessage(QStringLiteral("Cannot save the list to %1: %2").arg(fileName, reason));
  }
}

}  // namespace quarn
