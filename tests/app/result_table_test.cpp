// The result table through the window: title clicks, the filter, the value box, the cell texts
// of a real search and the fitted, right-aligned size columns.
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

#include "main_window_fixture.h"
#include "results/result_rows.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class ResultTableTest : public MainWindowTest {
 protected:
  void TearDown() override {
    ProgramSeparators = savedSeparators_;
    MainWindowTest::TearDown();
  }

  // Wide enough that every title of a temporary tree lies inside the visible header.
  TForm1& OpenWide() {
    TForm1& form = Open();
    form.resize(1800, 700);
    QApplication::processEvents();
    return form;
  }

  fs::path MakeSizedFile(const fs::path& path, std::uintmax_t size) {
    const fs::path full = MakeFile(path);
    fs::resize_file(full, size);
    return full;
  }

  void Search(TForm1& form, const std::string& base, const char* masks = "") {
    form.DirectoryEdit1->SetText(QString::fromStdString(base));
    form.Edit1->setText(QString::fromUtf8(masks));
    StartSearch(form);
  }

  // Presses and releases the left button in the middle of a column title (its edges would
  // start a resize).
  void ClickTitle(TForm1& form, int col) {
    QHeaderView* header = form.StringGrid1->horizontalHeader();
    QWidget* viewport = header->viewport();
    const QPoint pos(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                     viewport->height() / 2);
    ASSERT_TRUE(viewport->rect().contains(pos)) << "title " << col << " is out of sight";
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, pos, viewport->mapToGlobal(pos), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(viewport, &event);
    }
  }

  static void SendKey(QWidget* widget, int key, const QString& text = {},
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
  }

  static void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
      const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
      SendKey(widget, key, QString(c));
    }
  }

  std::vector<QString> Column(int col) {
    std::vector<QString> cells;
    for (int row = 1; row <= form_->StringGrid1->model()->rowCount(); ++row) {
      cells.push_back(Cell(col, row));
    }
    return cells;
  }

  std::vector<QString> Titles() {
    std::vector<QString> titles;
    for (int col = 0; col < 8; ++col) titles.push_back(Cell(col, 0));
    return titles;
  }

  // Every data cell and every title.
  std::vector<std::vector<QString>> Table() {
    std::vector<std::vector<QString>> table = {Titles()};
    for (int col = 0; col < 8; ++col) table.push_back(Column(col));
    return table;
  }

  static std::vector<QString> Numbers(int count) {
    std::vector<QString> numbers;
    for (int n = 1; n <= count; ++n) numbers.push_back(QString::number(n));
    return numbers;
  }

  static QString TrimLeadingBlanks(QString text) {
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == QLatin1Char(' ')) ++blanks;
    return text.mid(blanks);
  }

  LocaleSeparators savedSeparators_ = ProgramSeparators;
};

// Four files in three folders, of four sizes.
class SortedTableTest : public ResultTableTest {
 protected:
  void SetUp() override {
    ResultTableTest::SetUp();
    tree_ = (root_ / "tree").string();
    MakeSizedFile("tree/b/x.txt", 10);
    MakeSizedFile("tree/a/y.dat", 2000);
    MakeSizedFile("tree/c.bin", 1234567);
    MakeSizedFile("tree/a/z.txt", 5);
  }

  // The file name and size of each row go with its folder when rows move.
  void ExpectRowsWhole() {
    const std::map<QString, QString> sizes = {
        {"x.txt", "10"}, {"y.dat", "2 000"}, {"c.bin", "1 234 567"}, {"z.txt", "5"}};
    const std::vector<QString> names = Column(1);
    const std::vector<QString> folders = Column(2);
    const std::vector<QString> bytes = Column(3);
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string path = (folders[i] + names[i]).toStdString();
      const std::vector<std::string> found = FoundFiles.Paths();
      EXPECT_NE(std::find(found.begin(), found.end(), path), found.end()) << path;
      EXPECT_EQ(TrimLeadingBlanks(bytes[i]), sizes.at(names[i])) << path;
    }
    EXPECT_EQ(Column(0), Numbers(4));
  }

  std::string tree_;
};

