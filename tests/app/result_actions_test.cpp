// The result table's actions: its context menu, Ctrl+C, Enter, the data of a drag of rows,
// and "Save list as CSV..." read back by Python's csv module.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <cstring>
#include <functional>
#include <map>

#include "app/string_grid_model.h"
#include "main_window_fixture.h"
#include "recording_launcher.h"
#include "shell/launcher.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Names with the characters CSV must quote, non-ASCII text and bytes that are not UTF-8.
constexpr const char* kNames[] = {"a,b.txt",
                                  "say \"hi\".txt",
                                  "line\nbreak.txt",
                                  "carriage\rreturn.txt",
                                  "caf\xc3\xa9 \xe2\x82\xac.txt",
                                  "\xff\xfe not utf8.bin",
                                  "plain.txt"};

// Reads a CSV file with Python's csv module (strict) and writes its records back as bytes:
// fields separated by 0x1F, records ended by 0x1E.
constexpr const char* kReadCsvScript = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape') as f:
    rows = list(csv.reader(f, strict=True))
for row in rows:
    sys.stdout.buffer.write(b'\x1f'.join(x.encode('utf-8', 'surrogateescape') for x in row))
    sys.stdout.buffer.write(b'\x1e')
)";

// `bytes` split at every `separator`; a trailing separator ends the last part.
std::vector<std::string> Split(const std::string& bytes, char separator) {
  // Empty parts between separators are kept: "a,,b," split at commas gives "a", "" and "b". Empty
  // input gives no parts, not one empty part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find(separator, start);
    // Without a further separator the last part runs to the end, and `start` then lies past the
    // size, which ends the loop.
    if (end == std::string::npos) end = bytes.size();
    parts.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

class ResultActionsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The base class has to run first, because it sets root_, from which the tree's path is made.
    MainWindowTest::SetUp();
    tree_ = root_ / "tree";
    // Each of these files holds the five bytes "hello", the size the CSV test expects to read
    // back.
    for (const char* name : kNames) MakeFile(tree_ / name, "hello");
    // 1234567 bytes divided by 1048576 is 1.177 Mb, a size that shows the decimal separator at
    // work.
    MakeFile(tree_ / "sub" / "c.txt", std::string(1234567, 'x'));
    // The closing slash matches the text of the Folder column, so folder_ + name is a full path.
    folder_ = tree_.string() + "/";
    // The dialog function is static and outlives the test, so the one in place is kept for
    // TearDown.
    savedDialog_ = TForm1::AskCsvFileName;
    TForm1::AskCsvFileName = [this](QWidget* parent, const QString& suggested) {
      dialogParents_.push_back(parent);
      suggestedNames_.push_back(suggested);
      return csvAnswer_;
    };
  }

  void TearDown() override {
    // The replacement holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    TForm1::AskCsvFileName = savedDialog_;
    ProgramSeparators = savedSeparators_;
    MainWindowTest::TearDown();
  }

  // Opens the window and searches the tree (every file, subfolders included).
  TForm1& OpenAndSearch() {
    TForm1& form = Open();
    form.DirectoryEdit1->SetText(QString::fromStdString(tree_.string()));
    // An empty mask means *.*, as the caption of Label13 tells the user.
    form.Edit1->setText(QString());
    StartSearch(form);
    return form;
  }

  // The grid row whose File cell is `name` (bytes); -1 when none.
  int RowOf(const std::string& name) {
    const StringGrid& grid = form_->ResultGrid;
    for (int row = 1; row < grid.RowCount(); ++row) {
      if (std::string(grid.CellText(1, row)) == name) return row;
    }
    return -1;
  }

  // The model index of grid cell (`col`, `row`).
  QModelIndex Index(int col, int row) { return form_->StringGrid1->model()->index(row - 1, col); }

  // The actions of the context menu for grid row `row`, by text, separators left out.
  std::map<QString, QAction*> MenuActions(QMenu& menu, int row) {
    // For a row without data nothing is added and the map comes back empty. The pointers belong to
    // what `menu` holds, so they are used while it is alive.
    form_->AddResultRowActions(menu, row);
    std::map<QString, QAction*> actions;
    for (QAction* action : menu.actions()) {
      if (!action->isSeparator()) actions[action->text()] = action;
    }
    return actions;
  }

  // Sends a context menu request by mouse at `at` to `target`; returns the texts of the menu
  // that opened (closed again at once), empty when none opened.
  static QStringList MenuShownFor(QWidget* target, QPoint at) {
    QStringList texts;
    // The timer is set before the request is sent. If opening the menu blocks in a loop of its
    // own, the timer fires there; if not, it fires in processEvents() below.
    QTimer::singleShot(0, [&texts] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        // The texts are copied before close(), after which the menu and its actions may be gone.
        for (QAction* action : popup->actions()) {
          if (!action->isSeparator()) texts.push_back(action->text());
        }
        popup->close();
      }
    });
    // The event carries the position twice, relative to the target and on the screen.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &request);
    QApplication::processEvents();
    return texts;
  }

  // Sends a key press to the grid.
  void PressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // The event goes straight to the grid, so the test does not need the window to have the
    // keyboard focus.
    QApplication::sendEvent(form_->StringGrid1, &press);
  }

  static QByteArray Bytes(const std::string& text) {
    // The length is passed along so that the bytes are taken as they are, without looking for a
    // closing zero.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  }
  // Invalid bytes turn into replacement characters. Tests therefore use this for clipboard text,
  // and compare the URI list to check the exact name.
  static QString Utf8(const std::string& text) { return QString::fromUtf8(Bytes(text)); }

  // Reads the CSV file `path` back through Python's csv module.
  static std::vector<std::vector<std::string>> ReadCsvWithPython(const fs::path& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kReadCsvScript),
                  QString::fromStdString(path.string())});
    // -1 waits without a time limit, so a slow start of Python does not fail the test.
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& record : Split(python.readAllStandardOutput().toStdString(), '\x1e')) {
      rows.push_back(Split(record, '\x1f'));
      // Split() leaves out an empty last field, so a file without attributes gives seven parts.
      // Padding to eight lets tests read any column by its index.
      rows.back().resize(8);  // trailing empty fields
    }
    return rows;
  }

  static std::string ReadFile(const fs::path& path) {
    // Binary mode keeps CR and LF as written, which the check of the record ends relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // As a member it is in place before the window is created and is taken out after TearDown has
  // destroyed it.
  ScopedRecordingLauncher launcher_;
  fs::path tree_;
  std::string folder_;
  QString csvAnswer_;
  std::vector<QWidget*> dialogParents_;
  std::vector<QString> suggestedNames_;
  std::function<QString(QWidget*, const QString&)> savedDialog_;
  // Copied when the fixture is constructed, which is before a test can change the separators.
  LocaleSeparators savedSeparators_ = ProgramSeparators;
};

