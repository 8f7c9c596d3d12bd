// The main window's shell actions: opening a found file, showing it in the file manager, and
// opening the product's web page.
#include <QEvent>
#include <QMouseEvent>
#include <QTableView>
#include <exception>
#include <string>
#include <typeinfo>

#include "app/Unit1.h"
#include "app/message_boxes.h"
#include "app/shell_launcher.h"
#include "app/string_grid_model.h"
#include "app/unit1_inputs.h"
#include "results/row_texts.h"
#include "shell/type_name.h"

namespace quarn {
namespace {

// Hands every mouse release on the grid's cells to StringGrid1MouseUp.
class GridMouseUpFilter : public QObject {
 public:
  GridMouseUpFilter(TForm1& form, QObject* parent) : QObject(parent), form_(form) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      form_.StringGrid1MouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TForm1& form_;
};

// The name of the type of `error`, without the program's own namespace.
std::string ErrorTypeName(const std::exception& error) {
  std::string name = ReadableTypeName(typeid(error));
  constexpr std::string_view kOwnNamespace = "quarn::";
  if (name.starts_with(kOwnNamespace)) name.erase(0, kOwnNamespace.size());
  return name;
}

// Runs `show` and reports an error it raises in the plain message box: the error's type name,
// ". " and its message, each trimmed.
template <typename Action>
void CatchingErrors(Action show) {
  try {
    show();
  } catch (const std::exception& error) {
    Messages().ShowMessage(TrimControlChars(QString::fromStdString(ErrorTypeName(error))) +
                           QStringLiteral(". ") +
                           TrimControlChars(QString::fromUtf8(error.what())));
  }
}

}  // namespace

void TForm1::InstallGridMouseUp() {
  QWidget* cells = StringGrid1->viewport();
  cells->installEventFilter(new GridMouseUpFilter(*this, cells));
}

bool TForm1::HasCurrentDataRow() const {
  // The view has no current cell after a refill until one is chosen; then there is no row.
  const int row = ResultGrid.CurrentRow();
  return ResultGrid.RowCount() > 1 && row >= ResultGrid.FixedRows() && row < ResultGrid.RowCount();
}

void TForm1::StringGrid1DblClick() {
  if (ResultGrid.RowCount() > 1) GridDoubleClicked = true;
}

void TForm1::StringGrid1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  if (GridDoubleClicked) {
    // The view shows the data rows only; its title row is a header of its own.
    const QModelIndex cell = StringGrid1->indexAt(QPoint(x, y));
    const int row = cell.isValid() ? cell.row() + ResultGrid.FixedRows() : -1;
    const int col = cell.isValid() ? cell.column() : -1;
    if (row >= ResultGrid.FixedRows() && row < ResultGrid.RowCount() && col >= 0 &&
        col < ResultGrid.ColCount()) {
      const std::string path = ResultModel->FullPath(row);
      if (col == kColFile) {
        ShellLauncher().OpenFile(path);
      } else if (col == kColFolder) {
        CatchingErrors([&path] { ShellLauncher().ShowInFileManager(path); });
      }
    }
  }
  GridDoubleClicked = false;
}

void TForm1::Button6Click() {
  if (HasCurrentDataRow()) ShellLauncher().OpenFile(ResultModel->FullPath(ResultGrid.CurrentRow()));
}

void TForm1::Button5Click() {
  CatchingErrors([this] {
    if (HasCurrentDataRow()) {
      ShellLauncher().ShowInFileManager(ResultModel->FullPath(ResultGrid.CurrentRow()));
    }
  });
}

void TForm1::BitBtn15Click() {
  ShellLauncher().OpenUrl(ProductInfo.ProductPageUrl.toStdString());
}

}  // namespace quarn