TEST_F(SortedTableTest, FolderTitleSortsAscendingFirstThenDescending) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 4);
  const QString top = QString::fromStdString(tree_ + "/");
  const QString a = top + "a/";
  const QString b = top + "b/";

  ClickTitle(form, 2);
  EXPECT_EQ(Column(2), (std::vector<QString>{top, a, a, b}));
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25B2"));
  EXPECT_EQ(Form1->Sort.column, 2);
  EXPECT_EQ(Form1->Sort.direction, 1);
  ExpectRowsWhole();

  ClickTitle(form, 2);
  EXPECT_EQ(Column(2), (std::vector<QString>{b, a, a, top}));
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25BC"));
  EXPECT_EQ(Form1->Sort.direction, -1);
  ExpectRowsWhole();
}

TEST_F(SortedTableTest, SizeTitleSortsLargestFirstThenSmallest) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  ClickTitle(form, 3);
  EXPECT_EQ(Column(1), (std::vector<QString>{"c.bin", "y.dat", "x.txt", "z.txt"}));
  EXPECT_EQ(Cell(3, 0), QString::fromUtf8("Size, b \u25BC"));
  EXPECT_EQ(Cell(2, 0), "Folder");
  ExpectRowsWhole();

  ClickTitle(form, 3);
  EXPECT_EQ(Column(1), (std::vector<QString>{"z.txt", "x.txt", "y.dat", "c.bin"}));
  EXPECT_EQ(Cell(3, 0), QString::fromUtf8("Size, b \u25B2"));
  ExpectRowsWhole();
}

TEST_F(SortedTableTest, NumberAndMegabyteTitlesAndEmptyTablesIgnoreClicks) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  ClickTitle(form, 1);  // File, descending
  const auto before = Table();
  for (int col : {0, 4}) {
    ClickTitle(form, col);
    EXPECT_EQ(Table(), before) << "title " << col;
    EXPECT_EQ(Form1->Sort.column, 1);
    EXPECT_EQ(Form1->Sort.direction, -1);
  }

  Search(form, (root_ / "missing").string());
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 0);
  const auto titles = Titles();
  for (int col : {1, 2, 3}) {
    ClickTitle(form, col);
    EXPECT_EQ(Titles(), titles) << "title " << col;
    EXPECT_EQ(Form1->Sort.column, 2);
    EXPECT_EQ(Form1->Sort.direction, -1);
  }
}

TEST_F(SortedTableTest, TitleClickNeitherSelectsTheColumnNorMovesTheCurrentCell) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  QItemSelectionModel* selection = form.StringGrid1->selectionModel();
  form.StringGrid1->setCurrentIndex(form.StringGrid1->model()->index(2, 5));
  const QModelIndexList selectedBefore = selection->selectedIndexes();
  for (int col : {4, 0, 1, 6}) {
    ClickTitle(form, col);
    EXPECT_EQ(form.StringGrid1->currentIndex().row(), 2) << "title " << col;
    EXPECT_EQ(form.StringGrid1->currentIndex().column(), 5) << "title " << col;
    EXPECT_EQ(form.ResultGrid.CurrentRow(), 3) << "title " << col;
    EXPECT_FALSE(selection->isColumnSelected(col, {})) << "title " << col;
    EXPECT_EQ(selection->selectedIndexes(), selectedBefore) << "title " << col;
  }
}

// Long folder names and many rows, so the table scrolls both ways at the design size.
class ScrolledTableTest : public ResultTableTest {
 protected:
  void SetUp() override {
    ResultTableTest::SetUp();
    const std::string deep = "tree/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    for (int i = 0; i < 60; ++i) {
      MakeSizedFile(deep + "/f" + std::to_string(100 + i) + (i % 3 ? ".txt" : ".bin"), i * 37);
    }
  }
};

