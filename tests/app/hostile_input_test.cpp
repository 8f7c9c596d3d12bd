// The main window fed with hostile input: names with awkward bytes through search, sort, copy
// and open; megabyte pastes in the boxes; every kind of broken value text; storms of title
// clicks; a million rows; Escape and closing at random moments of a search.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "app/steady_cursor.h"
#include "app/string_grid_model.h"
#include "app/unit1_internal.h"
#include "app/visible_text.h"
#include "common/slow_listing.h"
#include "common/test_trees.h"
#include "main_window_fixture.h"
#include "recording_launcher.h"
#include "results/csv_export.h"
#include "results/result_rows.h"
#include "shell/sources.h"

namespace quarn {
namespace {

// The bytes of a file URI's path: "file://" cut off and every %XX decoded.
std::string UriPathBytes(const std::string& uri) {
  std::string bytes;
  const std::string path = uri.starts_with("file://") ? uri.substr(7) : "!" + uri;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      bytes.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(path[i]);
    }
  }
  return bytes;
}

class HostileInputTest : public MainWindowTest {
 protected:
  void TearDown() override {
    // Put back what a test replaced, also after a failed assertion.
    FolderSourceFactory = MakeFolderSource;
    FoundFiles.clear();
    MainWindowTest::TearDown();
  }

  void Search(TForm1& form, const QString& base, const QString& masks = QString()) {
    form.DirectoryEdit1->SetText(base);
    form.Edit1->setText(masks);
    StartSearch(form);
  }

  // The grid row whose Folder + File cells are `path`; -1 when none.
  int RowOfPath(const std::string& path) {
    const StringGrid& grid = form_->ResultGrid;
    for (int row = 1; row < grid.RowCount(); ++row) {
      if (std::string(grid.CellText(kColFolder, row)) + std::string(grid.CellText(kColFile, row)) ==
          path) {
        return row;
      }
    }
    return -1;
  }

