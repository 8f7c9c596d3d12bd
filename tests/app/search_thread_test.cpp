// "Start search" with the walk on its own thread: painting and counting during the walk,
// Escape, dropped input, closing during a run, and the mask error that changes nothing.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/event_loop_guard.h"
#include "common/slow_listing.h"
#include "main_window_fixture.h"
#include "results/result_rows.h"
#include "shell/sources.h"

namespace quarn {
namespace {

class SearchThreadTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FolderSourceFactory = [tree = tree_] { return std::make_unique<SlowSource>(tree); };
  }
  void TearDown() override {
    FolderSourceFactory = MakeFolderSource;
    MainWindowTest::TearDown();
  }

  // Presses "Start search" on the slow tree; `during` runs on the window's thread once `ready`
  // holds, while the walk goes on (looked at every few milliseconds, however long it takes).
  void SearchSlowTree(TForm1& form, const std::function<bool()>& ready,
                      const std::function<void()>& during) {
    form.DirectoryEdit1->SetText(QStringLiteral("SLOW"));
    form.Edit1->setText(QString());
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
      if (ran || !ready()) return;
      ran = true;
      poll.stop();
      during();
    });
    poll.start(5);
    form.BitBtn1->click();
    WaitForSearch(form);
    EXPECT_TRUE(ran);
  }

  // Presses "Start search" on the slow tree and runs the event loop; `close` runs once `ready`
  // holds and must end the program: the loop must end with 0.
  void CloseDuringTheWalk(TForm1& form, const std::function<bool()>& ready,
                          const std::function<void()>& close) {
    form.DirectoryEdit1->SetText(QStringLiteral("SLOW"));
    form.Edit1->setText(QString());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
      if (!ready()) return;
      poll.stop();
      close();
    });
    poll.start(5);
    form.BitBtn1->click();
    EXPECT_EQ(ExecGuarded(std::chrono::seconds(120)), 0);
  }

  // Lists a new slow tree from the next search on (a walk left behind keeps its own).
  void UseNewTree() {
    tree_ = std::make_shared<SlowTree>();
    FolderSourceFactory = [tree = tree_] { return std::make_unique<SlowSource>(tree); };
  }

  // The paint events a repaint of `widget` asked for now brings (none while the window's
  // thread is held).
  static int PaintsOfARepaint(QWidget* widget) {
    struct PaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
      }
    } filter;
    widget->installEventFilter(&filter);
    widget->repaint();
    widget->removeEventFilter(&filter);
    return filter.paints;
  }

  // The count label shows at least one file found.
  static bool CountShown(const TForm1& form) {
    return form.Label14->text().section(QLatin1Char(' '), 0, 0).toInt() > 0;
  }

  std::shared_ptr<SlowTree> tree_ = std::make_shared<SlowTree>();
};

TEST_F(SearchThreadTest, WindowPaintsAndCountsDuringTheWalkAndEscapeKeepsWhatWasFound) {
  tree_->folders = 100000;  // far longer than the test: Escape ends it
  TForm1& form = Open();
  int paints = 0;
  QString countShown;
  bool searching = false;
  SearchSlowTree(
      form, [&] { return CountShown(form); },
      [&] {
        searching = form.SearchRunning() && form.windowTitle() == "Searching...";
        countShown = form.Label14->text();
        // The window's thread is free: a repaint asked for now happens now.
        paints = PaintsOfARepaint(form.Label14);
        QTest::keyClick(&form, Qt::Key_Escape);
      });
  EXPECT_TRUE(searching);
  EXPECT_GT(paints, 0);
  // The running count and how to stop it; at the end the label's usual text.
  EXPECT_TRUE(countShown.endsWith(" found, Esc stops")) << countShown.toStdString();
  EXPECT_GT(countShown.section(QLatin1Char(' '), 0, 0).toInt(), 0) << countShown.toStdString();
  EXPECT_EQ(countShown.toStdString(),
            RunningCountLabelText(countShown.section(QLatin1Char(' '), 0, 0).toULongLong()));
  // Stopped early: some files, not all, and the run finished its steps with them.
  EXPECT_GT(FoundFiles.size(), 0u);
  EXPECT_LT(FoundFiles.size(), static_cast<std::size_t>(tree_->folders));
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(FoundFiles.size()));
  // The label says the list is not complete.
  EXPECT_EQ(form.Label14->text().toStdString(),
            CountLabelText(FoundFiles.size(), static_cast<int>(FoundFiles.size())) + ", stopped");
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25B2"));
  EXPECT_FALSE(form.SearchRunning());
}