TEST_F(ResultActionsTest, MenuActionsActOnTheirRow) {
  TForm1& form = OpenAndSearch();
  const std::string badName = "\xff\xfe not utf8.bin";
  for (const std::string& name : {badName, std::string("line\nbreak.txt")}) {
    SCOPED_TRACE(name);
    const int row = RowOf(name);
    ASSERT_GT(row, 0);
    // The current cell stands on another row: the menu's row counts.
    form.StringGrid1->setCurrentIndex(Index(4, RowOf("plain.txt")));
    QMenu menu;
    std::map<QString, QAction*> actions = MenuActions(menu, row);
    ASSERT_EQ(actions.size(), 6u);
    for (const char* text : {"Open", kShowInFileManagerText, "Copy path", "Copy name",
                             "Copy folder", "Save list as CSV..."}) {
      ASSERT_TRUE(actions.count(QString::fromLatin1(text))) << text;
    }
    const std::string path = folder_ + name;
    launcher_.launches.clear();
    actions["Open"]->trigger();
    actions[kShowInFileManagerText]->trigger();
    EXPECT_EQ(launcher_.launches, (std::vector<Launch>{{LaunchKind::kOpenFile, path},
                                                       {LaunchKind::kShowInFileManager, path}}));

    const QMimeData* clip = nullptr;
    actions["Copy path"]->trigger();
    clip = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(clip->text(), Utf8(path));
    EXPECT_EQ(clip->data("text/uri-list"), Bytes(FileUri(path) + "\r\n"));

    actions["Copy name"]->trigger();
    clip = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(clip->text(), Utf8(name));
    EXPECT_FALSE(clip->hasUrls());

    actions["Copy folder"]->trigger();
    clip = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(clip->text(), Utf8(folder_));
    EXPECT_EQ(clip->data("text/uri-list"), Bytes(FileUri(folder_) + "\r\n"));
  }
  // The bytes that are not UTF-8 reach the URI list percent-encoded.
  QMenu menu;
  MenuActions(menu, RowOf(badName))["Copy path"]->trigger();
  EXPECT_TRUE(QGuiApplication::clipboard()
                  ->mimeData()
                  ->data("text/uri-list")
                  .endsWith("/tree/%FF%FE%20not%20utf8.bin\r\n"));
  EXPECT_TRUE(boxes_.messages.empty());
}