  // Every data row's cells but the number, one text a row, sorted: equal for two grids that
  // hold the same rows in any order.
  std::vector<std::string> RowTexts() {
    const StringGrid& grid = form_->ResultGrid;
    std::vector<std::string> rows;
    for (int row = 1; row < grid.RowCount(); ++row) {
      std::string text;
      for (int col = 1; col < grid.ColCount(); ++col) {
        text += grid.CellText(col, row);
        text.push_back('\0');
      }
      rows.push_back(std::move(text));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // True when the number cells read 1..n from the top.
  bool NumberedInOrder() {
    const StringGrid& grid = form_->ResultGrid;
    for (int row = 1; row < grid.RowCount(); ++row) {
      if (grid.CellText(kColNumber, row) != std::to_string(row)) return false;
    }
    return true;
  }

  void SetCurrentRow(int row) {
    form_->StringGrid1->setCurrentIndex(form_->StringGrid1->model()->index(row - 1, 4));
  }
};

// ---------------------------------------------------------------------------------------------
// Names with awkward bytes through the whole window.

TEST_F(HostileInputTest, AwkwardNamesAreFoundShownSortedCopiedAndOpenedByteForByte) {
  ScopedRecordingLauncher launcher;
  // The hostile names' standard tree: each file has its own size, so a row whose cells were
  // torn apart shows.
  const std::string tree = MakeStandardTree(temp_, StandardTree::kHostileNames, "tree");
  std::map<std::string, std::string> sizeOf;  // path -> size cell
  for (const TreeStep& step : StandardTreeSteps(StandardTree::kHostileNames)) {
    if (step.kind == 'f') sizeOf[tree + "/" + step.path] = std::to_string(step.target.size());
  }
  TForm1& form = Open();
  Search(form, QString::fromStdString(tree));

  // Found, each once, with its bytes.
  std::vector<std::string> found = FoundFiles.Paths();
  std::sort(found.begin(), found.end());
  std::vector<std::string> expected;
  for (const auto& [path, size] : sizeOf) expected.push_back(path);
  EXPECT_EQ(found, expected);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(expected.size()));
  // Shown: the view's texts are the cells' bytes read as UTF-8, invisible characters marked.
  for (const std::string& path : expected) {
    const int row = RowOfPath(path);
    ASSERT_GT(row, 0) << path;
    const std::size_t slash = path.rfind('/');
    EXPECT_EQ(Cell(kColFile, row), WithVisibleMarks(QString::fromUtf8(path.substr(slash + 1))));
    EXPECT_EQ(Cell(kColFolder, row),
              WithVisibleMarks(QString::fromUtf8(path.substr(0, slash + 1))));
    EXPECT_EQ(Cell(kColSizeBytes, row).trimmed().toStdString(), sizeOf[path]) << path;
  }

  // Sorted by every title, both ways: the rows stay whole and numbered.
  const std::vector<std::string> rows = RowTexts();
  for (const int col : {1, 2, 3, 5, 6, 7}) {
    for (int click = 0; click < 2; ++click) {
      SCOPED_TRACE(testing::Message() << "title " << col << " click " << click);
      form.StringGrid1HeaderClick(true, col);
      EXPECT_EQ(RowTexts(), rows);
      EXPECT_TRUE(NumberedInOrder());
      for (const std::string& path : expected) {
        const int row = RowOfPath(path);
        ASSERT_GT(row, 0) << path;
        EXPECT_EQ(std::string(form.ResultGrid.CellText(kColSizeBytes, row)).find_first_not_of(' '),
                  std::string(form.ResultGrid.CellText(kColSizeBytes, row)).find(sizeOf[path]))
            << path;
      }
    }
  }

  // Copied: every row selected; the URI list carries each path's bytes, in row order.
  form.StringGrid1->selectAll();
  QGuiApplication::clipboard()->clear();
  form.CopySelectedPaths();
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(clip, nullptr);
  const std::string uris = clip->data(QStringLiteral("text/uri-list")).toStdString();
  std::vector<std::string> copied;
  for (std::size_t start = 0, end; (end = uris.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    copied.push_back(UriPathBytes(uris.substr(start, end - start)));
  }
  std::vector<std::string> inRowOrder;
  for (int row = 1; row < form.ResultGrid.RowCount(); ++row) {
    inRowOrder.push_back(std::string(form.ResultGrid.CellText(kColFolder, row)) +
                         std::string(form.ResultGrid.CellText(kColFile, row)));
  }
  EXPECT_EQ(copied, inRowOrder);

  // Opened: "Open file" and "Select in Explorer" on each row, and a double click's handler.
  for (const std::string& path : expected) {
    SCOPED_TRACE(path);
    launcher.launches.clear();
    SetCurrentRow(RowOfPath(path));
    form.Button6->click();
    form.Button5->click();
    EXPECT_EQ(launcher.launches, (std::vector<Launch>{{LaunchKind::kOpenFile, path},
                                                      {LaunchKind::kShowInFileManager, path}}));
  }
  EXPECT_TRUE(boxes_.messages.empty());
  EXPECT_TRUE(boxes_.errors.empty());
}

// ---------------------------------------------------------------------------------------------
// Megabyte pastes in the boxes.

TEST_F(HostileInputTest, MegabytePastesInTheBoxesGiveAResultOrOneError) {
  MakeFile("tree/a.x", "1");
  MakeFile("tree/b.y", "2");
  MakeFile("tree/sub/c.x", "3");
  const QString tree = QString::fromStdString((root_ / "tree").string());
  constexpr int kMegabyte = 1 << 20;
  const QString maskItems = QStringLiteral("*.x;").repeated(kMegabyte / 4);
  TForm1& form = Open();

  // A mask list of 262,144 "*.x;" items.
  Search(form, tree, maskItems);
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_EQ(FoundFiles.size(), 2u);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2, 2));

  // The same with a broken item at its end: the mask error over the emptied table; the found
  // files stay.
  Search(form, tree, maskItems + QStringLiteral("[a-"));
  EXPECT_EQ(boxes_.errors.size(), 1u);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(FoundFiles.size(), 2u);
  EXPECT_FALSE(form.SearchRunning());

  // One megabyte of mask letters without a separator: one item that matches nothing.
  boxes_.errors.clear();
  Search(form, tree, QString(kMegabyte, QLatin1Char('x')));
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_EQ(FoundFiles.size(), 0u);

