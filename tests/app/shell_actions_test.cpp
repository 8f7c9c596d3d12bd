// The main window's shell actions: double clicks on the grid, "Open file", "Select in
// Explorer" and the product page button, with a recording launcher.
#include <unistd.h>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSysInfo>
#include <QTest>
#include <chrono>

#include "main_window_fixture.h"
#include "recording_launcher.h"
#include "shell/freedesktop_launcher.h"

namespace quarn {
namespace {

class ShellActionsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    tree_ = root_ / "tree";
    for (const char* name : kNames) MakeFile(tree_ / name);
    MakeFile(tree_ / "sub" / "c.txt");
  }

  // Runs a search of `base` (every file, subfolders included).
  void Search(TForm1& form, const std::string& base) {
    form.DirectoryEdit1->SetText(QString::fromStdString(base));
    form.Edit1->setText(QString());
    StartSearch(form);
  }

  // The grid row whose File cell is `name` (bytes); -1 when none.
  int RowOf(const std::string& name) {
    const StringGrid& grid = form_->ResultGrid;
    for (int row = 1; row < grid.RowCount(); ++row) {
      if (std::string(grid.CellText(1, row)) == name) return row;
    }
    return -1;
  }

  // Sends one mouse event of `type` at `at` to `target`, at the window system's `time`.
  static void Mouse(QWidget* target, QEvent::Type type, QPoint at, quint64 time = 0) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(target, &event);
  }

  // A left click in the middle of `target`, pressed at `pressTime` and released at `releaseTime`.
  static void ClickCentre(QWidget* target, quint64 pressTime, quint64 releaseTime) {
    Mouse(target, QEvent::MouseButtonPress, target->rect().center(), pressTime);
    Mouse(target, QEvent::MouseButtonRelease, target->rect().center(), releaseTime);
  }

  // A double click as the window system delivers it: press, release, double click, release.
  static void DoubleClickAt(QWidget* target, QPoint at, quint64 time = 0) {
    Mouse(target, QEvent::MouseButtonPress, at, time);
    Mouse(target, QEvent::MouseButtonRelease, at, time);
    Mouse(target, QEvent::MouseButtonDblClick, at, time);
    Mouse(target, QEvent::MouseButtonRelease, at, time);
  }

  // The centre of grid cell (`col`, `row`) in the cells' coordinates; `row` counts from 1.
  QPoint CellCentre(int col, int row) {
    QTableView* view = form_->StringGrid1;
    const QModelIndex index = view->model()->index(row - 1, col);
    view->scrollTo(index);
    return view->visualRect(index).center();
  }

  void DoubleClickCell(int col, int row) {
    DoubleClickAt(form_->StringGrid1->viewport(), CellCentre(col, row));
  }

  // Makes data row `row` the grid's current row.
  void SetCurrentRow(int row) {
    form_->StringGrid1->setCurrentIndex(form_->StringGrid1->model()->index(row - 1, 4));
  }

  static constexpr const char* kNames[] = {"a b.txt", "-dash.txt", "\xff\xfe not utf8.bin"};
  ScopedRecordingLauncher launcher_;
  std::filesystem::path tree_;
};

TEST_F(ShellActionsTest, DoubleClickOnFileOpensAndOnFolderShowsInFileManager) {
  TForm1& form = Open();
  Search(form, tree_.string());
  const std::string folder = tree_.string() + "/";
  for (const std::string name : kNames) {
    SCOPED_TRACE(name);
    const int row = RowOf(name);
    ASSERT_GT(row, 0);
    launcher_.launches.clear();
    DoubleClickCell(1, row);
    DoubleClickCell(2, row);
    EXPECT_EQ(launcher_.launches,
              (std::vector<Launch>{{LaunchKind::kOpenFile, folder + name},
                                   {LaunchKind::kShowInFileManager, folder + name}}));
    EXPECT_FALSE(GridDoubleClicked);
  }
  // A file in a subfolder: the Folder cell carries the subfolder.
  DoubleClickCell(1, RowOf("c.txt"));
  EXPECT_EQ(launcher_.launches.back(), (Launch{LaunchKind::kOpenFile, folder + "sub/c.txt"}));
  EXPECT_TRUE(boxes_.messages.empty());
}