TEST_F(ResultActionsTest, MenuActionsInASubfolderAndShowErrors) {
  TForm1& form = OpenAndSearch();
  QMenu menu;
  std::map<QString, QAction*> actions = MenuActions(menu, RowOf("c.txt"));
  actions["Copy folder"]->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Utf8(folder_ + "sub/"));
  launcher_.showError = "no file manager";
  actions[kShowInFileManagerText]->trigger();
  EXPECT_EQ(boxes_.messages, (std::vector<QString>{"LaunchError. no file manager"}));
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kShowInFileManager, folder_ + "sub/c.txt"}}));
  // The action made its row current, the selection aside.
  EXPECT_EQ(form.ResultGrid.CurrentRow(), RowOf("c.txt"));
}

TEST_F(ResultActionsTest, MenuOnlyOnDataCells) {
  TForm1& form = Open();
  QTableView* grid = form.StringGrid1;
  // No data rows: no menu anywhere, no actions for the title row.
  EXPECT_TRUE(MenuShownFor(grid->viewport(), QPoint(20, 5)).isEmpty());
  QMenu empty;
  EXPECT_TRUE(MenuActions(empty, 0).empty());
  EXPECT_TRUE(MenuActions(empty, 1).empty());

  form.DirectoryEdit1->SetText(QString::fromStdString(tree_.string()));
  form.Edit1->setText(QString());
  StartSearch(form);
  const int last = form.ResultGrid.RowCount() - 1;
  EXPECT_TRUE(MenuActions(empty, 0).empty());
  EXPECT_TRUE(MenuActions(empty, last + 1).empty());
  grid->scrollTo(Index(1, 1));
  const QPoint cell = grid->visualRect(Index(1, 1)).center();
  EXPECT_EQ(MenuShownFor(grid->viewport(), cell),
            (QStringList{"Open", kShowInFileManagerText, "Copy path", "Copy name", "Copy folder",
                         "Save list as CSV...", "Sort by this column"}));
  QHeaderView* titles = grid->horizontalHeader();
  EXPECT_TRUE(MenuShownFor(titles->viewport(), QPoint(cell.x(), titles->height() / 2)).isEmpty());
  grid->resize(grid->width(), 2000);  // room below the last row
  const QPoint below(cell.x(), grid->visualRect(Index(1, last)).bottom() + 20);
  EXPECT_TRUE(MenuShownFor(grid->viewport(), below).isEmpty());
  EXPECT_TRUE(launcher_.launches.empty());
}

// Shift+F10, the menu key of keyboards without one, opens the current cell's menu; F10 alone
// or with other keys opens none.
TEST_F(ResultActionsTest, ShiftF10OpensTheMenuOfTheCurrentCell) {
  TForm1& form = OpenAndSearch();
  form.StringGrid1->setCurrentIndex(Index(2, 2));
  struct Case {
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  // The last case holds Shift as well, so it shows that the modifiers must be Shift alone and not
  // merely include it.
  const Case cases[] = {{Qt::ShiftModifier, true},
                        {Qt::NoModifier, false},
                        {Qt::ControlModifier | Qt::ShiftModifier, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.modifiers));
    QStringList texts;
    // Kept apart from `texts`, so that a menu without entries would still count as opened.
    bool opened = false;
    // The timer comes before the key press for the same reason as in MenuShownFor(): the menu may
    // block until it is closed.
    QTimer::singleShot(0, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        opened = true;
        for (QAction* action : popup->actions()) {
          if (!action->isSeparator()) texts.push_back(action->text());
        }
        popup->close();
      }
    });
    PressKey(Qt::Key_F10, c.modifiers);
    QApplication::processEvents();
    // Without a menu the timer finds no popup and `opened` stays false, which is what the other
    // two cases expect.
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      EXPECT_TRUE(texts.contains("Open")) << texts.join(", ").toStdString();
      EXPECT_TRUE(texts.contains("Sort by this column")) << texts.join(", ").toStdString();
    }
  }
}

