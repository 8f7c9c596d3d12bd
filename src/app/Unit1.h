// The main window: search inputs, result table, filter controls and action buttons.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/product_info.h"
#include "results/column_sort.h"
#include "results/file_facts.h"
#include "results/string_grid.h"
#include "search/folder_source.h"
#include "search/path_list.h"
#include "shell/locale_separators.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace quarn {

class DirectoryEdit;
class FloatSpinEdit;
class StringGridModel;
struct SearchJob;
struct SearchRun;
class TForm1;
class TForm2;
class TForm3;

// The program's windows: main, About and licence; each set before its create handler runs.
extern TForm1* Form1;
extern TForm2* Form2;
extern TForm3* Form3;

// Paths of the files found by the last search, in walk order.
extern PathList FoundFiles;
// The volume buttons built at start, in volume order.
extern std::vector<QPushButton*> DriveButtons;
// Set by a double click on the result grid, consumed by the following mouse release.
extern bool GridDoubleClicked;
// The locale's separators, read once by the program body before the windows are created.
extern LocaleSeparators ProgramSeparators;
// Makes the folder listing of a search; tests put a fake listing in place.
extern std::function<std::unique_ptr<FolderSource>()> FolderSourceFactory;
// Makes the file facts source of "Filter" and "Show all"; tests put a fake one in place.
extern std::function<std::unique_ptr<FileFactsSource>()> FileFactsSourceFactory;
// Ends the program at once (output flushed, no static destructors) when the window closes
// while a walk does not stop; tests put a recorder in place.
extern std::function<void()> EndProgramWhileWalking;
// Lists the volumes for the volume buttons; tests put a fixed list in place.
extern std::function<std::vector<std::string>()> VolumeSource;

// The path of special folder `csidl` (0 desktop, 5 documents, 40 home); empty when none.
QString GetSpecialFolder(int csidl);
// The number of volumes that get a button.
int CountLogicalDrives();
// Mode 1 appends `text` to the mask list, mode 2 replaces the base folder; others do nothing.
void ApplyInputText(int mode, const QString& text);
// Builds one button per volume in the row after "Drives:"; called once at start.
void CreateDriveButtons();
// Shows the volume buttons that fit in the window's width and hides the others; on every resize.
void ShowDriveButtonsThatFit();
// Enables the filter controls from the "Use filter" and "Size" boxes.
void UpdateFilterControls();
// Rebuilds the result table from FoundFiles: every file, or the ones the filter accepts.
void FillResultGrid(bool showAll);
// Writes the plain titles of columns 1 to 7.
void ResetColumnTitles();