TEST_F(ShellActionsTest, DoubleClickElsewhereAndSingleClicksOpenNothing) {
  TForm1& form = Open();
  Search(form, tree_.string());
  const int row = RowOf("a b.txt");
  for (const int col : {0, 3, 4, 5, 6, 7}) {
    DoubleClickCell(col, row);
    EXPECT_FALSE(GridDoubleClicked) << col;
  }
  // The title row is a header of its own; a double click there only fits a column.
  QHeaderView* titles = form.StringGrid1->horizontalHeader();
  for (const int col : {1, 2}) {
    const int middle = titles->sectionViewportPosition(col) + titles->sectionSize(col) / 2;
    DoubleClickAt(titles->viewport(), QPoint(middle, titles->height() / 2));
  }
  // Below the last row there is no cell.
  DoubleClickAt(form.StringGrid1->viewport(),
                QPoint(CellCentre(1, row).x(), form.StringGrid1->viewport()->height() - 2));
  EXPECT_FALSE(GridDoubleClicked);
  // Single clicks on the File and Folder cells.
  for (const int col : {1, 2}) {
    Mouse(form.StringGrid1->viewport(), QEvent::MouseButtonPress, CellCentre(col, row));
    Mouse(form.StringGrid1->viewport(), QEvent::MouseButtonRelease, CellCentre(col, row));
  }
  EXPECT_TRUE(launcher_.launches.empty());
}

TEST_F(ShellActionsTest, ButtonsActOnTheCurrentRow) {
  TForm1& form = Open();
  Search(form, tree_.string());
  const std::string folder = tree_.string() + "/";
  SetCurrentRow(RowOf(kNames[1]));
  form.Button6->click();
  SetCurrentRow(RowOf("c.txt"));
  form.Button5->click();
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenFile, folder + kNames[1]},
                                 {LaunchKind::kShowInFileManager, folder + "sub/c.txt"}}));
  EXPECT_TRUE(boxes_.messages.empty());
}

// Every action takes the time of the click or key that asked for it as its startup id, so the
// desktop brings what opens to the front.
TEST_F(ShellActionsTest, TheStartupIdOfTheTriggeringInputGoesWithEveryAction) {
  TForm1& form = Open();
  Search(form, tree_.string());
  SetCurrentRow(RowOf("c.txt"));
  ClickCentre(form.Button5, 4242, 4243);
  DoubleClickAt(form.StringGrid1->viewport(), CellCentre(2, RowOf("c.txt")), 5151);
  DoubleClickAt(form.StringGrid1->viewport(), CellCentre(1, RowOf("c.txt")), 6161);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  enter.setTimestamp(7171);
  QApplication::sendEvent(form.StringGrid1, &enter);
  ClickCentre(form.BitBtn15, 8181, 8182);
  ASSERT_EQ(launcher_.launches.size(), 5u);
  EXPECT_EQ(launcher_.startupIds, (std::vector<std::string>{"_TIME4243", "_TIME5151", "_TIME6161",
                                                            "_TIME7171", "_TIME8182"}));
}

// A root window that joins the client messages of each startup-notification message as a
// window manager does: from the first chunk up to the first NUL byte.
class FakeRootWindow : public StartupRootWindow {
 public:
  int Screen() const override { return 3; }
  void Send(const std::vector<StartupMessageChunk>& chunks) override {
    std::string bytes;
    for (const StartupMessageChunk& chunk : chunks) bytes.append(chunk.data(), chunk.size());
    const std::size_t end = bytes.find('\0');
    // The message ends in its last chunk, which NUL bytes fill up.
    EXPECT_NE(end, std::string::npos);
    EXPECT_GE(end, bytes.size() - 20);
    EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string::npos);
    messages.push_back(bytes.substr(0, end));
  }
  std::vector<std::string> messages;
};