TEST_F(ResultActionsTest, CtrlCCopiesEachSelectedRowOnceInRowOrder) {
  TForm1& form = OpenAndSearch();
  QItemSelectionModel* selection = form.StringGrid1->selectionModel();
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  // Nothing selected: the clipboard stays as it was.
  selection->clearSelection();
  // U+0003 is the character a keyboard sends along with Ctrl+C.
  PressKey(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

  const int rowA = RowOf("a,b.txt");
  const int rowB = RowOf("\xff\xfe not utf8.bin");
  const int rowC = RowOf("c.txt");
  // The expected list below names the files in this order, so the test first makes sure that the
  // table does too.
  ASSERT_LT(rowA, rowB);
  ASSERT_LT(rowB, rowC);
  // Ranges given out of row order, one row in two of them and with several cells.
  selection->select(QItemSelection(Index(0, rowC), Index(7, rowC)), QItemSelectionModel::Select);
  selection->select(QItemSelection(Index(5, rowA), Index(5, rowA)), QItemSelectionModel::Select);
  selection->select(QItemSelection(Index(2, rowB), Index(3, rowB)), QItemSelectionModel::Select);
  // This cell lies in a row already selected from column 0 to 7, and the row must still be copied
  // once.
  selection->select(QItemSelection(Index(6, rowC), Index(6, rowC)), QItemSelectionModel::Select);
  PressKey(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  const std::vector<std::string> paths = {folder_ + "a,b.txt", folder_ + "\xff\xfe not utf8.bin",
                                          folder_ + "sub/c.txt"};
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  // The text has line feeds between the paths and none at the end, while in the URI list each
  // entry ends in CRLF.
  EXPECT_EQ(clip->text(), Utf8(paths[0] + "\n" + paths[1] + "\n" + paths[2]));
  EXPECT_EQ(clip->data("text/uri-list"), Bytes(FileUri(paths[0]) + "\r\n" + FileUri(paths[1]) +
                                               "\r\n" + FileUri(paths[2]) + "\r\n"));
}

TEST_F(ResultActionsTest, EnterOpensTheCurrentRowsFile) {
  TForm1& form = Open();
  // A launch made here would appear as an extra first entry in the comparison at the end.
  PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));  // no rows: nothing to open
  form.DirectoryEdit1->SetText(QString::fromStdString(tree_.string()));
  form.Edit1->setText(QString());
  StartSearch(form);
  // The current cell is set in column 3 and later in column 0, so the file opened depends on the
  // row and not on the column.
  form.StringGrid1->setCurrentIndex(Index(3, RowOf("a,b.txt")));
  PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  form.StringGrid1->setCurrentIndex(Index(0, RowOf("c.txt")));
  // Enter on the number pad is a different key from Return and carries its own modifier.
  PressKey(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenFile, folder_ + "a,b.txt"},
                                 {LaunchKind::kOpenFile, folder_ + "sub/c.txt"}}));
}

TEST_F(ResultActionsTest, DraggedRowsCarryFileUrisAndPaths) {
  TForm1& form = OpenAndSearch();
  QTableView* grid = form.StringGrid1;
  EXPECT_TRUE(grid->dragEnabled());
  EXPECT_EQ(grid->dragDropMode(), QAbstractItemView::DragOnly);
  QAbstractItemModel* model = grid->model();
  EXPECT_TRUE(model->flags(Index(1, 1)) & Qt::ItemIsDragEnabled);
  EXPECT_TRUE(model->flags(Index(1, 1)) & Qt::ItemIsSelectable);
  EXPECT_TRUE(model->mimeTypes().contains("text/uri-list"));
  EXPECT_TRUE(model->mimeTypes().contains("text/plain"));

  const int rowA = RowOf("caf\xc3\xa9 \xe2\x82\xac.txt");
  const int rowB = RowOf("say \"hi\".txt");
  const int first = std::min(rowA, rowB);
  const int second = std::max(rowA, rowB);
  grid->selectionModel()->select(QItemSelection(Index(1, second), Index(4, second)),
                                 QItemSelectionModel::ClearAndSelect);
  grid->selectionModel()->select(QItemSelection(Index(6, first), Index(6, first)),
                                 QItemSelectionModel::Select);
  std::unique_ptr<QMimeData> data(model->mimeData(grid->selectionModel()->selectedIndexes()));
  ASSERT_NE(data, nullptr);
  const std::string pathFirst = folder_ + std::string(form.ResultGrid.CellText(1, first));
  const std::string pathSecond = folder_ + std::string(form.ResultGrid.CellText(1, second));
  EXPECT_EQ(data->data("text/uri-list"),
            Bytes(FileUri(pathFirst) + "\r\n" + FileUri(pathSecond) + "\r\n"));
  EXPECT_EQ(data->text(), Utf8(pathFirst + "\n" + pathSecond));
  // The URIs are what a file manager takes: Qt reads them back to the same local files.
  const QList<QUrl> urls = data->urls();
  ASSERT_EQ(urls.size(), 2);
  EXPECT_EQ(urls[0].toLocalFile(), Utf8(pathFirst));
  EXPECT_EQ(urls[1].toLocalFile(), Utf8(pathSecond));
  EXPECT_EQ(model->mimeData({}), nullptr);
}