// The main window.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  TForm1();
  ~TForm1() override;

  // Create handler: identity, title, volume buttons, Documents folder, filter controls.
  void FormCreate();
  // Resize handler: the grid and the bottom row of buttons follow the window.
  void FormResize();

  // Handlers of the controls, each named after its control; the caption in the comment.
  void BitBtn1Click();                   // "Start search" (unit1_search_run.cpp)
  void BitBtn11Click();                  // "Desktop"
  void BitBtn12Click();                  // "Documents"
  void BitBtn13Click();                  // "User dir."
  void BitBtn15Click();                  // the website button (tooltip "prog. website")
  void BitBtn17Click();                  // "Filter"
  void BitBtn18Click();                  // "Show all"
  void Button1Click();                   // "Close"
  void Button2Click();                   // "X" after the folder
  void Button3Click();                   // "About..."
  void Button5Click();                   // "Select in Explorer"
  void Button6Click();                   // "Open file"
  void Button18Click();                  // "X" after the masks
  void CheckBox2Change();                // "Use filter"
  void CheckBox6Change();                // "Size"
  void OnClickB(const QString& volume);  // a volume button: its volume as the base folder
  void StringGrid1DblClick();            // a double click on the result table
  // An extension button ("Graphic" ... "*."): appends its mask group `masks` to the mask list.
  void MaskGroupClick(const QString& masks);
  // A click on a title: sorts by that column (`isColumn` false for a row title).
  void StringGrid1HeaderClick(bool isColumn, int index);
  // Mouse release on the grid's cells at `x`, `y` (the view's coordinates): acts on a double
  // click (File cell opens, Folder cell shows in the file manager).
  void StringGrid1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Routes the grid's mouse releases to StringGrid1MouseUp.
  void InstallGridMouseUp();
  // True when the grid has data rows and its current row is one of them.
  bool HasCurrentDataRow() const;

  // Keyboard and window (unit1_keyboard.cpp)
  // Return and keypad Enter in the mask and base-folder boxes press "Start search"; on a
  // focused push button they press that button. Called once the controls exist.
  void InstallKeyboard();
  // The smallest window at which the controls above the grid show whole and the grid keeps a
  // few rows above the bottom buttons; lays the controls out for the current size first.
  QSize MinimumWindowSize();
  // The base folder named by the program's arguments (program name first, Qt's options
  // already taken out): the first argument, a path made absolute or a local file:// URI;
  // empty when there is none.
  static QString StartFolderFromArguments(const QStringList& arguments);
  // Sets the base folder named by the program's arguments; without one it stays as it is.
  void ApplyStartArguments(const QStringList& arguments);

  // "Filter" (`showAll` false), "Show all" and a change of "Use filter": FillResultGrid beside
  // the window, as a search runs (unit1_search_run.cpp): the facts are read and the rows made
  // on a thread of their own, the controls that must wait disabled, Escape stops it (the table
  // then holds the files read until then). Nothing while a run is under way.
  void RefillResultGrid(bool showAll);

  // Enables or disables the size condition's list, value box and unit list together.
  void SetSizeControlsEnabled(bool enabled);
  // Shows the grid's column widths in the table view.
  void ApplyColumnWidths();
  // Tells the table view that the title row changed.
  void TitlesChanged();
  // Runs `change` on the grid's rows and shows the result; the current cell stays where it
  // was while its row still exists. With `keepScroll` the view keeps its scroll position.
  void ChangeResultRows(const std::function<void()>& change, bool keepScroll = false);
  // Makes `cell` the view's current cell (and selects it); with `keepScroll` the view stays
  // where it is.
  void SetCurrentCell(const QModelIndex& cell, bool keepScroll);

  // Actions on the result table (unit1_result_actions.cpp)
  // Connects the grid's context menu, Ctrl+C, Enter and the dragging of rows out of it.
  void InstallResultActions();
  // Adds the context menu's actions for grid row `row` to `menu`; none unless it is a data row.
  void AddResultRowActions(QWidget& menu, int row);
  // Adds "Sort by this column" for grid column `column` to `menu`, the same as a click on its
  // title; nothing for a column a title click does not sort.
  void AddSortColumnAction(QWidget& menu, int column);
  // Copies the full paths of the rows of the selected cells, each once in row order, a line each.
  void CopySelectedPaths();
  // "Save list as CSV...": asks for a file and writes the table to it as CSV, in the form of
  // the user's spreadsheet, through a temporary file renamed over it once whole, so a failed
  // save leaves no partial file and an old file as it was.
  void SaveResultListAsCsv();
  // Asks for the file "Save list as CSV..." writes, offering the path `suggested` (its folder
  // the one saved to last, at first Documents); empty when cancelled. Tests replace it.
  static std::function<QString(QWidget* parent, const QString& suggested)> AskCsvFileName;
  // Sets up the save dialog of AskCsvFileName: title, filters, ".csv" added to a bare name.
  static void SetUpCsvDialog(QFileDialog& dialog);

  QLabel* Label1;
  DirectoryEdit* DirectoryEdit1;
  QPushButton* Button2;
  QCheckBox* CheckBox1;
  QLabel* Label7;
  QPushButton* BitBtn11;
  QPushButton* BitBtn12;
  QPushButton* BitBtn13;
  QLabel* Label10;
  QLabel* Label8;
  QLineEdit* Edit1;
  QPushButton* Button18;
  QPushButton* BitBtn1;
  QLabel* Label9;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;
  QPushButton* BitBtn16;
  QPushButton* BitBtn5;
  QPushButton* BitBtn6;
  QPushButton* BitBtn7;
  QPushButton* BitBtn8;
  QPushButton* BitBtn9;
  QPushButton* BitBtn10;
  QPushButton* BitBtn14;
  QLabel* Label13;
  QLabel* Label11;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox6;
  QComboBox* ComboBox1;
  FloatSpinEdit* FloatSpinEdit1;
  QComboBox* ComboBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QCheckBox* CheckBox5;
  QPushButton* BitBtn17;
  QPushButton* BitBtn18;
  QLabel* Label4;
  QLabel* Label14;
  QLabel* Label3;
  QPushButton* Button6;
  QPushButton* Button5;
  QTableView* StringGrid1;
  QPushButton* Button3;
  QPushButton* BitBtn15;
  QPushButton* Button1;

  TProductInfo ProductInfo;

  // The column sorted last, its direction and the arrow its title shows; SortState{} at start
  // and after every search.
  SortState Sort;

  // The cells behind StringGrid1: row 0 holds the titles.
  StringGrid ResultGrid;
  // The table model that shows ResultGrid in StringGrid1.
  StringGridModel* ResultModel;

  // True while "Start search" walks the folders, or a refill of the table runs.
  bool SearchRunning() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Closing during a search hides the window and asks the walk to stop; the window closes
  // when it has stopped, and a walk that does not stop in half a second ends the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::shared_ptr<SearchRun> searchRun_;  // the search under way, if any
  QString csvFolder_;                     // the folder of the last CSV saved; empty before one

  // A queued call from the walk's thread: shows the run's result once its walk is done.
  Q_INVOKABLE void FinishSearch();
  // Escape during a run: stops the walk; what it found is shown when it ends, or after a
  // moment when it does not (a walk waiting in a system call is left behind).
  void StopSearch();
  // Ends the run and shows what it found; `walkEnded` false: the walk is left behind, and the
  // result counts as stopped.
  void EndSearch(bool walkEnded);
  // Starts the thread of `job` and disables the inputs that must wait for its end; the
  // caption `savedCaption` comes back at the end.
  void StartRun(const std::shared_ptr<SearchJob>& job, const QString& savedCaption);
  // Ends a refill: shows its rows, or (`ended` false: its thread is left behind) keeps the
  // table and says it stopped.
  void EndRefill(SearchJob& job, bool ended);
  // Leaves the run without showing anything: the window closes or goes.
  void AbandonSearch();
  // Leaves the run and closes the window (hidden since it was closed during the run), ending
  // the program as closing the main window does.
  void CloseNow();
  // Stops the run's timer and Escape, asks the walk to stop and lets it go: joined when it has
  // ended, else left to end on its own.
  void LeaveWalk(SearchRun& run);

  void CreateControls();
  void CreateResultGrid();
  void SetTabOrder();
};

}  // namespace quarn