// Puts a FakeRootWindow in place, with sequences that end after 1 ms, for as long as it lives.
struct ScopedFakeRootWindow : FakeRootWindow {
  ScopedFakeRootWindow() : previous(SetStartupRootWindow(this)), timeout(StartupSequenceTimeout) {
    StartupSequenceTimeout = std::chrono::milliseconds(1);
  }
  ~ScopedFakeRootWindow() override {
    StartupSequenceTimeout = timeout;
    SetStartupRootWindow(previous);
  }
  StartupRootWindow* previous;
  std::chrono::milliseconds timeout;
};

// On an X display every action begins a startup sequence: its "new:" message, with the
// launch's id and time, reaches the root window before the action, and the launcher (so the
// file manager's ShowItems and the opener's DESKTOP_STARTUP_ID) gets that id; a sequence no
// program ends is removed after the timeout.
TEST_F(ShellActionsTest, EveryActionAnnouncesAStartupSequenceOnTheRootWindow) {
  ScopedFakeRootWindow root;
  TForm1& form = Open();
  Search(form, tree_.string());
  SetCurrentRow(RowOf("c.txt"));
  ClickCentre(form.Button5, 4242, 4243);
  ClickCentre(form.BitBtn15, 8181, 8182);
  ASSERT_EQ(launcher_.startupIds.size(), 2u);
  ASSERT_EQ(root.messages.size(), 2u);
  const std::string prefix = "quarn-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                             QSysInfo::machineHostName().toStdString() + "-";
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string& id = launcher_.startupIds[k];
    const std::string time = k == 0 ? "4243" : "8182";
    SCOPED_TRACE(id);
    EXPECT_EQ(id.substr(0, prefix.size()), prefix);
    EXPECT_TRUE(id.ends_with("_TIME" + time));
    EXPECT_EQ(root.messages[k], "new: ID=\"" + id +
                                    "\" NAME=\"Quarn\\ file\\ search\" SCREEN=\"3\" TIMESTAMP=\"" +
                                    time + "\"");
  }
  EXPECT_NE(launcher_.startupIds[0], launcher_.startupIds[1]);
  // Neither program ended its sequence: both are removed after the timeout.
  EXPECT_TRUE(QTest::qWaitFor([&] { return root.messages.size() == 4; }, 10000));
  ASSERT_EQ(root.messages.size(), 4u);
  EXPECT_EQ(root.messages[2], "remove: ID=\"" + launcher_.startupIds[0] + "\"");
  EXPECT_EQ(root.messages[3], "remove: ID=\"" + launcher_.startupIds[1] + "\"");
}

TEST_F(ShellActionsTest, NothingHappensWithoutDataRows) {
  TForm1& form = Open();
  for (const bool searched : {false, true}) {
    if (searched) Search(form, (root_ / "missing").string());
    form.Button6->click();
    form.Button5->click();
    form.StringGrid1DblClick();
    EXPECT_FALSE(GridDoubleClicked);
    DoubleClickAt(form.StringGrid1->viewport(), QPoint(20, 5));
  }
  EXPECT_TRUE(launcher_.launches.empty());
  EXPECT_TRUE(boxes_.messages.empty());
}

TEST_F(ShellActionsTest, FileManagerErrorsAreShownAndTheFlagIsCleared) {
  TForm1& form = Open();
  Search(form, tree_.string());
  launcher_.showError = "  no file manager\t";
  SetCurrentRow(RowOf("c.txt"));
  form.Button5->click();
  DoubleClickCell(2, RowOf("c.txt"));
  EXPECT_EQ(boxes_.messages,
            (std::vector<QString>{"LaunchError. no file manager", "LaunchError. no file manager"}));
  EXPECT_FALSE(GridDoubleClicked);
  EXPECT_EQ(launcher_.launches.size(), 2u);
}