TEST_F(SearchThreadTest, InputDuringARunIsDroppedNotQueued) {
  tree_->folders = 60;
  tree_->held = true;  // the walk waits in its first subfolder until the input was made
  TForm1& form = Open();
  SearchSlowTree(
      form, [&] { return tree_->listings.load() > 0; },
      [&] {
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QTest::keyClicks(form.Edit1, "typed");
        form.BitBtn1->click();  // a press that reaches the handler itself starts nothing either
        tree_->held = false;
      });
  // Anything queued would run now.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  EXPECT_EQ(tree_->walks.load(), 1);
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_EQ(FoundFiles.size(), 60u);  // the walk ran to its end
}

// The rows found so far stand in the table, in walk order and numbered, while the walk goes
// on; they can be selected and copied, while a title click waits for the end.
TEST_F(SearchThreadTest, RowsShowInWalkOrderDuringTheWalkAndCanBeActedOn) {
  tree_->folders = 50;
  tree_->heldFrom = 20;  // the walk waits at d20 until the rows were looked at
  tree_->held = true;
  TForm1& form = Open();
  QTableView* table = form.StringGrid1;
  QString copied;
  bool searching = false;
  SearchSlowTree(
      form, [&] { return table->model()->rowCount() >= 10; },
      [&] {
        searching = form.SearchRunning() && form.windowTitle() == "Searching...";
        const int shown = table->model()->rowCount();
        EXPECT_LE(shown, 20);
        for (int row = 1; row <= shown; ++row) {
          EXPECT_EQ(Cell(0, row), QString::number(row));
          EXPECT_EQ(Cell(1, row), QStringLiteral("f%1.txt").arg(row));
          EXPECT_EQ(Cell(2, row), QString::fromStdString(PlatformPath("SLOW/d%1/")).arg(row - 1));
        }
        // A click on the third row selects it; Ctrl+C copies its path.
        table->scrollToTop();
        const QRect third = table->visualRect(table->model()->index(2, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, third.center());
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        // A title click does not sort the rows of a walk under way; the context menu's sort and
        // save wait for its end too, while its actions on the row do not.
        table->horizontalHeader()->sectionClicked(kColFile);
        EXPECT_EQ(Cell(1, 1), QStringLiteral("f1.txt"));
        QMenu menu;
        form.AddResultRowActions(menu, 3);
        form.AddSortColumnAction(menu, kColFile);
        std::map<QString, bool> enabled;
        for (const QAction* action : menu.actions()) enabled[action->text()] = action->isEnabled();
        EXPECT_TRUE(enabled.at("Open"));
        EXPECT_TRUE(enabled.at("Copy path"));
        EXPECT_FALSE(enabled.at("Save list as CSV..."));
        EXPECT_FALSE(enabled.at("Sort by this column"));
        tree_->held = false;
      });
  EXPECT_TRUE(searching);
  EXPECT_EQ(copied.toStdString(),
            (std::filesystem::current_path() / PlatformPath("SLOW/d2/f3.txt")).string());
  ASSERT_EQ(table->model()->rowCount(), 50);
  EXPECT_EQ(Cell(1, 50), QStringLiteral("f50.txt"));
  EXPECT_EQ(Cell(2, 0), QString::fromUtf8("Folder \u25B2"));
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(50, 50));
  // The row selected during the walk stays selected.
  EXPECT_EQ(table->currentIndex().row(), 2);
}

// The end-of-walk call names no run: one that arrives while a walk goes on (left from an
// abandoned run) must neither end the run nor wait for its walk.
TEST_F(SearchThreadTest, AnEndOfWalkCallDuringAWalkChangesNothing) {
  tree_->folders = 30;
  tree_->held = true;
  TForm1& form = Open();
  bool stillRunning = false;
  SearchSlowTree(
      form, [&] { return tree_->listings.load() > 0; },
      [&] {
        EXPECT_TRUE(QMetaObject::invokeMethod(&form, "FinishSearch", Qt::DirectConnection));
        stillRunning = form.SearchRunning() && form.windowTitle() == "Searching...";
        tree_->held = false;
      });
  EXPECT_TRUE(stillRunning);
  EXPECT_EQ(FoundFiles.size(), 30u);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 30);
}

