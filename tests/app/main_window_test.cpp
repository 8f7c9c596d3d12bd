// The main window at start: texts, states, places, focus order and the resize rule.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include "app/about.h"
#include "app/string_grid_model.h"
#include "common/event_loop_guard.h"
#include "main_window_fixture.h"

namespace quarn {
namespace {

TEST_F(MainWindowTest, StartsWithTheDesignStateAndDocumentsAsBaseFolder) {
  TForm1& form = Open();
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(form.ProductInfo.ProductPageUrl, form.ProductInfo.SiteUrl + "/quarnfilesearch");

  const char* titles[] = {"N",        "File",     "Folder",    "Size, byte",
                          "Size, Mb", "Modifed ", "Extention", "Attributes"};
  const int widths[] = {31, 126, 148, 57, 59, 109, 64, 64};
  ASSERT_EQ(form.StringGrid1->model()->columnCount(), 8);
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(Cell(col, 0), titles[col]) << col;
    EXPECT_EQ(form.StringGrid1->columnWidth(col), widths[col]) << col;
  }
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(form.Label14->text(), "0");
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_TRUE(form.CheckBox1->isChecked());

  // The Documents folder is created when it is missing.
  const std::filesystem::path documents = TestDocumentsFolder(home_);
  EXPECT_EQ(form.DirectoryEdit1->Text().toStdString(), documents.string());
  EXPECT_TRUE(std::filesystem::is_directory(documents));