TEST_F(ScrolledTableTest, SortKeepsTheScrollPositionAndTheCurrentCellsColumn) {
  TForm1& form = Open();
  Search(form, (root_ / "tree").string());
  QApplication::processEvents();
  QTableView* view = form.StringGrid1;
  QScrollBar* across = view->horizontalScrollBar();
  QScrollBar* down = view->verticalScrollBar();
  ASSERT_GT(across->maximum(), 0);
  ASSERT_GT(down->maximum(), 0);
  // Scrolled to the right edge and part way down, the current cell in a column out of sight.
  view->setCurrentIndex(view->model()->index(30, 1));
  across->setValue(across->maximum());
  down->setValue(down->maximum() / 2);
  const int right = across->value();
  const int middle = down->value();
  for (const int col : {7, 6, 7, 5}) {
    SCOPED_TRACE(col);
    ClickTitle(form, col);
    QApplication::processEvents();
    EXPECT_EQ(Form1->Sort.column, col);
    EXPECT_EQ(across->value(), right);
    EXPECT_EQ(down->value(), middle);
    EXPECT_EQ(view->currentIndex().column(), 1);
    // The clicked title is still in sight.
    QHeaderView* header = view->horizontalHeader();
    EXPECT_GE(header->sectionViewportPosition(col), 0);
    EXPECT_LE(header->sectionViewportPosition(col), header->viewport()->width());
  }
}

TEST_F(SortedTableTest, SortByThisColumnInTheMenuIsTheTitleClick) {
  TForm1& form = OpenWide();
  QTableView* view = form.StringGrid1;
  // The same steps by the menu and by title clicks, each from a fresh search.
  const int steps[] = {1, 1, 2, 3, 5, 5, 6, 7, 3, 3, 2};
  std::vector<std::vector<std::vector<QString>>> tables[2];
  std::vector<std::pair<int, int>> states[2];
  for (const bool byMenu : {true, false}) {
    Search(form, tree_);
    for (const int col : steps) {
      if (byMenu) {
        view->setCurrentIndex(view->model()->index(1, col));
        QMenu menu;
        form.AddSortColumnAction(menu, col);
        const QList<QAction*> actions = menu.actions();
        ASSERT_FALSE(actions.isEmpty());
        ASSERT_EQ(actions.back()->text(), "Sort by this column");
        actions.back()->trigger();
      } else {
        ClickTitle(form, col);
      }
      tables[byMenu].push_back(Table());
      states[byMenu].emplace_back(Form1->Sort.column, Form1->Sort.direction);
    }
  }
  EXPECT_EQ(tables[true], tables[false]);
  EXPECT_EQ(states[true], states[false]);
  for (const int col : {0, 4}) {
    QMenu menu;
    form.AddSortColumnAction(menu, col);
    EXPECT_TRUE(menu.actions().isEmpty()) << col;
  }
}

TEST_F(SortedTableTest, TheMenuKeyOffersTheSortOfTheCurrentCellsColumn) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  QTableView* view = form.StringGrid1;
  for (const int col : {3, 4}) {
    view->setCurrentIndex(view->model()->index(0, col));
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        for (QAction* action : popup->actions()) texts.push_back(action->text());
        popup->close();
      }
    });
    const QPoint centre = view->visualRect(view->currentIndex()).center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, view->mapToGlobal(centre));
    QApplication::sendEvent(view, &request);
    QApplication::processEvents();
    EXPECT_EQ(texts.contains("Sort by this column"), col == 3) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Open"));
  }
}

TEST_F(ScrolledTableTest, OnlyACellWhoseTextIsCutShowsItWholeAsATooltip) {
  MakeFile("tree/short.txt");
  TForm1& form = Open();
  Search(form, (root_ / "tree").string());
  QTableView* view = form.StringGrid1;
  const std::string longFolder =
      (root_ / "tree").string() + "/" + std::string(60, 'd') + "/" + std::string(60, 'e') + "/";
  view->setColumnWidth(2, 200);  // the long folders no longer fit
  QApplication::processEvents();
  struct Case {
    int col;
    QString name;     // the row's file
    QString tooltip;  // empty: none
  };
  const Case cases[] = {
      {2, "f100.bin", QString::fromStdString(longFolder)},
      {1, "f100.bin", {}},
      {1, "short.txt", {}},
      {6, "f101.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col);
    int row = 0;
    while (row < view->model()->rowCount() && Cell(1, row + 1) != c.name) ++row;
    ASSERT_LT(row, view->model()->rowCount());
    const QModelIndex cell = view->model()->index(row, c.col);
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::isVisible(), !c.tooltip.isEmpty());
    if (!c.tooltip.isEmpty()) {
      EXPECT_EQ(QToolTip::text(), c.tooltip);
    }
  }
  QToolTip::hideText();
}