TEST_F(SearchThreadTest, StartReturnsAtOnceAndTheRunEndsWithoutANestedLoop) {
  tree_->folders = 40;
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QStringLiteral("SLOW"));
  form.Edit1->setText(QString());
  form.BitBtn1->click();
  // The press returned with the walk under way: the window shows the run's first steps.
  EXPECT_TRUE(form.SearchRunning());
  EXPECT_EQ(form.windowTitle(), "Searching...");
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  WaitForSearch(form);
  EXPECT_EQ(FoundFiles.size(), 40u);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 40);
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Start search" with "Use filter" checked switches the filter off without bringing the
// previous rows back: the table stays empty, and the label at 0, while the walk runs.
TEST_F(SearchThreadTest, AFilteredRunKeepsTheTableEmptyWhileTheWalkRuns) {
  tree_->folders = 40;
  TForm1& form = Open();
  SearchSlowTree(
      form, [] { return true; }, [] {});
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 40);
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 40);

  tree_->held = true;
  form.BitBtn1->click();
  EXPECT_TRUE(form.SearchRunning());
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(form.Label14->text().toStdString(), RunningCountLabelText(0));
  EXPECT_FALSE(form.CheckBox2->isChecked());
  ExpectFilterControlsDisabled(form);
  // The window paints while the walk waits: still nothing of the previous result.
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree_->listings.load() > 1; }, 60000));
  QApplication::processEvents();
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  tree_->held = false;
  WaitForSearch(form);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 40);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(40, 40));
}

// A listing whose base "FAIL" holds the file top.txt and 25 folders that cannot be opened;
// every other base is denied; with `throws`, listing the base throws.
class FailingSource : public FolderSource {
 public:
  explicit FailingSource(bool throws) : throws_(throws) {}
  FolderHandle OpenBase(const std::string& path) override {
    return path == PlatformPath("FAIL/") ? 0 : -EACCES;
  }
  FolderHandle OpenChild(FolderHandle, std::string_view) override { return -EACCES; }
  FolderError List(FolderHandle, const std::function<void(const FolderEntry&)>& visit) override {
    if (throws_) throw std::runtime_error("the listing broke");
    visit(FolderEntry{"top.txt", EntryKind::kFile, {}, false});
    for (int k = 0; k < 25; ++k) {
      const std::string name = "d" + std::to_string(k);
      visit(FolderEntry{name, EntryKind::kFolder, {}, false});
    }
    return 0;
  }
  FolderId Identity(FolderHandle) override { return {}; }
  void Close(FolderHandle) override {}

 private:
  bool throws_;
};

TEST_F(SearchThreadTest, TheLabelSaysWhichFoldersCouldNotBeRead) {
  FolderSourceFactory = [] { return std::make_unique<FailingSource>(false); };
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QStringLiteral("FAIL"));
  StartSearch(form);
  EXPECT_EQ(FoundFiles.size(), 1u);
  EXPECT_EQ(form.Label14->text(), "1            in grid: 1, 25 folders not readable");
  const QStringList named = form.Label14->toolTip().split(QLatin1Char('\n'));
  ASSERT_EQ(named.size(), 21);
  EXPECT_EQ(named[0].toStdString(), PlatformPath("FAIL/d0"));
  EXPECT_EQ(named[19].toStdString(), PlatformPath("FAIL/d19"));
  EXPECT_EQ(named[20], "... and 5 more");
  // A refill of that list ("Show all") still tells it.
  form.CheckBox2->setChecked(true);
  WaitForSearch(form);
  form.BitBtn18->click();
  WaitForSearch(form);
  EXPECT_EQ(form.Label14->text(), "1            in grid: 1, 25 folders not readable");

  form.DirectoryEdit1->SetText(QStringLiteral("DENIED"));
  StartSearch(form);
  EXPECT_EQ(form.Label14->text(), "0            in grid: 0, folder not readable");
  EXPECT_EQ(form.Label14->toolTip(), "");
  EXPECT_TRUE(boxes_.errors.empty());
}

