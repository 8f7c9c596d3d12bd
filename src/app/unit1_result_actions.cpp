// The result table's own actions: its context menu, Ctrl+C for the paths of the selected rows,
// Enter to open the current row's file, dragging rows out as files, and saving the list as CSV.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/enter_key.h"
#include "app/message_boxes.h"
#include "app/string_grid_model.h"
#include "results/column_sort.h"
#include "results/csv_export.h"
#include "results/row_texts.h"
#include "shell/launcher.h"
#include "shell/locale_separators.h"
#include "shell/user_folders.h"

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

// True when the view shows the text of `cell` cut short with "…": a text longer than the
// painted part (kPaintedCellBytes), or one wider than the room its cell gives it, the cell
// less the text margin on either side that the style draws item texts with.
bool IsCellTextCut(const QTableView& view, const StringGrid& grid, const QModelIndex& cell) {
  if (grid.CellLength(cell.column(), cell.row() + grid.FixedRows()) > kPaintedCellBytes) {
    return true;
  }
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const int room = view.visualRect(cell).width() - 2 * margin;
  return view.fontMetrics().horizontalAdvance(cell.data().toString()) > room;
}

// The grid's keys and context menus: Ctrl+C copies the selected rows' paths, Return and the
// keypad's Enter open the current row's file, and a context menu opens on a data cell only
// (the title row is a header of its own and gets none), with the row's actions and the sort
// by the cell's column. A cell whose text is cut short shows it whole as a tooltip.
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
      if (IsPlainEnter(*key)) {
        // A held key opens the file once.
        if (!key->isAutoRepeat()) form_.Button6Click();
        return true;
      }
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
        // Shift+F10 is the menu key of keyboards that have none: the menu of the current cell.
        const QPoint at = view->visualRect(view->currentIndex()).center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at,
                                  view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view, &request);
        return true;
      }
    } else if (event->type() == QEvent::ToolTip && watched == view->viewport()) {
      const auto* help = static_cast<QHelpEvent*>(event);
      const QModelIndex cell = view->indexAt(help->pos());
      if (cell.isValid() && IsCellTextCut(*view, form_.ResultGrid, cell)) {
        QToolTip::showText(help->globalPos(), cell.data(Qt::ToolTipRole).toString(),
                           view->viewport(), view->visualRect(cell));
      } else {
        QToolTip::hideText();
      }
      return true;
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
        form_.AddSortColumnAction(menu, cell.column());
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

void TForm1::SetUpCsvDialog(QFileDialog& dialog) {
  static const QString kCsvFilter = QStringLiteral("CSV files (*.csv)");
  dialog.setWindowTitle(QStringLiteral("Save list as CSV"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({kCsvFilter, QStringLiteral("All files (*)")});
  dialog.selectNameFilter(kCsvFilter);
  // A name typed without an extension gets ".csv" while the CSV filter is chosen; the dialog
  // asks before it replaces a file of the completed name.
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
    dialog.setDefaultSuffix(f == kCsvFilter ? QStringLiteral("csv") : QString());
  });
}

std::function<QString(QWidget*, const QString&)> TForm1::AskCsvFileName =
    [](QWidget* parent, const QString& suggested) {
      QFileDialog dialog(parent);
      SetUpCsvDialog(dialog);
      const QFileInfo offered(suggested);
      dialog.setDirectory(offered.absolutePath());
      dialog.selectFile(offered.fileName());
      if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
      return dialog.selectedFiles().constFirst();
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
  // "Open" and "Show in folder" ("Select in Explorer" on Windows) are the buttons' actions on
  // this row.
  menu.addAction(QStringLiteral("Open"), this, [this, row] {
    MakeCurrentRow(*this, row);
    Button6Click();
  });
  menu.addAction(QString::fromUtf8(kShowInFileManagerText), this, [this, row] {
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
  // The list is saved once the search under way has ended.
  menu.addAction(QStringLiteral("Save list as CSV..."), this, &TForm1::SaveResultListAsCsv)
      ->setEnabled(!SearchRunning());
}

void TForm1::AddSortColumnAction(QWidget& menu, int column) {
  if (!IsSortableColumn(column)) return;
  AddSeparator(menu);
  menu.addAction(QStringLiteral("Sort by this column"), this,
                 [this, column] { StringGrid1HeaderClick(true, column); })
      ->setEnabled(!SearchRunning());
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
  // The name offered: the base folder's name and today's date, in the folder saved to last or
  // in Documents (never the program's working folder).
  const std::string name =
      SuggestedCsvFileName(DirectoryEdit1->Text().toStdString(),
                           QDate::currentDate().toString(Qt::ISODate).toStdString());
  const QString folder =
      csvFolder_.isEmpty() ? GetSpecialFolder(kSpecialFolderDocuments) : csvFolder_;
  const QString fileName =
      AskCsvFileName(this, QDir(folder).filePath(QString::fromStdString(name)));
  if (fileName.isEmpty()) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // QSaveFile writes a temporary file beside the target and renames it over the target only
  // when every byte was written (a full disk leaves the old file as it was).
  QSaveFile file(fileName);
  bool saved = file.open(QIODevice::WriteOnly);
  if (saved) {
    saved = WriteGridCsv(ResultGrid, ProgramSeparators.View(),
                         SpreadsheetCsvForm(ProgramSeparators), [&file](std::string_view piece) {
                           return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
                                  static_cast<qint64>(piece.size());
                         });
    saved = saved && file.commit();
  }
  const QString reason = file.errorString();
  if (!saved) file.cancelWriting();  // the temporary file goes; the target is untouched
  QGuiApplication::restoreOverrideCursor();
  if (saved) {
    csvFolder_ = QFileInfo(fileName).absolutePath();
  } else {
    Messages().ShowMessage(QStringLiteral("Cannot save the list to %1: %2").arg(fileName, reason));
  }
}

}  // namespace quarn