  EXPECT_TRUE(form.CheckBox2->isEnabled());
  EXPECT_FALSE(form.CheckBox2->isChecked());
  ExpectFilterControlsDisabled(form);
  EXPECT_EQ(form.ComboBox1->currentText(), ">=");
  EXPECT_FALSE(form.ComboBox1->isEditable());
  EXPECT_EQ(form.ComboBox2->currentText(), "Mb");
  for (QComboBox* list : {form.ComboBox1, form.ComboBox2}) {
    EXPECT_EQ(list->view()->sizeHintForRow(0), 15) << list->objectName().toStdString();
  }
  EXPECT_EQ(form.FloatSpinEdit1->value(), 1.0);
  EXPECT_EQ(form.FloatSpinEdit1->text(), "1.00");
}

TEST_F(MainWindowTest, ControlsStandAtTheirDesignPlacesWithTheirCaptions) {
  struct Placed {
    const char* name;
    const char* caption;
    QRect geometry;
  };
  const Placed placed[] = {
      {"Button2", "X", {632, 5, 25, 23}},
      {"CheckBox1", "Check subfolders", {665, 8, 111, 19}},
      {"BitBtn11", "Desktop", {88, 32, 63, 22}},
      {"BitBtn12", "Documents", {152, 32, 63, 22}},
      {"BitBtn13", "User dir.", {216, 32, 63, 22}},
      {"Button18", "X", {632, 62, 25, 25}},
      {"BitBtn1", "Start search", {677, 62, 99, 25}},
      {"BitBtn3", "Graphic", {88, 92, 56, 22}},
      {"BitBtn4", "Video", {144, 92, 48, 22}},
      {"BitBtn16", "Audio", {192, 92, 47, 22}},
      {"BitBtn5", "MS Word", {239, 92, 63, 22}},
      {"BitBtn6", "MS Excel", {302, 92, 64, 22}},
      {"BitBtn7", "Archives", {366, 92, 56, 22}},
      {"BitBtn8", "*.pdf", {422, 92, 40, 22}},
      {"BitBtn9", "*.txt", {462, 92, 40, 22}},
      {"BitBtn10", "*.exe", {502, 92, 38, 22}},
      {"BitBtn14", "*.", {540, 92, 22, 22}},
      {"CheckBox2", "Use filter", {88, 125, 66, 19}},
      {"CheckBox6", "Size", {166, 125, 40, 19}},
      {"CheckBox3", "Hidden", {380, 125, 59, 19}},
      {"CheckBox4", "ReadOnly", {445, 125, 71, 19}},
      {"CheckBox5", "System", {520, 125, 58, 19}},
      {"BitBtn17", "Filter", {584, 120, 40, 25}},
      {"BitBtn18", "Show all", {624, 120, 65, 25}},
      {"Button6", "Open file", {517, 152, 72, 25}},
      {"Button5", "Select in Explorer", {589, 152, 100, 25}},
      {"Button3", "About...", {8, 506, 72, 25}},
      {"BitBtn15", "", {80, 506, 26, 25}},
      {"Button1", "Close", {698, 506, 80, 25}},
  };
  TForm1& form = Open();
  for (const Placed& control : placed) {
    auto* button = Control<QAbstractButton>(control.name);
    if (!button) continue;
    EXPECT_EQ(button->text(), control.caption) << control.name;
    EXPECT_EQ(button->geometry(), control.geometry) << control.name;
    // Every caption fits inside its control in the window's font.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 6)
        << control.name;
  }
  struct Edit {
    QWidget* widget;
    QRect geometry;
  };
  for (const Edit& edit :
       {Edit{form.DirectoryEdit1, {88, 5, 515, 23}}, Edit{form.Edit1, {88, 63, 544, 23}},
        Edit{form.ComboBox1, {208, 122, 38, 23}}, Edit{form.FloatSpinEdit1, {247, 122, 80, 23}},
        Edit{form.ComboBox2, {328, 122, 44, 23}}}) {
    EXPECT_EQ(edit.widget->geometry(), edit.geometry) << edit.widget->objectName().toStdString();
  }

  // Labels size themselves to their text; none reaches the control to its right.
  struct Label {
    const char* name;
    const char* caption;
    QPoint at;
    int rightLimit;
  };
  const Label labels[] = {
      {"Label1", "Base folder:", {8, 9}, 88},
      {"Label7", "Some folders:", {16, 37}, 88},
      {"Label10", "Drives:", {280, 37}, 783},
      {"Label8", "Files:", {9, 67}, 88},
      {"Label9", "Some ext.:", {16, 96}, 88},
      {"Label13", "empty string=*.*", {576, 96}, 783},
      {"Label11", "Results:", {10, 126}, 88},
      {"Label4", "Files found:", {10, 158}, 88},
      {"Label14", "0", {88, 158}, 336},
      {"Label3", "Cur. rec (db.click column 2 or 3):", {336, 158}, 517},
  };
  for (const Label& expected : labels) {
    auto* label = Control<QLabel>(expected.name);
    if (!label) continue;
    EXPECT_EQ(label->text(), expected.caption) << expected.name;
    EXPECT_EQ(label->pos(), expected.at) << expected.name;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << expected.name;
    EXPECT_LE(label->geometry().right(), expected.rightLimit) << expected.name;
  }

  EXPECT_EQ(form.Button2->toolTip(), "Clear");
  EXPECT_EQ(form.Button18->toolTip(), "Clear");
  EXPECT_EQ(form.Button6->toolTip(), "Db. click (col. 2)");
  EXPECT_EQ(form.Button5->toolTip(), "Db. click (col. 3)");
  EXPECT_EQ(form.BitBtn15->toolTip(), "prog. website");
  EXPECT_FALSE(form.BitBtn1->icon().isNull());
  EXPECT_FALSE(form.BitBtn15->icon().isNull());
  EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(MainWindowTest, FocusMovesInTheDesignOrderThenThroughTheVolumeButtons) {
  TForm1& form = Open();
  const char* order[] = {
      "Button1",   "DirectoryEdit1", "StringGrid1", "Button3",        "Button5",   "Button6",
      "Button2",   "Edit1",          "Button18",    "BitBtn1",        "BitBtn3",   "BitBtn4",
      "BitBtn5",   "BitBtn6",        "BitBtn7",     "BitBtn8",        "BitBtn9",   "BitBtn10",
      "BitBtn11",  "BitBtn12",       "BitBtn13",    "BitBtn16",       "CheckBox1", "ComboBox1",
      "ComboBox2", "CheckBox2",      "CheckBox3",   "CheckBox4",      "CheckBox5", "BitBtn17",
      "BitBtn18",  "BitBtn14",       "CheckBox6",   "FloatSpinEdit1", "BitBtn15"};
  // The window's controls in focus-chain order; the inner edit of a composite control stands
  // for the control.
  std::vector<std::string> chain;
  QWidget* widget = form.Button1;
  do {
    QWidget* control = widget->parentWidget() == &form ? widget : widget->parentWidget();
    if (control && control->parentWidget() == &form && (widget->focusPolicy() & Qt::TabFocus) &&
        (chain.empty() || chain.back() != control->objectName().toStdString())) {
      chain.push_back(control->objectName().toStdString());
    }
    widget = widget->nextInFocusChain();
  } while (widget != form.Button1);
  chain.resize(std::min(chain.size(), std::size(order) + 1));
  std::vector<std::string> expected(std::begin(order), std::end(order));
  expected.push_back(DriveButtons.at(0)->objectName().toStdString());
  EXPECT_EQ(chain, expected);
}

TEST_F(MainWindowTest, OpensMaximisedAndRestoresToTheDesignSizeCentred) {
  form_ = std::make_unique<TForm1>();
  TForm1& form = *form_;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(form.geometry(), QRect(screen.x() + (screen.width() - 783) / 2,
                                   screen.y() + (screen.height() - 536) / 2, 783, 536));
  form.showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(form.isMaximized());
  // The first maximising runs the resize rule too.
  EXPECT_EQ(form.StringGrid1->width(), form.width() - 16);
  EXPECT_EQ(form.Button1->y(), form.height() - 25 - 5);
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(783, 536));
}

TEST_F(MainWindowTest, ResizingMovesOnlyTheGridAndTheBottomRow) {
  TForm1& form = Open();
  const QRect editBefore = form.Edit1->geometry();
  const QRect xBefore = form.Button2->geometry();
  struct Case {
    QSize size;
    QRect grid;
    QPoint close;
    int bottomTop;
  };
  for (const Case& c : {Case{{783, 536}, {9, 184, 767, 316}, {698, 506}, 506},
                        Case{{1200, 800}, {9, 184, 1184, 580}, {1115, 770}, 770}}) {
    form.resize(c.size);
    EXPECT_EQ(form.StringGrid1->geometry(), c.grid);
    EXPECT_EQ(form.Button1->pos(), c.close);
    EXPECT_EQ(form.Button3->pos(), QPoint(8, c.bottomTop));
    EXPECT_EQ(form.BitBtn15->pos(), QPoint(80, c.bottomTop));
    EXPECT_EQ(form.Edit1->geometry(), editBefore);
    EXPECT_EQ(form.Button2->geometry(), xBefore);
  }
}

TEST_F(MainWindowTest, ResultGridIsAReadOnlyCellGridWithAlternateRows) {
  TForm1& form = Open();
  QTableView& grid = *form.StringGrid1;
  EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
  EXPECT_TRUE(grid.showGrid());
  EXPECT_FALSE(grid.verticalHeader()->isVisible());
  EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_TRUE(grid.alternatingRowColors());
  EXPECT_EQ(grid.palette().color(QPalette::AlternateBase), QColor(240, 250, 250));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(250, 250, 240));
  EXPECT_EQ(form.Label1->palette().color(QPalette::Window), QColor(192, 220, 192));