// A found file replaced by a folder before "Show all" or "Filter": no size and the date
// error, as a folder entry gives them; its other cells as read.
TEST_F(ResultTableTest, FileReplacedByAFolderShowsZeroBytesAndTheDateError) {
  MakeSizedFile("tree/was a file.txt", 5000);
  MakeSizedFile("tree/stays.txt", 7);
  TForm1& form = OpenWide();
  Search(form, (root_ / "tree").string());
  fs::remove(root_ / "tree/was a file.txt");
  fs::create_directory(root_ / "tree/was a file.txt");
  ASSERT_EQ(chmod((root_ / "tree/was a file.txt").c_str(), 0555), 0);
  for (QPushButton* button : {form.BitBtn18, form.BitBtn17}) {
    form.CheckBox2->setChecked(true);  // "Use filter": both buttons enabled, no condition set
    WaitForSearch(form);
    button->click();
    int row = 1;
    while (row <= form.StringGrid1->model()->rowCount() && Cell(1, row) != "was a file.txt") ++row;
    ASSERT_LE(row, form.StringGrid1->model()->rowCount());
    EXPECT_EQ(TrimLeadingBlanks(Cell(3, row)), "0");
    EXPECT_EQ(TrimLeadingBlanks(Cell(4, row)), "0.000");
    EXPECT_EQ(Cell(5, row), QString::fromUtf8(kTimeErrorText.data()));
    EXPECT_EQ(Cell(6, row), ".txt");
    EXPECT_EQ(Cell(7, row), "ReadOnly ");
  }
  ASSERT_EQ(chmod((root_ / "tree/was a file.txt").c_str(), 0755), 0);
}

TEST_F(MainWindowTest, TabMovesTheFocusOutOfTheGrid) {
  MakeFile("tree/a.txt");
  MakeFile("tree/b.txt");
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString((root_ / "tree").string()));
  StartSearch(form);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 2);
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  form.StringGrid1->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(form.StringGrid1->hasFocus());
  const QModelIndex current = form.StringGrid1->currentIndex();

  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QApplication::sendEvent(form.StringGrid1, &tab);
  EXPECT_FALSE(form.StringGrid1->hasFocus());
  EXPECT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(form.StringGrid1->currentIndex(), current);
}

class FilterTest : public ResultTableTest {
 protected:
  void SetUp() override {
    ResultTableTest::SetUp();
    tree_ = (root_ / "tree").string();
    MakeSizedFile("tree/one.bin", 1048576);
    MakeSizedFile("tree/under.bin", 1048575);
    MakeSizedFile("tree/small.txt", 3);
  }

  // Searches, then checks "Use filter" and "Size".
  TForm1& OpenWithSizeFilter() {
    TForm1& form = OpenWide();
    Search(form, tree_);
    form.CheckBox2->setChecked(true);
    WaitForSearch(form);
    form.CheckBox6->setChecked(true);
    return form;
  }

  std::string tree_;
};

TEST_F(FilterTest, ValueThatIsNoNumberIsReportedOnceAndShowsEveryFile) {
  TForm1& form = OpenWithSizeFilter();
  for (const char* text : {"abc", "1 5", "", "2,5", "1e", "--1"}) {
    SCOPED_TRACE(text);
    boxes_.messages.clear();
    form.FloatSpinEdit1->SetText(QString::fromUtf8(text));
    form.BitBtn17->click();
    WaitForSearch(form);
    EXPECT_EQ(boxes_.messages,
              std::vector<QString>{QStringLiteral("EConvertError. \"%1\" is an invalid float")
                                       .arg(QString::fromUtf8(text))});
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3);
    EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 3));
  }
  EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(FilterTest, InvalidValueWithNothingFoundShowsNoMessage) {
  TForm1& form = OpenWithSizeFilter();
  Search(form, (root_ / "missing").string());
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.FloatSpinEdit1->SetText(QStringLiteral("abc"));
  form.BitBtn17->click();
  WaitForSearch(form);
  EXPECT_TRUE(boxes_.messages.empty());
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(0, 0) + ", folder not found");
}