// A listing whose base "LOW" holds three files and a folder whose listing runs out of memory.
class OutOfMemorySource : public FolderSource {
 public:
  FolderHandle OpenBase(const std::string& path) override {
    return path == PlatformPath("LOW/") ? 0 : -ENOENT;
  }
  FolderHandle OpenChild(FolderHandle, std::string_view) override { return 1; }
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    if (folder == 1) throw std::bad_alloc();
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      visit(FolderEntry{name, EntryKind::kFile, {}, false});
    }
    visit(FolderEntry{"big", EntryKind::kFolder, {}, false});
    return 0;
  }
  FolderId Identity(FolderHandle) override { return {}; }
  void Close(FolderHandle) override {}
};

TEST_F(SearchThreadTest, AWalkOutOfMemoryShowsAMessageAndTheFilesFoundBefore) {
  FolderSourceFactory = [] { return std::make_unique<OutOfMemorySource>(); };
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QStringLiteral("LOW"));
  StartSearch(form);
  EXPECT_TRUE(boxes_.errors.empty());
  ASSERT_EQ(boxes_.messages.size(), 1u);
  EXPECT_TRUE(boxes_.messages[0].startsWith("Out of memory")) << boxes_.messages[0].toStdString();
  EXPECT_EQ(FoundFiles.size(), 3u);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 3);
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
}

// A walk that fails (an error thrown by the listing) shows the standard error box; the table,
// FoundFiles and the label then agree: nothing found.
TEST_F(SearchThreadTest, AFailedWalkLeavesTheTableFoundFilesAndLabelInAgreement) {
  tree_->folders = 3;
  TForm1& form = Open();
  SearchSlowTree(
      form, [] { return true; }, [] {});
  ASSERT_EQ(FoundFiles.size(), 3u);
  FolderSourceFactory = [] { return std::make_unique<FailingSource>(true); };
  form.DirectoryEdit1->SetText(QStringLiteral("FAIL"));
  StartSearch(form);
  ASSERT_EQ(boxes_.errors.size(), 1u);
  EXPECT_TRUE(boxes_.errors[0].startsWith("the listing broke")) << boxes_.errors[0].toStdString();
  EXPECT_TRUE(FoundFiles.empty());
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 0);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(0, 0));
  EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Close" and the close box during a walk: the window goes at once, the walk stops, and the