  // Base folders of a megabyte: nothing to list, nothing found, the window usable.
  for (const QString& base :
       {QString(kMegabyte, QLatin1Char('x')), QStringLiteral("/").repeated(kMegabyte),
        (tree + QStringLiteral("/")).repeated(kMegabyte / (tree.size() + 1)),
        QString::fromUtf8("\xe2\x82\xac").repeated(kMegabyte / 3)}) {
    Search(form, base);
    EXPECT_EQ(FoundFiles.size(), 0u);
    EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(0, 0) + ", folder not found");
    EXPECT_FALSE(form.SearchRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  EXPECT_TRUE(boxes_.errors.empty());

  // A megabyte in the value box: one message per press of "Filter", every row kept.
  Search(form, tree);
  ASSERT_EQ(FoundFiles.size(), 3u);
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  for (const QString& value :
       {QString(kMegabyte, QLatin1Char('9')), QString(kMegabyte, QLatin1Char('z')),
        QStringLiteral("1.").repeated(kMegabyte / 2)}) {
    boxes_.messages.clear();
    form.FloatSpinEdit1->SetText(value);
    form.BitBtn17->click();
    WaitForSearch(form);
    EXPECT_EQ(boxes_.messages.size(), 1u);
    EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 3));
    form.BitBtn18->click();
    WaitForSearch(form);
    EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 3));
  }
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// A long text in a focused box costs nothing while the user does nothing: its cursor stops
// blinking (each blink repainted the box, which walks the whole text). Short texts blink as
// before, and the blink comes back when the focus leaves or the text is shortened.
TEST_F(HostileInputTest, LongTextsInFocusedBoxesAreNotRepaintedWhileIdle) {
  TForm1& form = Open();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  QStyleHints* hints = QGuiApplication::styleHints();
  const int flashTime = hints->cursorFlashTime();
  hints->setCursorFlashTime(60);  // a repaint every 30 ms while the cursor blinks
  const QString shortText = QStringLiteral("*.jpg;*.png");
  form.CheckBox2->setChecked(true);  // with the size filter on, enables the value box
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  QLineEdit* const directoryEdit = form.findChild<QLineEdit*>(QStringLiteral("DirectoryEdit1Text"));
  QLineEdit* const valueEdit = form.FloatSpinEdit1->findChild<QLineEdit*>();
  const std::pair<QLineEdit*, QWidget*> kBoxes[] = {
      {form.Edit1, form.Edit1}, {directoryEdit, directoryEdit}, {valueEdit, form.FloatSpinEdit1}};
  for (const auto& [edit, focusHolder] : kBoxes) {
    ASSERT_NE(edit, nullptr);
    const QString longText = edit == form.Edit1 ? QStringLiteral("*.jpg;").repeated(1 << 16)
                                                : QString(kSteadyCursorLength, QLatin1Char('9'));
    PaintCounter counter(edit);
    for (const QString& text : {shortText, longText, shortText}) {
      edit->setText(text);
      focusHolder->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(focusHolder->hasFocus()) << edit->objectName().toStdString();
      // The repaint of the new text, whenever the machine gets to it.
      ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 60000));
      QApplication::processEvents();
      counter.paints = 0;
      if (text == longText) {
        QTest::qWait(300);  // blinks that should not come would come in this time
        EXPECT_EQ(counter.paints, 0) << edit->objectName().toStdString();
      } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 3; }, 60000))
            << edit->objectName().toStdString();
      }
    }
    edit->setText(longText);
    form.StringGrid1->setFocus();  // the focus leaves: the application's blink is back
    QApplication::processEvents();
    EXPECT_EQ(hints->cursorFlashTime(), 60);
  }
  hints->setCursorFlashTime(flashTime);
}

// ---------------------------------------------------------------------------------------------
// Every kind of value text that is not a number: one message per press of "Filter".