TEST_F(ResultActionsTest, SavedCsvReadsBackAsDataThatSpreadsheetsTakeAsIs) {
  // Names a spreadsheet would run as formulas; a file removed and one replaced by a folder
  // after the search, so the table shows -1 and the date error after "Show all".
  const char* const formulas[] = {"=SUM(A1).txt", "+1.txt",    "-dash.txt",
                                  "@at.txt",      "\tTab.txt", "'=SUM(A1).txt"};
  for (const char* name : formulas) MakeFile(tree_ / name);
  MakeFile(tree_ / "gone.txt");
  MakeFile(tree_ / ".hidden");
  MakeFile(tree_ / "folder now.txt", "12345");
  ProgramSeparators.decimal = ",";
  ProgramSeparators.time = ".";
  TForm1& form = OpenAndSearch();
  fs::remove(tree_ / "gone.txt");
  fs::remove(tree_ / "folder now.txt");
  fs::create_directory(tree_ / "folder now.txt");
  form.BitBtn18Click();
  WaitForSearch(form);
  form.StringGrid1HeaderClick(true, 3);  // titles with an arrow: "Size, b ▼"
  ASSERT_EQ(Cell(3, 0), QString::fromUtf8("Size, b \u25BC"));

  const fs::path csv = MakeFile("list.csv", "old content that must go, longer than nothing");
  csvAnswer_ = QString::fromStdString(csv.string());
  QMenu menu;
  MenuActions(menu, 1)["Save list as CSV..."]->trigger();
  EXPECT_EQ(dialogParents_, (std::vector<QWidget*>{&form}));
  EXPECT_TRUE(boxes_.messages.empty());

  const StringGrid& grid = form.ResultGrid;
  const std::vector<std::vector<std::string>> rows = ReadCsvWithPython(csv);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(grid.RowCount()));
  EXPECT_EQ(rows[0], (std::vector<std::string>{"N", "File", "Folder", "Size, b", "Size, Mb",
                                               "Modified", "Extention", "Attributes"}));
  for (int row = 1; row < grid.RowCount(); ++row) EXPECT_EQ(rows[row][0], std::to_string(row));
  // Names byte for byte, but never a formula; sizes as plain numbers, the time in one form.
  for (const char* name : kNames) {
    const int row = RowOf(name);
    ASSERT_GT(row, 0) << name;
    EXPECT_EQ(rows[row][1], name);
    EXPECT_EQ(rows[row][2], folder_);
    EXPECT_EQ(rows[row][3], "5");
    EXPECT_EQ(rows[row][4], "0,000");  // the locale's decimal separator, as the table shows it
  }
  for (const char* name : formulas) EXPECT_EQ(rows[RowOf(name)][1], std::string("'") + name);
  const int big = RowOf("c.txt");
  EXPECT_EQ(rows[big][2], folder_ + "sub/");
  EXPECT_EQ(rows[big][3], "1234567");
  EXPECT_EQ(rows[big][4], "1,177");
  const std::vector<std::string> gone = rows[RowOf("gone.txt")];
  EXPECT_EQ(gone[3], "-1");
  EXPECT_EQ(gone[5], "");
  const std::vector<std::string> folder = rows[RowOf("folder now.txt")];
  EXPECT_EQ(folder[3], "0");
  EXPECT_EQ(folder[5], "");
  const std::string time(grid.CellText(5, big));  // "yyyy.mm.dd hh.mm.ss" in the table
  EXPECT_EQ(rows[big][5], time.substr(0, 4) + "-" + time.substr(5, 2) + "-" + time.substr(8, 2) +
                              " " + time.substr(11, 2) + ":" + time.substr(14, 2) + ":" +
                              time.substr(17, 2));
  EXPECT_EQ(rows[RowOf(".hidden")][7], "Hidden");  // no trailing blank

  // A spreadsheet's reading: every size and time parses, no cell of text starts a formula.
  const std::string check = R"(