// program ends once it has stopped, without being ended under it.
TEST_F(SearchThreadTest, CloseDuringAWalkHidesTheWindowAtOnceStopsTheWalkAndEndsTheProgram) {
  const std::function<void()> endProgram = EndProgramWhileWalking;
  struct Way {
    const char* what;
    std::function<void(TForm1&)> close;
  };
  const Way ways[] = {
      {"the Close button", [](TForm1& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); }},
      {"the close box", [](TForm1& form) { form.close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    UseNewTree();
    tree_->folders = 100000;  // the walk would take minutes
    int endings = 0;
    EndProgramWhileWalking = [&] { ++endings; };
    TForm1& form = Open();
    bool hiddenAtOnce = false;
    CloseDuringTheWalk(
        form, [&] { return tree_->listings.load() > 0; },
        [&] {
          way.close(form);
          hiddenAtOnce = !form.isVisible();
        });
    // The run has ended: no walk goes on behind it.
    const int listedAtEnd = tree_->listings.load();
    QTest::qWait(100);
    EndProgramWhileWalking = endProgram;
    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.SearchRunning());
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(tree_->listings.load(), listedAtEnd);
    EXPECT_LT(listedAtEnd, 1000);
    EXPECT_TRUE(FoundFiles.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// A folder whose listing never returns (a share that stopped answering): Escape still ends the
// run at once with what was found, the walk left behind; Close takes the window away at once
// and ends the program, since the walk cannot be waited for.
TEST_F(SearchThreadTest, AListingThatNeverReturnsHoldsNeitherEscapeNorClose) {
  const std::function<void()> endProgram = EndProgramWhileWalking;
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Close");
    UseNewTree();
    tree_->folders = 50;
    tree_->heldFrom = 20;  // the listing of d20 returns only when the test lets it
    tree_->held = true;
    int endings = 0;
    EndProgramWhileWalking = [&] { ++endings; };
    TForm1& form = Open();
    bool hiddenAtOnce = false;
    const auto rowsShown = [&] { return form.StringGrid1->model()->rowCount() >= 10; };
    if (escape) {
      SearchSlowTree(form, rowsShown, [&] { QTest::keyClick(form.StringGrid1, Qt::Key_Escape); });
    } else {
      CloseDuringTheWalk(form, rowsShown, [&] {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        hiddenAtOnce = !form.isVisible();
      });
    }
    const bool stillHeld = tree_->held.load();
    EndProgramWhileWalking = endProgram;
    EXPECT_TRUE(stillHeld);
    if (escape) {
      EXPECT_EQ(endings, 0);
      const int shown = form.StringGrid1->model()->rowCount();
      EXPECT_GE(shown, 10);
      EXPECT_EQ(FoundFiles.size(), static_cast<std::size_t>(shown));
      EXPECT_EQ(form.Label14->text().toStdString(),
                CountLabelText(FoundFiles.size(), shown) + ", stopped");
      EXPECT_EQ(form.windowTitle(), "Korvex: Quarn file search v. 1.0");
      EXPECT_TRUE(form.BitBtn1->isEnabled());
    } else {
      EXPECT_TRUE(hiddenAtOnce);
      EXPECT_FALSE(form.isVisible());
      EXPECT_EQ(endings, 1);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The walk left behind ends once its listing returns; it keeps its own state.
    tree_->held = false;
  }
}

// During a run the controls that must wait are disabled, so that a click on them visibly does
// nothing; the table, "Open file", "Select in Explorer", "Close" and "About..." stay usable.
// Afterwards every control is as it was, and the focus is back.
TEST_F(SearchThreadTest, ControlsThatMustWaitAreDisabledDuringTheRun) {
  tree_->folders = 40;
  tree_->held = true;
  TForm1& form = Open();
  form.Edit1->setFocus();
  std::map<QWidget*, bool> before;
  for (QWidget* control : form.findChildren<QWidget*>()) before[control] = control->isEnabled();
  std::vector<QWidget*> waiting = {form.BitBtn1,   form.Edit1,     form.DirectoryEdit1,
                                   form.CheckBox1, form.CheckBox2, form.BitBtn3,
                                   form.BitBtn12,  form.Button18,  form.Button2};
  waiting.insert(waiting.end(), DriveButtons.begin(), DriveButtons.end());
  std::vector<QWidget*> usable = {form.StringGrid1, form.Button1, form.Button3, form.Button5,
                                  form.Button6};
  SearchSlowTree(
      form, [&] { return tree_->listings.load() > 0; },
      [&] {
        for (QWidget* control : waiting) {
          EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
        for (QWidget* control : usable) {
          EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
        }
        tree_->held = false;
      });
  for (QWidget* control : form.findChildren<QWidget*>()) {
    EXPECT_EQ(control->isEnabled(), before[control]) << control->objectName().toStdString();
  }
  EXPECT_EQ(form.focusWidget(), form.Edit1);
}

// Facts read by path for "Filter" and "Show all": every file found, its size its place in the
// list; the read of file 100 waits while `held` is set (at most ten seconds).
struct HeldFactsSource : FileFactsSource {
  std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<bool>> waiting = std::make_shared<std::atomic<bool>>(false);
  FileFacts Read(std::string_view path) override {
    const int index = std::stoi(std::string(path.substr(path.find('f') + 1)));
    if (index == 100) {
      *waiting = true;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (*held && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    FileFacts facts;
    facts.found = true;
    facts.size = index;
    return facts;
  }
};

// "Show all" reads the facts beside the window: the wait cursor, the window painting, input
// dropped (not queued), and Escape stops it with the files read until then in the table.
TEST_F(SearchThreadTest, ShowAllRunsBesideTheWindowDropsInputAndStopsOnEscape) {
  HeldFactsSource facts;
  FileFactsSourceFactory = [&facts] {
    auto source = std::make_unique<HeldFactsSource>();
    source->held = facts.held;
    source->waiting = facts.waiting;
    return source;
  };
  TForm1& form = Open();
  // Escape reaches the window's shortcut, and a repaint the screen, once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  FoundFiles.clear();
  for (int i = 0; i < 2000; ++i) FoundFiles.Add("F/", "f" + std::to_string(i));
  bool ran = false;
  bool waitCursor = false;
  int paints = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    if (ran || !*facts.waiting) return;
    ran = true;
    poll.stop();
    waitCursor = QApplication::overrideCursor() != nullptr && form.SearchRunning();
    paints = PaintsOfARepaint(form.Label14);
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    QTest::keyClicks(form.Edit1, "typed");
    QTest::keyClick(form.StringGrid1, Qt::Key_Escape);
    *facts.held = false;
  });
  poll.start(5);
  form.CheckBox2->setChecked(true);  // "Use filter" refills the table with every file
  WaitForSearch(form);
  FileFactsSourceFactory = MakeFileFactsSource;
  EXPECT_TRUE(ran);
  EXPECT_TRUE(waitCursor);
  EXPECT_GT(paints, 0);
  // Anything queued would run now.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  EXPECT_EQ(tree_->walks.load(), 0);
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The first slice of files was read when Escape came: those rows, and the label says so.
  EXPECT_EQ(FoundFiles.size(), 2000u);
  ASSERT_EQ(form.StringGrid1->model()->rowCount(), 256);
  EXPECT_EQ(Cell(1, 256), QStringLiteral("f255"));
  EXPECT_EQ(Cell(3, 256).trimmed(), QStringLiteral("255"));
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2000, 256) + ", stopped");
  // "Show all" again reads them all.
  form.BitBtn18->click();
  WaitForSearch(form);
  EXPECT_EQ(form.StringGrid1->model()->rowCount(), 2000);
  EXPECT_EQ(form.Label14->text().toStdString(), CountLabelText(2000, 2000));
}

// A window search on a real tree (`make tsan` runs the SearchThread tests).
class SearchThreadRealTreeTest : public MainWindowTest {};

TEST_F(SearchThreadRealTreeTest, TreeChangedDuringAWindowSearchStillShowsEveryStableFileOnce) {
  // Stable files in a few folders; another thread creates and deletes files and folders among
  // them and in a folder of their own while the window searches again and again.
  std::set<std::string> stable;
  std::vector<std::filesystem::path> containers = {root_ / "tree/churn"};
  std::filesystem::create_directories(containers[0]);
  for (int folder = 0; folder < 6; ++folder) {
    const std::string name = "tree/s" + std::to_string(folder);
    containers.push_back(root_ / name);
    for (int file = 0; file < 20; ++file) {
      stable.insert(MakeFile(name + "/f" + std::to_string(file) + ".dat").string());
    }
  }
  std::atomic<bool> churnDone{false};
  std::thread churn([&] {
    for (int step = 0; step < 3000; ++step) {
      const std::filesystem::path where =
          containers[static_cast<std::size_t>(step) % containers.size()];
      const std::filesystem::path made = where / ("c" + std::to_string(step));
      std::error_code ignored;
      if (step % 2 == 0) {
        std::ofstream(made.string()) << "x";
      } else {
        std::filesystem::create_directories(made / "inner", ignored);
      }
      // Each step removes what an earlier step made, so the churn keeps running.
      if (step >= 10) {
        std::filesystem::remove_all(
            containers[static_cast<std::size_t>(step - 10) % containers.size()] /
                ("c" + std::to_string(step - 10)),
            ignored);
      }
    }
    churnDone = true;
  });
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString((root_ / "tree").string()));
  form.Edit1->setText(QStringLiteral("*.dat"));
  int searches = 0;
  for (; searches < 3 || (!churnDone && searches < 500); ++searches) {
    StartSearch(form);
    std::map<std::string, int> counts;
    for (const std::string& path : FoundFiles.Paths()) ++counts[path];
    for (const std::string& path : stable) {
      ASSERT_EQ(counts[path], 1) << "search " << searches << ": " << path;
    }
    ASSERT_EQ(form.StringGrid1->model()->rowCount(), static_cast<int>(FoundFiles.size()));
  }
  churn.join();
}

}  // namespace
}  // namespace quarn