TEST_F(HostileInputTest, EveryInvalidValueTextGivesOneMessagePerFilterPress) {
  MakeFile("tree/one.bin", std::string(2048, 'x'));
  MakeFile("tree/two.bin", "x");
  TForm1& form = Open();
  Search(form, QString::fromStdString((root_ / "tree").string()));
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  const QString kTexts[] = {
      QString(),
      QStringLiteral(" "),
      QStringLiteral("\t"),
      QStringLiteral("abc"),
      QStringLiteral("1.2.3"),
      QStringLiteral("1..2"),
      QStringLiteral(".."),
      QStringLiteral("."),
      QStringLiteral("+"),
      QStringLiteral("-"),
      QStringLiteral("-."),
      QStringLiteral("+-1"),
      QStringLiteral("1e"),
      QStringLiteral("1e+"),
      QStringLiteral("e5"),
      QStringLiteral("0x10"),
      QStringLiteral("1\t2"),
      QString(300, QLatin1Char('7')),
      QString(299, QLatin1Char('7')) + QStringLiteral("x"),
      QString(300, QLatin1Char('x')),
      QString::fromUtf8("\xff\xfe\x80"),  // pasted bytes that are not UTF-8
      QString::fromUtf8("1\xc3"),
      QString::fromUtf16(u"1\u0000"
                         "2",
                         3),                // a NUL character inside
      QString::fromUtf16(u"\u0661\u0662"),  // Arabic-Indic digits
      QString::fromUtf16(u"\uff11"),        // a full-width digit
  };
  for (const QString& text : kTexts) {
    SCOPED_TRACE(text.toStdString());
    form.FloatSpinEdit1->SetText(text);
    for (int press = 0; press < 2; ++press) {
      boxes_.messages.clear();
      form.BitBtn17->click();
      WaitForSearch(form);
      EXPECT_EQ(boxes_.messages.size(), 1u) << "press " << press;
      // Every file is judged by the attribute conditions alone: both stay.
      EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2, 2));
    }
  }
  EXPECT_TRUE(boxes_.errors.empty());
}

// ---------------------------------------------------------------------------------------------
// Synthetic results: made-up paths and facts, no tree.

// `count` made-up paths below `base` (awkward bytes among them) with made-up facts: sizes and
// times from a fixed seed, many of them equal.
void MakeSyntheticResult(const std::string& base, std::size_t count,
                         std::vector<FileFacts>& facts) {
  static const char* const kNames[] = {
      "a.txt",        "B.TXT",       "-x",    " y.jpg",  "tab\tz.png",
      "\xff\xfe.bin", "line\nbreak", "c:d.e", ".hidden", "Z"};
  std::mt19937 random(9);
  FoundFiles.clear();
  facts.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string folder = base + "/d" + std::to_string(random() % 37) + "/";
    FoundFiles.Add(
        folder, std::string(kNames[random() % std::size(kNames)]) + std::to_string(random() % 50));
    FileFacts fact;
    fact.found = random() % 10 != 0;
    fact.size = fact.found ? static_cast<std::int64_t>(random() % 5000) : -1;
    fact.readOnly = random() % 4 == 0;
    fact.special = random() % 7 == 0;
    fact.timeOk = fact.found;
    fact.modified = {2000 + static_cast<int>(random() % 3), 1, 2, 3, 4,
                     static_cast<std::int8_t>(random() % 3)};
    facts.push_back(fact);
  }
}

TEST_F(HostileInputTest, StormOfTitleClicksKeepsTheRowsWholeAndNumbered) {
  TForm1& form = Open();
  std::vector<FileFacts> facts;
  MakeSyntheticResult((root_ / "made-up").string(), 3000, facts);
  FillResultGridFrom(true, facts);
  ASSERT_EQ(form.ResultGrid.RowCount(), 3001);
  const std::vector<std::string> rows = RowTexts();
  const int kColumns[] = {1, 2, 3, 5, 6, 7, 0, 4, 2, 2, 3};  // 0 and 4 are no sort titles
  std::mt19937 random(9);
  for (int click = 0; click < 400; ++click) {
    const int col =
        click % 3 == 0 ? static_cast<int>(random() % 8) : kColumns[click % std::size(kColumns)];
    form.StringGrid1HeaderClick(true, col);
    if (!NumberedInOrder()) {
      ADD_FAILURE() << "click " << click << " on title " << col << " broke the numbers";
      break;
    }
    if (click % 50 == 49 && RowTexts() != rows) {
      ADD_FAILURE() << "click " << click << " on title " << col << " changed the rows";
      break;
    }
  }
  EXPECT_EQ(RowTexts(), rows);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3000);
}