TEST_F(FilterTest, AtLeastOneMbKeepsOnlyFullMegabytesAndShowAllBringsEveryFileBack) {
  TForm1& form = OpenWithSizeFilter();
  ClickTitle(form, 3);  // largest first, "Size, b ▼"
  const std::vector<QString> titles = Titles();
  ASSERT_EQ(titles[3], QString::fromUtf8("Size, b \u25BC"));

  form.ComboBox1->setCurrentIndex(0);  // >=
  form.ComboBox2->setCurrentIndex(1);  // Mb
  form.FloatSpinEdit1->SetText(QStringLiteral("1"));
  form.BitBtn17->click();
  WaitForSearch(form);
  EXPECT_TRUE(boxes_.messages.empty());
  EXPECT_EQ(Column(1), std::vector<QString>{"one.bin"});
  EXPECT_EQ(Column(0), Numbers(1));
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 1));
  EXPECT_EQ(Titles(), titles);

  form.BitBtn18->click();
  WaitForSearch(form);
  EXPECT_EQ(form.Label14->text(), QStringLiteral("3            in grid: 3"));
  std::vector<QString> walkOrder;
  for (const std::string& path : FoundFiles.Paths()) {
    walkOrder.push_back(QString::fromStdString(fs::path(path).filename().string()));
  }
  EXPECT_EQ(Column(1), walkOrder);
  EXPECT_EQ(Column(0), Numbers(3));
  EXPECT_EQ(Titles(), titles);
  EXPECT_EQ(Form1->Sort.column, 3);
  EXPECT_EQ(Form1->Sort.direction, -1);

  // "<=" 1 byte keeps none of the three.
  form.ComboBox1->setCurrentIndex(1);
  form.ComboBox2->setCurrentIndex(0);
  form.BitBtn17->click();
  WaitForSearch(form);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 0));
}

// Pastes `text` over the whole content of the value box.
void PasteInto(FloatSpinEdit* box, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  QApplication::sendEvent(box, &selectAll);
  QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  QApplication::sendEvent(box, &paste);
}

TEST_F(ResultTableTest, ValueBoxKeepsPastedTextAndTakesOnlyNumberKeys) {
  TForm1& form = Open();
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  FloatSpinEdit* box = form.FloatSpinEdit1;
  ASSERT_TRUE(box->isEnabled());
  EXPECT_EQ(box->Text(), "1.00");

  for (const char* text : {"1 5", "abc", "2,5", "x.y.z"}) {
    PasteInto(box, QString::fromUtf8(text));
    EXPECT_EQ(box->Text(), QString::fromUtf8(text));
  }
  PasteInto(box, QStringLiteral("x"));
  SendKey(box, Qt::Key_Backspace);
  EXPECT_EQ(box->Text(), "");

  struct Case {
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{"12a.5", "12.5"}, Case{"3,7", "3.7"}, Case{"-1e+2 x", "-1+2"}}) {
    box->SetText({});
    TypeText(box, QString::fromUtf8(c.typed));
    EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown)) << c.typed;
  }

  for (const Case& c : {Case{"2.5", "3.50"}, Case{"abc", "1.00"}, Case{"", "1.00"}}) {
    box->SetText(QString::fromUtf8(c.typed));
    SendKey(box, Qt::Key_Up);
    EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown)) << c.typed;
  }
}