  // A double click on a title border fits the column; the grid keeps the new width.
  emit grid.horizontalHeader()->sectionHandleDoubleClicked(1);
  EXPECT_LT(grid.columnWidth(1), 126);
  EXPECT_EQ(form.ResultGrid.ColWidth(1), grid.columnWidth(1));
  // The focused cell's row is the grid's current row.
  FoundFiles = {"/a/x.txt", "/a/y.txt"};
  FillResultGrid(true);
  grid.setCurrentIndex(grid.model()->index(1, 2));
  EXPECT_EQ(form.ResultGrid.CurrentRow(), 2);
}

TEST_F(MainWindowTest, AboutShowsOneWindowAndCloseEndsTheProgram) {
  TForm1& form = Open();
  TForm2 about(form.ProductInfo);
  EXPECT_EQ(Form2, &about);
  EXPECT_FALSE(about.isVisible());
  form.Button3->click();
  form.Button3->click();
  EXPECT_TRUE(about.isVisible());
  int aboutWindows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    aboutWindows += qobject_cast<TForm2*>(window) != nullptr;
  }
  EXPECT_EQ(aboutWindows, 1);

  // The open About window does not keep the program alive; a guard ends a loop that hangs.
  QTimer::singleShot(0, form.Button1, &QPushButton::click);
  EXPECT_EQ(ExecGuarded(), 0);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace quarn