// Folder texts of a megabyte (trees thousands of levels deep): the view is given at most
// kPaintedCellBytes of a cell to paint (it lays out the whole text it gets at every repaint),
// cut before a character and ended by "\u2026"; the grid keeps the whole text for the sort, the
// tooltip, the copied paths and the CSV.
TEST_F(HostileInputTest, MegabyteCellTextsArePaintedCutAndKeptWhole) {
  TForm1& form = Open();
  std::string deep = "/";
  while (deep.size() < 1000000) deep += std::string(250, 'd') + "/";
  std::string wide = "/x";  // two-byte characters from an odd offset on
  while (wide.size() < 1000000) wide += "\u00e9";
  wide += "/";
  const std::vector<std::pair<std::string, std::string>> paths = {
      {deep, "a.txt"}, {wide, "b.txt"}, {"/short/", "c.txt"}};
  FoundFiles.clear();
  for (const auto& [folder, name] : paths) FoundFiles.Add(folder, name);
  const std::vector<FileFacts> facts(paths.size());
  FillResultGridFrom(true, facts);
  Form1->Sort.column = kColFile;                  // a click on another title sorts descending
  form.StringGrid1HeaderClick(true, kColFolder);  // "/x", "/s", "/d"
  form.StringGrid1->viewport()->grab();           // paints every cell once

  const StringGrid& grid = form.ResultGrid;
  const QAbstractItemModel* model = form.StringGrid1->model();
  ASSERT_EQ(grid.RowCount(), 4);
  for (int row = 1; row < grid.RowCount(); ++row) {
    const std::size_t kOrder[] = {1, 2, 0};
    const auto& [folder, name] = paths[kOrder[row - 1]];
    EXPECT_EQ(grid.CellText(kColFolder, row), folder) << row;
    const QString shown = model->data(model->index(row - 1, kColFolder)).toString();
    if (folder.size() <= kPaintedCellBytes) {
      EXPECT_EQ(shown.toStdString(), folder);
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << row;
      const std::string cut = shown.chopped(1).toStdString();
      EXPECT_GT(cut.size(), kPaintedCellBytes - 4) << row;
      EXPECT_LE(cut.size(), kPaintedCellBytes) << row;
      EXPECT_EQ(folder.compare(0, cut.size(), cut), 0) << row;  // whole characters, no U+FFFD
    }
    // The tooltip of a cut cell shows the whole text.
    EXPECT_EQ(
        model->data(model->index(row - 1, kColFolder), Qt::ToolTipRole).toString().toStdString(),
        folder)
        << row;
    const std::unique_ptr<QMimeData> drag(model->mimeData({model->index(row - 1, kColFile)}));
    EXPECT_EQ(drag->text().toStdString(), folder + name) << row;
  }
  std::string csv;
  EXPECT_TRUE(WriteGridCsv(grid, Separators{}, CsvForm{}, [&csv](std::string_view piece) {
    csv += piece;
    return true;
  }));
  EXPECT_NE(csv.find(deep), std::string::npos);
  EXPECT_NE(csv.find(wide), std::string::npos);
}

// A million made-up paths that do not exist: "Filter" and "Show all" read their facts again
// (each fails at once) and fill the table.
// A text cut only by the painting cap (its column fitted to the whole text, so the painted part
// fits) still shows whole as a tooltip.
TEST_F(HostileInputTest, ACellCutOnlyByThePaintingCapShowsItsTooltip) {
  TForm1& form = Open();
  const std::string folder = "/" + std::string(kPaintedCellBytes + 500, 'd') + "/";
  FoundFiles.clear();
  FoundFiles.Add(folder, "a.txt");
  const std::vector<FileFacts> facts(1);
  FillResultGridFrom(true, facts);
  QTableView* view = form.StringGrid1;
  const QModelIndex cell = view->model()->index(0, kColFolder);
  // Fitted to the whole text: the painted part is far narrower than the column.
  ASSERT_GT(view->columnWidth(kColFolder),
            view->fontMetrics().horizontalAdvance(cell.data().toString()));
  view->scrollTo(cell);
  QApplication::processEvents();
  const QPoint at = view->visualRect(cell).intersected(view->viewport()->rect()).center();
  ASSERT_EQ(view->indexAt(at), cell);
  QToolTip::hideText();
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
  QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), folder);
  QToolTip::hideText();
}

