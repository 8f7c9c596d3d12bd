// The main window's result table: fill, column fitting, sorting by a title click, the filter.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>

#include "app/Unit1.h"
#include "app/float_spin_edit.h"
#include "app/grid_text_width.h"
#include "app/message_boxes.h"
#include "app/string_grid_model.h"
#include "app/unit1_internal.h"
#include "results/column_fitting.h"
#include "results/column_sort.h"
#include "results/result_filter.h"
#include "results/result_rows.h"
#include "shell/sources.h"

namespace quarn {

SearchOutcome FoundFilesOutcome;

void UpdateFilterControls() {
  TForm1& form = *Form1;
  const bool useFilter = form.CheckBox2->isChecked();
  form.CheckBox6->setEnabled(useFilter);
  if (!useFilter) {
    form.SetSizeControlsEnabled(false);
  } else if (form.CheckBox6->isChecked()) {
    form.SetSizeControlsEnabled(true);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{
           form.CheckBox3, form.CheckBox4, form.CheckBox5, form.BitBtn17, form.BitBtn18}) {
    control->setEnabled(useFilter);
  }
}

namespace {

// The filter's conditions as the controls hold them. A value text that is not a number is
// reported once here, for the whole fill, and the size condition is then left out.
FilterConditions ReadFilterConditions() {
  const TForm1& form = *Form1;
  FilterConditions conditions;
  conditions.hidden = form.CheckBox3->isChecked();
  conditions.readOnly = form.CheckBox4->isChecked();
  conditions.system = form.CheckBox5->isChecked();
  if (form.CheckBox6->isChecked()) {
    const SizeConditionText typed{static_cast<SizeComparison>(form.ComboBox1->currentIndex()),
                                  form.FloatSpinEdit1->Text().toStdString(),
                                  static_cast<SizeUnit>(form.ComboBox2->currentIndex())};
    const std::optional<SizeCondition> size = typed.Read(ProgramSeparators.decimal);
    if (!size && !FoundFiles.empty()) {
      Messages().ShowMessage(QString::fromStdString(InvalidFloatMessage(typed.number)));
    }
    // Without a comparison or a unit there is no size condition either.
    if (size && form.ComboBox1->currentIndex() >= 0 && form.ComboBox2->currentIndex() >= 0) {
      conditions.sizes.push_back(*size);
    }
  }
  return conditions;
}

// The count of found files and rows in the label, with what the search missed (the folders it
// could not read in the tooltip), and the fitted widths in the view.
void ShowRowCountAndWidths() {
  ShowRowCount(false);
  Form1->ApplyColumnWidths();
}

}  // namespace

void ShowRowCount(bool stopped) {
  TForm1& form = *Form1;
  const int written = form.ResultGrid.RowCount() - form.ResultGrid.FixedRows();
  SearchOutcome outcome = FoundFilesOutcome;
  if (stopped) outcome.SetStopped();
  form.Label14->setText(
      QString::fromStdString(CountLabelText(FoundFiles.size(), written, outcome)));
  form.Label14->setToolTip(QString::fromStdString(outcome.UnreadableFolders()));
  FitLabelToText(form.Label14);
}

RowFilter FillFilter(bool showAll) {
  if (showAll) return {};
  return [conditions = ReadFilterConditions()](const RowFacts& facts) {
    return PassesFilter(conditions, facts);
  };
}

void FitLabelToText(QLabel* label) {
  label->resize(label->sizeHint().width(), label->height());
}

void RestoreDefaultCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void FillResultGrid(bool showAll) {
  const std::unique_ptr<FileFactsSource> source = FileFactsSourceFactory();
  // The facts are read afresh on as many threads as the walk lists folders on.
  FillResultGridFrom(showAll, ReadAllFacts(FoundFiles, *source, SearchWorkers()));
}

void FillResultGridFrom(bool showAll, std::vector<FileFacts> facts) {
  TForm1& form = *Form1;
  const RowFilter filter = FillFilter(showAll);
  const GridTextWidth width(form.StringGrid1->font());
  form.ChangeResultRows([&] {
    FillRows(
        form.ResultGrid, FoundFiles, [&facts](std::size_t i) { return facts[i]; },
        ProgramSeparators.View(), filter);
    facts = {};
    FitAndAlignColumns(form.ResultGrid, std::cref(width));
  });
  ShowRowCountAndWidths();
}

void AppendSearchRows(const RowBatch& batch,
                      const std::array<int, kResultColumnCount>& widthsSoFar) {
  if (batch.RowCount() == 0) return;
  TForm1& form = *Form1;
  form.ResultModel->BeginAppendRows(static_cast<int>(batch.RowCount()));
  AppendRows(form.ResultGrid, batch);
  form.ResultModel->EndAppendRows();
  // The columns widen to the widest text so far; the fit at the end sets them exactly.
  for (int col = 0; col < form.ResultGrid.ColCount(); ++col) {
    const int wanted = widthsSoFar[static_cast<std::size_t>(col)];
    if (form.StringGrid1->columnWidth(col) < wanted) form.StringGrid1->setColumnWidth(col, wanted);
  }
}

void ShowSearchRows(const ColumnWidest& widest) {
  TForm1& form = *Form1;
  const GridTextWidth width(form.StringGrid1->font());
  // The rows stay where they are (no reset), so the user's selection and scroll stay too.
  form.ResultGrid.ShrinkToFit();
  FitAndAlignColumns(form.ResultGrid, widest, std::cref(width));
  form.ResultModel->CellsChanged();
  if (!form.StringGrid1->currentIndex().isValid() && form.ResultModel->rowCount() > 0) {
    form.SetCurrentCell(form.ResultModel->index(0, 0), true);
  }
  ShowRowCountAndWidths();
}

void ShowRefilledRows(ResultRowsBuilder& rows, bool stopped) {
  TForm1& form = *Form1;
  const GridTextWidth width(form.StringGrid1->font());
  form.ChangeResultRows([&] { rows.MoveFittedRowsInto(form.ResultGrid, std::cref(width)); });
  ShowRowCount(stopped);
  form.ApplyColumnWidths();
}

void ResetColumnTitles() {
  ResetColumnTitles(Form1->ResultGrid);
  Form1->TitlesChanged();
}

void TForm1::ApplyColumnWidths() {
  for (int col = 0; col < ResultGrid.ColCount(); ++col) {
    StringGrid1->setColumnWidth(col, ResultGrid.ColWidth(col));
  }
}

void TForm1::TitlesChanged() {
  ResultModel->TitlesChanged();
}

void TForm1::ChangeResultRows(const std::function<void()>& change, bool keepScroll) {
  const int column = std::max(0, StringGrid1->currentIndex().column());
  const QPoint scroll(StringGrid1->horizontalScrollBar()->value(),
                      StringGrid1->verticalScrollBar()->value());
  // A model reset clears the view's current cell without telling the grid.
  ResultModel->BeginGridChange();
  change();
  ResultModel->EndGridChange();
  // The focused cell never rests in the title row while there are data rows.
  const int row = std::max(ResultGrid.CurrentRow(), ResultGrid.FixedRows());
  ResultGrid.KeepCurrentRow(row);
  if (ResultGrid.CurrentRow() == row) {
    SetCurrentCell(ResultModel->index(row - ResultGrid.FixedRows(), column), keepScroll);
  }
  if (keepScroll) {
    StringGrid1->horizontalScrollBar()->setValue(scroll.x());
    StringGrid1->verticalScrollBar()->setValue(scroll.y());
  }
}

void TForm1::SetCurrentCell(const QModelIndex& cell, bool keepScroll) {
  // Setting the current cell scrolls the view to it unless told not to.
  const bool autoScroll = StringGrid1->hasAutoScroll();
  if (keepScroll) StringGrid1->setAutoScroll(false);
  StringGrid1->setCurrentIndex(cell);
  StringGrid1->setAutoScroll(autoScroll);
}

void TForm1::CheckBox2Change() {
  UpdateFilterControls();
  BitBtn18Click();
}

void TForm1::CheckBox6Change() {
  SetSizeControlsEnabled(CheckBox6->isChecked());
}

void TForm1::SetSizeControlsEnabled(bool enabled) {
  ComboBox1->setEnabled(enabled);
  ComboBox2->setEnabled(enabled);
  FloatSpinEdit1->setEnabled(enabled);
}

void TForm1::BitBtn17Click() {
  RefillResultGrid(false);
}
void TForm1::BitBtn18Click() {
  RefillResultGrid(true);
}

void TForm1::StringGrid1HeaderClick(bool isColumn, int index) {
  // The rows of a search under way stand in walk order until it ends.
  if (SearchRunning() || ResultGrid.RowCount() <= ResultGrid.FixedRows() || !isColumn ||
      !IsSortableColumn(index)) {
    return;
  }
  const int direction = NextSortDirection(Sort, index);
  // The view stays where the user scrolled it, so a title at the right edge stays in sight.
  ChangeResultRows([&] { SortGridByColumn(ResultGrid, index, direction); }, true);
  MarkSortedColumn(ResultGrid, Sort);
  TitlesChanged();
}

}  // namespace quarn