TEST_F(ResultTableTest, ValueBoxTypesTheCommaSeparatorOfTheLocale) {
  ProgramSeparators.decimal = ",";
  TForm1& form = Open();
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  FloatSpinEdit* box = form.FloatSpinEdit1;
  EXPECT_EQ(box->Text(), "1,00");
  for (const char* typed : {"12a.5", "12,5"}) {
    box->SetText({});
    TypeText(box, QString::fromUtf8(typed));
    EXPECT_EQ(box->Text(), "12,5") << typed;
  }
  SendKey(box, Qt::Key_Up);
  EXPECT_EQ(box->Text(), "13,50");
  // A pasted point stays, and the filter then reports it.
  PasteInto(box, QStringLiteral("1.5"));
  EXPECT_EQ(box->Text(), "1.5");
  MakeFile("tree/a.txt");
  Search(form, (root_ / "tree").string());
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.BitBtn17->click();
  WaitForSearch(form);
  EXPECT_EQ(boxes_.messages,
            std::vector<QString>{QStringLiteral("EConvertError. \"1.5\" is an invalid float")});
}

// The local time `t` as "yyyy.mm.dd hh:mm:ss" with the program's time separator.
std::string LocalTimeText(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  const std::string& sep = ProgramSeparators.time;
  std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d%s%02d%s%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, sep.c_str(), local.tm_min,
                sep.c_str(), local.tm_sec);
  return text;
}

TEST_F(ResultTableTest, RowCellsShowSizesTimeExtensionAndAttributes) {
  const fs::path big = MakeSizedFile("tree/big.bin", 1234567);
  std::tm when{};
  when.tm_year = 2013 - 1900;
  when.tm_mon = 4;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 3;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  const std::time_t bigTime = std::mktime(&when);
  fs::last_write_time(
      big, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(bigTime)));
  MakeSizedFile("tree/.hidden", 1000);
  const fs::path readOnly = MakeSizedFile("tree/ro.txt", 0);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path both = MakeSizedFile("tree/.both.tar.gz", 525);
  fs::permissions(both, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  MakeSizedFile("tree/README", 999);

  struct Expected {
    const char* bytes;
    const char* mb;
    const char* extension;
    const char* attributes;
  };
  const std::map<QString, Expected> expected = {
      {"big.bin", {"1 234 567", "1.177", ".bin", ""}},
      {".hidden", {"1 000", "0.001", ".hidden", "Hidden "}},
      {"ro.txt", {"0", "0.000", ".txt", "ReadOnly "}},
      {".both.tar.gz", {"525", "0.001", ".gz", "Hidden ReadOnly "}},
      {"README", {"999", "0.001", "", ""}},
  };

  TForm1& form = Open();
  Search(form, (root_ / "tree").string());
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 5);
  for (int row = 1; row <= 5; ++row) {
    const QString name = Cell(1, row);
    SCOPED_TRACE(name.toStdString());
    ASSERT_EQ(expected.count(name), 1u);
    const Expected& e = expected.at(name);
    EXPECT_EQ(TrimLeadingBlanks(Cell(3, row)), e.bytes);
    EXPECT_EQ(TrimLeadingBlanks(Cell(4, row)), e.mb);
    EXPECT_EQ(Cell(6, row), e.extension);
    EXPECT_EQ(Cell(7, row), e.attributes);
    struct stat facts {};
    ASSERT_EQ(stat((root_ / "tree" / name.toStdString()).c_str(), &facts), 0);
    EXPECT_EQ(Cell(5, row).toStdString(), LocalTimeText(facts.st_mtime));
    if (name == "big.bin") {
      EXPECT_EQ(Cell(5, row).toStdString(), LocalTimeText(bigTime));
    }
  }
  EXPECT_EQ(LocalTimeText(bigTime), "2013.05.07 09:03:07");
}

TEST_F(ResultTableTest, SubfoldersOffListsOnlyTheBaseFolder) {
  MakeFile("tree/a.txt");
  MakeFile("tree/sub/b.txt");
  MakeFile("tree/sub/deep/c.txt");
  TForm1& form = Open();
  form.CheckBox1->setChecked(false);
  Search(form, (root_ / "tree").string());
  EXPECT_EQ(FoundFiles, std::vector<std::string>{(root_ / "tree" / "a.txt").string()});
  EXPECT_EQ(Column(1), std::vector<QString>{"a.txt"});

  form.CheckBox1->setChecked(true);
  Search(form, (root_ / "tree").string());
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3);
}