import csv, sys, datetime
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8', errors='surrogateescape')))
for r in rows[1:]:
    int(r[0]); int(r[3]); float(r[4].replace(',', '.'))
    if r[5]: datetime.datetime.strptime(r[5], '%Y-%m-%d %H:%M:%S')
    assert not any(c[:1] in ('=', '+', '-', '@', '\t', '\r') for c in (r[1], r[2], r[6])), r
print(len(rows) - 1)
)";
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromStdString(check),
                                           QString::fromStdString(csv.string())});
  ASSERT_TRUE(python.waitForFinished(-1));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(python.readAllStandardOutput().trimmed().toInt(), grid.RowCount() - 1);

  // Records end in CRLF; a line break inside a quoted name stays as it is; the number with a
  // decimal comma is quoted.
  const std::string raw = ReadFile(csv);
  EXPECT_TRUE(raw.starts_with("N,File,Folder,\"Size, b\",\"Size, Mb\",Modified,"));
  EXPECT_NE(raw.find(",1234567,\"1,177\","), std::string::npos);
  EXPECT_TRUE(raw.ends_with("\r\n"));
  EXPECT_NE(raw.find("\"line\nbreak.txt\""), std::string::npos);
  EXPECT_NE(raw.find("\"say \"\"hi\"\".txt\""), std::string::npos);
}

TEST_F(ResultActionsTest, BareNameGetsTheCsvExtensionWhileTheCsvFilterIsChosen) {
  QFileDialog dialog;
  // Qt's own dialog is used so that names and filters can be set and read without showing a window
  // of the desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  TForm1::SetUpCsvDialog(dialog);
  dialog.setDirectory(QString::fromStdString(root_.string()));
  const QString base = QString::fromStdString(root_.string()) + QStringLiteral("/");
  struct Case {
    const char* typed;
    bool csvFilter;
    const char* expected;
  };
  const Case cases[] = {
      {"list", true, "list.csv"},
      {"list.txt", true, "list.txt"},
      {"list.csv", true, "list.csv"},
      {"list", false, "list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The first filter is the one for CSV files, and the second stands for the choice that adds
    // nothing.
    const QString filter = dialog.nameFilters()[c.csvFilter ? 0 : 1];
    dialog.selectNameFilter(filter);
    // selectNameFilter() does not send this signal, which a user's choice would, so it is sent by
    // hand.
    emit dialog.filterSelected(filter);
    dialog.selectFile(QString::fromLatin1(c.typed));
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    // An extension the user typed is kept, so "list.txt" stays as it is even under the CSV filter.
    EXPECT_EQ(dialog.selectedFiles()[0], base + QString::fromLatin1(c.expected));
  }
}

TEST_F(ResultActionsTest, CancelledOrFailedSavesAreNeverSilent) {
  TForm1& form = OpenAndSearch();
  // Cancelled: nothing written, nothing said.
  csvAnswer_.clear();
  form.SaveResultListAsCsv();
  EXPECT_EQ(dialogParents_.size(), 1u);
  EXPECT_TRUE(boxes_.messages.empty());
  // The name offered: the base folder's name and today's date, in Documents.
  const QString name =
      QStringLiteral("tree ") + QDate::currentDate().toString(Qt::ISODate) + ".csv";
  ASSERT_EQ(suggestedNames_.size(), 1u);
  EXPECT_EQ(suggestedNames_[0],
            QString::fromStdString((home_ / "Documents").string()) + "/" + name);

  struct Case {
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {{root_ / "missing" / "list.csv", "No such file or directory"},
                        {tree_ / "sub", "directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    boxes_.messages.clear();
    csvAnswer_ = QString::fromStdString(c.path.string());
    form.SaveResultListAsCsv();
    ASSERT_EQ(boxes_.messages.size(), 1u);
    EXPECT_TRUE(boxes_.messages[0].contains(csvAnswer_));
    EXPECT_TRUE(boxes_.messages[0].contains(QString::fromLatin1(c.reason)))
        << boxes_.messages[0].toStdString();
  }
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  // A failed save leaves the dialog where it started.
  csvAnswer_.clear();
  form.SaveResultListAsCsv();
  EXPECT_TRUE(suggestedNames_.back().startsWith(QString::fromStdString(home_.string())));
}

}  // namespace
}  // namespace quarn