TEST_F(HostileInputTest, FilterAndShowAllOnAMillionRows) {
  TForm1& form = Open();
  form.CheckBox2->setChecked(true);  // fills the table from the empty result
  WaitForSearch(form);
  constexpr std::size_t kRows = 1000000;
  std::vector<FileFacts> facts;
  MakeSyntheticResult((root_ / "made-up").string(), kRows, facts);
  facts = {};
  form.BitBtn17->click();  // no condition: every row
  WaitForSearch(form);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(kRows, kRows));
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(kRows));
  EXPECT_EQ(Cell(kColModified, 1), QStringLiteral("Error to get file date"));
  form.CheckBox5->setChecked(true);  // system files only: none can be read
  form.BitBtn17->click();
  WaitForSearch(form);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(kRows, 0));
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  form.BitBtn18->click();
  WaitForSearch(form);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(kRows, kRows));
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(kRows));
  EXPECT_EQ(Cell(kColNumber, static_cast<int>(kRows)), QString::number(kRows));
  EXPECT_TRUE(boxes_.messages.empty());
}

// ---------------------------------------------------------------------------------------------
// Escape and closing at random moments of a search.

TEST_F(HostileInputTest, EscapeAndCloseAtRandomMomentsOfASearch) {
  const auto tree = std::make_shared<SlowTree>();
  tree->folders = 80;
  tree->delay = std::chrono::milliseconds(2);
  FolderSourceFactory = [tree] { return std::make_unique<SlowSource>(tree); };
  std::mt19937 random(9);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    TForm1& form = Open();
    const QString caption = form.windowTitle();
    const int after = static_cast<int>(random() % 150);
    const int action = static_cast<int>(random() % 4);  // Escape, Escape twice, close, both
    form.DirectoryEdit1->SetText(QStringLiteral("SLOW"));
    form.Edit1->setText(QString());
    bool acted = false;
    const auto waitUntilActed = [&] {
      const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!acted && std::chrono::steady_clock::now() < ceiling) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      }
    };
    QTimer::singleShot(after, &form, [&] {
      acted = true;
      if (action != 2) QTest::keyClick(&form, Qt::Key_Escape);
      if (action == 1) QTest::keyClick(&form, Qt::Key_Escape);
      if (action >= 2) form.close();
    });
    StartSearch(form);
    EXPECT_FALSE(form.SearchRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (action >= 2) {
      // A walk may end before the close comes: the window closes then, idle.
      waitUntilActed();
      EXPECT_FALSE(form.isVisible());
    } else {
      // Escape: the files found so far are the result, and the window is as before the run.
      EXPECT_LE(FoundFiles.size(), static_cast<std::size_t>(tree->folders));
      EXPECT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(FoundFiles.size()));
      // "stopped" unless the walk had ended before the Escape came.
      const std::string count =
          CountLabelText(FoundFiles.size(), static_cast<int>(FoundFiles.size()));
      const std::string label = form.Label14->text().toStdString();
      EXPECT_TRUE(label == count + ", stopped" ||
                  (label == count && FoundFiles.size() == static_cast<std::size_t>(tree->folders)))
          << label;
      EXPECT_EQ(form.windowTitle(), caption);
      EXPECT_TRUE(form.BitBtn1->isEnabled());
      // The window takes input again: a second search runs to its end (once the Escape is
      // spent, should the first search have ended before it came).
      waitUntilActed();
      StartSearch(form);
      EXPECT_EQ(FoundFiles.size(), static_cast<std::size_t>(tree->folders));
    }
    EXPECT_TRUE(boxes_.errors.empty());
    form_.reset();
  }
}

}  // namespace
}  // namespace quarn