// Changes the working directory for the scope.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& path) : saved_(fs::current_path()) {
    fs::current_path(path);
  }
  ~WorkingDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST_F(ResultTableTest, EmptyBaseFolderSearchesTheWorkingDirectoryWithRelativePaths) {
  MakeFile("cwd/a.txt");
  MakeFile("cwd/sub/b.txt");
  TForm1& form = Open();
  {
    WorkingDirectory cwd(root_ / "cwd");
    Search(form, "  ", "*.txt");
  }
  std::vector<std::string> found = FoundFiles.Paths();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 2);
  for (int row = 1; row <= 2; ++row) {
    const QString folder = Cell(2, row);
    EXPECT_EQ(folder, Cell(1, row) == "a.txt" ? "" : "sub/");
    // The row's facts were read: the file exists, so its time is shown.
    EXPECT_NE(Cell(5, row).toStdString(), "Error to get file date");
  }
}

TEST_F(SortedTableTest, MaskErrorAfterAFilteredSearchKeepsTheRefilledResultAndTheSort) {
  TForm1& form = OpenWide();
  Search(form, tree_, "*.txt");
  ClickTitle(form, 1);  // "File ▼"
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox3->setChecked(true);  // "Hidden": none of the files passes
  form.BitBtn17->click();
  WaitForSearch(form);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 0);
  const std::vector<QString> titles = Titles();
  ASSERT_EQ(titles[1], QString::fromUtf8("File \u25BC"));
  const std::vector<std::string> before = FoundFiles.Paths();

  Search(form, tree_, "[abc");
  ASSERT_EQ(boxes_.errors.size(), 1u);
  // The run empties the table and switches the filter off before the mask is checked; the
  // found files, the label and the sort marks stay as they were.
  EXPECT_EQ(FoundFiles, before);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2, 0));
  EXPECT_FALSE(form.CheckBox2->isChecked());
  EXPECT_EQ(Titles(), titles);
  EXPECT_EQ(Form1->Sort.column, 1);
  EXPECT_EQ(Form1->Sort.direction, -1);
}

TEST_F(SortedTableTest, SizeColumnsAreRightAlignedInFittedColumnsThatReachTheView) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.BitBtn18->click();  // a fill with the titles known: those of the search's end
  WaitForSearch(form);
  const QFontMetrics metrics(form.StringGrid1->font());
  const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
  for (int col = 0; col < 8; ++col) {
    SCOPED_TRACE(col);
    int widest = metrics.horizontalAdvance(Cell(col, 0));
    for (const QString& text : Column(col)) {
      const QString unpadded = col == 3 || col == 4 ? TrimLeadingBlanks(text) : text;
      widest = std::max(widest, metrics.horizontalAdvance(unpadded));
    }
    EXPECT_EQ(form.ResultGrid.ColWidth(col), std::max(10, widest) + 10);
  }
  for (int col : {3, 4}) {
    const int target = form.ResultGrid.ColWidth(col) - 10;
    for (const QString& text : Column(col)) {
      const int width = metrics.horizontalAdvance(text);
      EXPECT_GE(width, target) << '"' << text.toStdString() << '"';
      EXPECT_LT(width, target + blank) << '"' << text.toStdString() << '"';
    }
  }
  // The widest size gets no blank.
  const std::vector<QString> bytes = Column(3);
  EXPECT_NE(std::find(bytes.begin(), bytes.end(), "1 234 567"), bytes.end());
}

// Column 0 holds "N" and one-digit numbers, narrower than 10 pixels: it is fitted to 20.
TEST_F(SortedTableTest, FittedWidthsReachTheView) {
  TForm1& form = OpenWide();
  Search(form, tree_);
  EXPECT_EQ(form.ResultGrid.ColWidth(0), 20);
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(form.StringGrid1->columnWidth(col), form.ResultGrid.ColWidth(col)) << col;
  }
}

}  // namespace
}  // namespace quarn
