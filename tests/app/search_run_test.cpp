// "Start search": the run, its end state, the filter box and the mask error.
#include <QCursor>
#include <QTimer>

#include "common/event_loop_guard.h"
#include "main_window_fixture.h"
#include "results/result_rows.h"

namespace quarn {
namespace {

class SearchRunTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    tree_ = root_ / "tree";
    MakeFile("tree/a.txt", "abc");
    MakeFile("tree/b.jpg");
    MakeFile("tree/sub/c.txt");
  }

  // Fills the inputs and presses "Start search".
  void Search(TForm1& form, const std::string& base, const char* masks) {
    form.DirectoryEdit1->SetText(QString::fromStdString(base));
    form.Edit1->setText(QString::fromUtf8(masks));
    StartSearch(form);
  }

  std::filesystem::path tree_;
};

TEST_F(SearchRunTest, SearchListsTheFilesAndRestoresTheWindow) {
  TForm1& form = Open();
  // Blanks and control characters around the inputs have no effect.
  Search(form, "  " + tree_.string() + "\t", "  *.txt  ");
  const std::string base = tree_.string() + "/";
  EXPECT_EQ(FoundFiles, (std::vector<std::string>{base + "a.txt", base + "sub/c.txt"}));
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 2);
  EXPECT_EQ(Cell(0, 1), "1");
  EXPECT_EQ(Cell(1, 1), "a.txt");
  EXPECT_EQ(Cell(2, 2).toStdString(), base + "sub/");
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2, 2));
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Form1->Sort.column, 2);
  EXPECT_EQ(Form1->Sort.direction, -1);
  const char* titles[] = {"N",        "File",     "Folder \u25B2", "Size, b",
                          "Size, Mb", "Modified", "Extention",     "Attributes"};
  for (int col = 0; col < 8; ++col) EXPECT_EQ(Cell(col, 0), QString::fromUtf8(titles[col]));

  // A second run replaces the first one whole.
  Search(form, tree_.string(), "*.jpg");
  EXPECT_EQ(FoundFiles, (std::vector<std::string>{base + "b.jpg"}));
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 1);
  EXPECT_EQ(Cell(0, 1), "1");
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25B2"));
}

TEST_F(SearchRunTest, CurrentCellSurvivesARefillAndGoesWithANewSearch) {
  TForm1& form = Open();
  Search(form, tree_.string(), "");
  form.StringGrid1->setCurrentIndex(form.StringGrid1->model()->index(1, 3));
  ASSERT_EQ(form.ResultGrid.CurrentRow(), 2);

  FillResultGrid(true);  // what "Show all" does
  EXPECT_EQ(form.ResultGrid.CurrentRow(), 2);
  EXPECT_EQ(form.StringGrid1->currentIndex().row(), 1);
  EXPECT_EQ(form.StringGrid1->currentIndex().column(), 3);

  // The run empties the table first, so the old current row is gone with it; the focused cell
  // then rests on the first data row, never on the titles.
  Search(form, tree_.string(), "");
  EXPECT_EQ(form.ResultGrid.CurrentRow(), 1);
  EXPECT_EQ(form.StringGrid1->currentIndex().row(), 0);
  Search(form, (root_ / "missing").string(), "");
  EXPECT_EQ(form.ResultGrid.CurrentRow(), 0);
  EXPECT_FALSE(form.StringGrid1->currentIndex().isValid());
}

TEST_F(SearchRunTest, MissingFolderGivesAnEmptyTableAndNoMessage) {
  TForm1& form = Open();
  Search(form, (root_ / "missing").string(), "");
  EXPECT_TRUE(FoundFiles.empty());
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  // The label says why the list is empty.
  EXPECT_EQ(form.Label14->text(), "0            in grid: 0, folder not found");
  Search(form, (tree_ / "a.txt").string(), "");
  EXPECT_EQ(form.Label14->text(), "0            in grid: 0, folder not found");
  Search(form, tree_.string(), "");
  EXPECT_EQ(form.Label14->text(), "3            in grid: 3");
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25B2"));
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_TRUE(boxes_.messages.empty());
}

TEST_F(SearchRunTest, SearchWithUseFilterCheckedEndsWithTheFilterOff) {
  TForm1& form = Open();
  Search(form, tree_.string(), "*.txt");
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.CheckBox6->setChecked(true);
  EXPECT_TRUE(form.ComboBox1->isEnabled());
  EXPECT_TRUE(form.BitBtn17->isEnabled());

  // The box goes off without its change handler: no refill from the previous result.
  int toggles = 0;
  QObject::connect(form.CheckBox2, &QCheckBox::toggled, [&] { ++toggles; });
  Search(form, tree_.string(), "");
  EXPECT_EQ(toggles, 0);

  EXPECT_FALSE(form.CheckBox2->isChecked());
  // "Size" keeps its mark but every filter control is off with the filter.
  EXPECT_TRUE(form.CheckBox6->isChecked());
  ExpectFilterControlsDisabled(form);
  EXPECT_EQ(FoundFiles.size(), 3u);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3);

  // Checking the box again brings the size controls back, as "Size" is still checked.
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  EXPECT_TRUE(form.FloatSpinEdit1->isEnabled());
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(3, 3));
}

TEST_F(SearchRunTest, MaskErrorComesAfterTheTableIsEmptiedAndTheFilterSwitchedOff) {
  TForm1& form = Open();
  Search(form, tree_.string(), "*.txt");
  const std::vector<std::string> before = FoundFiles.Paths();
  ASSERT_EQ(before.size(), 2u);
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  ASSERT_TRUE(form.BitBtn17->isEnabled());

  // The error box opens over an empty table with the filter already off.
  int rowsAtError = -1;
  bool filterAtError = true;
  boxes_.onError = [&] {
    rowsAtError = form.StringGrid1->model()->rowCount();
    filterAtError = form.CheckBox2->isChecked();
  };
  Search(form, tree_.string(), "*.txt; [abc");
  ASSERT_EQ(boxes_.errors.size(), 1u);
  EXPECT_EQ(boxes_.errors[0],
            "The char set in mask \"[abc\" is not valid!.\n\n"
            "Press OK to ignore and risk data corruption.\n"
            "Press Cancel to kill the program.");
  EXPECT_EQ(rowsAtError, 0);
  EXPECT_FALSE(filterAtError);
  // FoundFiles keeps the previous list; the table stays as the run left it: empty.
  EXPECT_EQ(FoundFiles, before);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_FALSE(form.CheckBox2->isChecked());
  ExpectFilterControlsDisabled(form);
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // "Show all" brings the kept list back.
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.BitBtn18->click();
  WaitForSearch(form);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 2);
}

TEST_F(SearchRunTest, CancelInTheErrorBoxEndsTheProgram) {
  TForm1& form = Open();
  boxes_.answerOk = false;
  form.DirectoryEdit1->SetText(QString::fromStdString(tree_.string()));
  form.Edit1->setText(QStringLiteral("[z-a"));
  QTimer::singleShot(0, form.BitBtn1, &QPushButton::click);
  EXPECT_EQ(ExecGuarded(), 1);
  EXPECT_EQ(boxes_.errors.size(), 1u);
}

TEST(StandardErrorTextTest, AddsAFullStopOnlyWhenMissing) {
  const QString tail = QStringLiteral(
      "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.");
  EXPECT_EQ(StandardErrorText(QStringLiteral("Broken")), "Broken." + tail);
  EXPECT_EQ(StandardErrorText(QStringLiteral("Broken.")), "Broken." + tail);
}

}  // namespace
}  // namespace quarn
