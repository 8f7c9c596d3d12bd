// The main window's search run: "Start search". The walk runs on a thread of its own while the
// window keeps painting and counts the files found; everything else happens on the window's
// thread in the run's order. Escape stops the walk (the files found so far become the
// result); input made meanwhile is dropped; closing the window ends the program without
// waiting for the walk.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/message_boxes.h"
#include "app/unit1_inputs.h"
#include "app/unit1_internal.h"
#include "results/column_sort.h"
#include "results/result_rows.h"
#include "search/mask_list.h"
#include "shell/sources.h"

namespace quarn {

std::function<std::unique_ptr<FolderSource>()> FolderSourceFactory = MakeFolderSource;

// Everything the walk thread touches: its own sources and inputs, the result, the stop flag
// and the running count. Shared, so that a walk left behind by a closed window stays valid.
struct SearchJob {
  std::unique_ptr<FolderSource> folders;
  std::string baseFolder;
  MaskList masks;
  bool recurse = true;
  WalkStop stop;
  std::atomic<std::size_t> found{0};
  std::atomic<bool> done{false};
  FoundFilesWithFacts result;
  std::exception_ptr error;

  void Run() {
    try {
      result = CollectFilesWithFacts(*folders, baseFolder, masks, recurse, &found, &stop);
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  }
};

namespace {

// How often the run looks whether the walk has ended, and how often the count is shown.
constexpr int kPollMilliseconds = 20;
constexpr int kCountEveryPolls = 10;

// While a search runs: drops every mouse and key input of the program, and stops the walk on
// Escape.
class SearchInputGuard : public QObject {
 public:
  explicit SearchInputGuard(SearchJob& job) : job_(job) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) job_.stop.Stop();
        return true;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::Drop:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  SearchJob& job_;
};

}  // namespace

bool TForm1::SearchRunning() const {
  return runningSearch_ != nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (runningSearch_) {
    // The walk is told to stop but not waited for; the run returns as soon as it sees this.
    runningSearch_->stop.Stop();
    closedDuringSearch_ = true;
  }
  QWidget::closeEvent(event);
}

void TForm1::BitBtn1Click() {
  if (runningSearch_) return;  // one run at a time
  const QString savedCaption = windowTitle();
  setWindowTitle(QStringLiteral("Searching..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto job = std::make_shared<SearchJob>();
  try {
    // The mask list is checked before the table is emptied: a broken mask costs nothing on
    // display.
    job->masks = ParseMaskList(TrimControlChars(Edit1->text()).toStdString());
  } catch (const std::exception& error) {
    setWindowTitle(savedCaption);
    RestoreDefaultCursor();
    ReportUnhandledError(QString::fromStdString(error.what()));
    return;
  }
  ChangeResultRows([this] { ResultGrid.SetRowCount(ResultGrid.FixedRows()); });
  CheckBox2->setChecked(false);
  UpdateFilterControls();
  job->recurse = CheckBox1->isChecked();
  job->baseFolder = TrimControlChars(DirectoryEdit1->Text()).toStdString();
  // Each file's facts are read as the walk reaches it, relative to its open folder, so the
  // fill after the search needs no second look-up by path.
  job->folders = FolderSourceFactory();

  runningSearch_ = job;
  closedDuringSearch_ = false;
  SearchInputGuard guard(*job);
  qApp->installEventFilter(&guard);
  std::thread walk([job] { job->Run(); });
  {
    QEventLoop loop;
    QTimer poll;
    int polls = 0;
    std::size_t shown = 0;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (closedDuringSearch_ || job->done.load(std::memory_order_acquire)) {
        loop.quit();
        return;
      }
      const std::size_t found = job->found.load(std::memory_order_relaxed);
      if (++polls % kCountEveryPolls == 0 && found != shown) {
        shown = found;
        Label14->setText(QString::fromStdString(RunningCountLabelText(found)));
        FitLabelToText(Label14);
      }
    });
    poll.start(kPollMilliseconds);
    loop.exec();
  }
  qApp->removeEventFilter(&guard);
  runningSearch_ = nullptr;
  if (closedDuringSearch_) {
    // The window is gone: nothing is shown. A walk still under way ends on its own,
    // unobserved; the job is shared with it.
    if (job->done.load(std::memory_order_acquire)) {
      walk.join();
    } else {
      walk.detach();
    }
    RestoreDefaultCursor();
    return;
  }
  walk.join();
  if (job->error) {
    // FoundFiles keeps what it held; the window is usable again.
    setWindowTitle(savedCaption);
    RestoreDefaultCursor();
    try {
      std::rethrow_exception(job->error);
    } catch (const std::exception& error) {
      ReportUnhandledError(QString::fromStdString(error.what()));
    } catch (...) {
      ReportUnhandledError(QStringLiteral("Unknown error"));
    }
    return;
  }
  FoundFiles = std::move(job->result.paths);
  FillResultGridFrom(true, &job->result.facts);
  job->result.facts = {};
  setWindowTitle(savedCaption);
  RestoreDefaultCursor();
  ResetSortState();
  // The Folder title is marked ascending although the direction reads descending: the rows
  // stand in walk order, which lists each folder's files together.
  MarkSortedColumn(ResultGrid, SortColumn, 1);
  TitlesChanged();
}

}  // namespace quarn