// The real launcher with a fake opener first in PATH: a script "xdg-open" that ends with a
// given status. A failure of the opener itself is shown in a notice naming the target and the
// reason; success, and the status of the program it ran, show nothing. Nothing waits for the opener
// on the window's thread.
TEST_F(ShellActionsTest, AFailingOpenerIsShownWithTheTargetAndTheReason) {
  TForm1& form = Open();
  Search(form, tree_.string());
  const std::filesystem::path bin = root_ / "bin";
  std::filesystem::create_directories(bin);
  const std::string savedPath = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  FreedesktopLauncher opener(StartDetached, std::string(), std::chrono::milliseconds(100));
  Launcher* const recording = SetLauncher(&opener);
  const std::string file = tree_.string() + "/" + kNames[0];
  struct Case {
    int status;
    std::vector<QString> notices;
  };
  const Case cases[] = {
      {3,
       {QString::fromStdString("Cannot open " + file + ": no application is set up to open it"),
        "Cannot open https://korvexsoft.example/quarnfilesearch: no application is set up to "
        "open it"}},
      {2,
       {QString::fromStdString("Cannot open " + file + ": the file does not exist"),
        "Cannot open https://korvexsoft.example/quarnfilesearch: the file does not exist"}},
      // The status of a program the opener ran and waited for (a viewer closed later, with
      // an error of its own) is no failure to open: nothing is said.
      {4, {}},
      {9, {}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    boxes_.notices.clear();
    MakeFile(bin / "xdg-open", "#!/bin/sh\nexit " + std::to_string(c.status) + "\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    SetCurrentRow(RowOf(kNames[0]));
    // Each notice is waited for; where none may come, a short while for one that should not.
    const auto notices = [&](std::size_t count) {
      if (c.notices.empty()) return true;
      return QTest::qWaitFor([&] { return boxes_.notices.size() >= count; }, 10000);
    };
    form.Button6->click();
    EXPECT_TRUE(notices(1));
    form.BitBtn15->click();
    EXPECT_TRUE(notices(2));
    if (c.notices.empty()) QTest::qWait(300);
    EXPECT_EQ(boxes_.notices, c.notices);
  }
  EXPECT_TRUE(boxes_.messages.empty());
  SetLauncher(recording);
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(ShellActionsTest, PageButtonOpensTheProductPage) {
  TForm1& form = Open();
  form.BitBtn15->click();
  EXPECT_EQ(
      launcher_.launches,
      (std::vector<Launch>{{LaunchKind::kOpenUrl, "https://korvexsoft.example/quarnfilesearch"}}));
}

// An empty base folder searches the working folder and gives relative paths; they reach the
// launcher absolute, so "-dash.txt" cannot pass for an option.
TEST_F(ShellActionsTest, RelativePathsReachTheLauncherAbsolute) {
  const std::string before = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(tree_.c_str()), 0);
  TForm1& form = Open();
  Search(form, "");
  ASSERT_EQ(std::string(form.ResultGrid.CellText(2, RowOf("-dash.txt"))), "");
  DoubleClickCell(1, RowOf("-dash.txt"));
  DoubleClickCell(2, RowOf("c.txt"));
  SetCurrentRow(RowOf("-dash.txt"));
  form.Button6->click();
  form.Button5->click();
  ASSERT_EQ(chdir(before.c_str()), 0);
  const std::string folder = tree_.string() + "/";
  EXPECT_EQ(launcher_.launches,
            (std::vector<Launch>{{LaunchKind::kOpenFile, folder + "-dash.txt"},
                                 {LaunchKind::kShowInFileManager, folder + "sub/c.txt"},
                                 {LaunchKind::kOpenFile, folder + "-dash.txt"},
                                 {LaunchKind::kShowInFileManager, folder + "-dash.txt"}}));
}

}  // namespace
}  // namespace quarn
