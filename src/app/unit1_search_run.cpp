// The main window's search run: "Start search". "Start search" starts the walk on threads of
// its own and returns; the window keeps painting and shows the count and the rows found so far
// a few times a second; the walk's thread ends the run by a queued call to the window (dropped
// if the window is gone), and everything else happens on the window's thread in the run's
// order. Escape stops the walk (the files found so far become the result); input to the main
// window made meanwhile is dropped but in the table (the About and licence windows stay
// usable); closing the window asks the walk to stop and waits for it a little.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/grid_text_width.h"
#include "app/message_boxes.h"
#include "app/unit1_inputs.h"
#include "app/unit1_internal.h"
#include "results/column_sort.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "results/search_outcome.h"
#include "search/mask_list.h"
#include "shell/cpu_count.h"
#include "shell/heap_memory.h"
#include "shell/sources.h"

namespace quarn {

std::function<std::unique_ptr<FolderSource>()> FolderSourceFactory = MakeFolderSource;

std::function<void()> EndProgramWhileWalking = [] {
  std::fflush(nullptr);
  std::_Exit(0);
};

// Everything the walk thread touches: its own sources and inputs, the stop, the running count,
// and what it found. Shared, so that a walk left behind by a closed window stays valid. The
// rows' texts are made on the walk's thread as the files come and handed to the window in
// batches (`pending`), which it adds to the table a few times a second.
struct SearchJob {
  std::unique_ptr<FolderSource> folders;
  std::string baseFolder;
  MaskList masks;
  bool recurse = true;
  int workers = 1;
  std::stop_source stop;
  std::atomic<std::size_t> found{0};
  std::atomic<bool> done{false};
  LocaleSeparators separators;  // the rows' texts are made with these
  std::exception_ptr error;
  // What was found, guarded by `foundMutex`: the paths, the rows not yet taken by the window,
  // what the walk missed.
  std::mutex foundMutex;
  PathList paths;
  RowBatch pending;
  SearchOutcome outcome;
  // The window that hears of the end; cleared (under the mutex) when it leaves the run.
  std::mutex windowMutex;
  TForm1* window = nullptr;

  void Run() {
    try {
      const Separators texts = separators.View();
      int rowNumber = 0;
      const WalkRequest request{.baseFolder = baseFolder,
                                .masks = masks,
                                .recurse = recurse,
                                .workers = workers,
                                .readFacts = true,
                                .stop = stop.get_token(),
                                .onError =
                                    [this](const WalkError& missed) {
                                      std::lock_guard lock(foundMutex);
                                      outcome.Add(missed);
                                    },
                                .onSkippedRoute =
                                    [this](std::string_view) {
                                      std::lock_guard lock(foundMutex);
                                      outcome.AddSkippedRoute();
                                    }};
      SearchFolder(*folders, request, [&](const FoundFile& file, const FileFacts& facts) {
        const std::string_view folder = FolderOf(file);
        const auto cells = MakeRowCells(++rowNumber, folder, file.name,
                                        MakeRowFacts(file.name, facts, texts), texts);
        std::lock_guard lock(foundMutex);
        paths.Add(folder, file.name);
        pending.Add(cells);
        found.store(static_cast<std::size_t>(rowNumber), std::memory_order_relaxed);
      });
      std::lock_guard lock(foundMutex);
      if (stop.stop_requested()) outcome.SetStopped();
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  }
};

int SearchWorkers() {
  return ScaleWorkers(ProcessCpuCount(), std::getenv("QUARN_WALKERS_PER_CPU"));
}

namespace {

// How often the count is shown while the walk runs.
constexpr int kCountMilliseconds = 150;
// How long closing the window waits for a walk asked to stop.
constexpr auto kCloseWait = std::chrono::milliseconds(500);

// While a search runs: drops every mouse and key input to the main window, and stops the walk
// on Escape. Other windows (About, licence) take input as ever.
class SearchInputGuard : public QObject {
 public:
  SearchInputGuard(QWidget* window, QWidget* table, SearchJob& job)
      : window_(window), table_(table), job_(job) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsInput(event->type()) || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window_) {
      return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      job_.stop.request_stop();
      return true;
    }
    // The rows found so far can be scrolled, selected and acted on.
    return !IsInTable(static_cast<QWidget*>(watched));
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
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
        return false;
    }
  }

  bool IsInTable(const QWidget* widget) const {
    for (; widget && widget != window_; widget = widget->parentWidget()) {
      if (widget == table_) return true;
    }
    return false;
  }

  QWidget* window_;
  QWidget* table_;
  SearchJob& job_;
};

}  // namespace

// A run under way: the job, its thread, the input guard, the timer that shows the count and
// the rows found so far, and the widest texts of the rows shown.
struct SearchRun {
  std::shared_ptr<SearchJob> job;
  std::thread walk;
  std::unique_ptr<SearchInputGuard> guard;
  QTimer countTimer;
  QString savedCaption;
  RowBatch taken;  // the batch last taken from the job, kept for its room
  ColumnWidest widest{kResultColumnCount};
  PartialTextWidth width;  // the texts it declines are measured at the end

  // Adds the rows the walk made since the last call to the table.
  void ShowNewRows() {
    {
      std::lock_guard lock(job->foundMutex);
      std::swap(taken, job->pending);
    }
    AppendSearchRows(taken, widest, width);
    taken.clear();
  }
};

bool TForm1::SearchRunning() const {
  return searchRun_ != nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (searchRun_) {
    SearchJob& job = *searchRun_->job;
    job.stop.request_stop();
    const auto deadline = std::chrono::steady_clock::now() + kCloseWait;
    while (!job.done.load(std::memory_order_acquire) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A walk stuck in a system call: static destructors must not run under it.
    if (!job.done.load(std::memory_order_acquire)) EndProgramWhileWalking();
    AbandonSearch();
  }
  QWidget::closeEvent(event);
}

void TForm1::AbandonSearch() {
  if (!searchRun_) return;
  const std::shared_ptr<SearchRun> run = std::move(searchRun_);
  run->job->stop.request_stop();
  {
    std::lock_guard lock(run->job->windowMutex);
    run->job->window = nullptr;
  }
  qApp->removeEventFilter(run->guard.get());
  // A walk still under way ends on its own, unobserved; the job is shared with it.
  if (run->job->done.load(std::memory_order_acquire)) {
    if (run->walk.joinable()) run->walk.join();
  } else {
    run->walk.detach();
  }
  RestoreDefaultCursor();
}

void TForm1::BitBtn1Click() {
  if (searchRun_) return;  // one run at a time
  const QString savedCaption = windowTitle();
  setWindowTitle(QStringLiteral("Searching..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ChangeResultRows([this] { ResultGrid.SetRowCount(ResultGrid.FixedRows()); });
  {
    // The filter goes off without its change handler: that would refill the table from the
    // previous result, which would then stand under "Searching..." for the whole walk.
    const QSignalBlocker quiet(CheckBox2);
    CheckBox2->setChecked(false);
  }
  UpdateFilterControls();
  auto job = std::make_shared<SearchJob>();
  try {
    job->masks = ParseMaskList(TrimControlChars(Edit1->text()).toStdString());
  } catch (const std::exception& error) {
    // FoundFiles keeps the previous result; the table stays empty.
    setWindowTitle(savedCaption);
    RestoreDefaultCursor();
    ReportUnhandledError(QString::fromStdString(error.what()));
    return;
  }
  job->recurse = CheckBox1->isChecked();
  job->baseFolder = TrimControlChars(DirectoryEdit1->Text()).toStdString();
  job->outcome = SearchOutcome(job->baseFolder);
  // Each file's facts are read as the walk reaches it, relative to its open folder, so the
  // fill after the search needs no second look-up by path.
  job->folders = FolderSourceFactory();
  job->workers = SearchWorkers();
  job->separators = ProgramSeparators;
  job->window = this;

  auto run = std::make_shared<SearchRun>();
  run->job = job;
  run->savedCaption = savedCaption;
  // The texts that the width table cannot sum are measured at the end.
  run->width = GridTextWidth(StringGrid1->font()).TableWidth();
  run->guard = std::make_unique<SearchInputGuard>(this, StringGrid1, *job);
  qApp->installEventFilter(run->guard.get());
  connect(&run->countTimer, &QTimer::timeout, this,
          [this, run = run.get(), shown = std::size_t{0}]() mutable {
            run->ShowNewRows();
            const std::size_t found = run->job->found.load(std::memory_order_relaxed);
            if (found == shown) return;
            shown = found;
            Label14->setText(QString::fromStdString(RunningCountLabelText(found)));
            FitLabelToText(Label14);
          });
  // Until the first file is counted the label reads 0, not the previous result's count.
  Label14->setText(QString::fromStdString(RunningCountLabelText(0)));
  Label14->setToolTip(QString());
  FitLabelToText(Label14);
  run->countTimer.start(kCountMilliseconds);
  searchRun_ = run;
  const auto walkAndTell = [job] {
    job->Run();
    std::lock_guard lock(job->windowMutex);
    // The call carries nothing made on this thread: the window takes the result through
    // `done` and the join, not through Qt's event queue, whose locking ThreadSanitizer cannot
    // see in a Qt built without it.
    if (job->window) QMetaObject::invokeMethod(job->window, "FinishSearch", Qt::QueuedConnection);
  };
  try {
    run->walk = std::thread(walkAndTell);
  } catch (const std::system_error&) {
    // No thread can be made: the search runs here, and the window waits for it.
    walkAndTell();
  }
}

void TForm1::FinishSearch() {
  // A call left from an abandoned run finds no run, or one whose walk is still going; a run
  // finished by such a call drops its own call the same way.
  if (!searchRun_ || !searchRun_->job->done.load(std::memory_order_acquire)) return;
  const std::shared_ptr<SearchRun> run = std::move(searchRun_);
  qApp->removeEventFilter(run->guard.get());
  run->countTimer.stop();
  if (run->walk.joinable()) run->walk.join();
  SearchJob* const job = run->job.get();
  const QString savedCaption = run->savedCaption;
  if (job->error) {
    // The table was emptied for the search: FoundFiles goes too, so that the two agree and
    // the label counts what is shown.
    FoundFiles.clear();
    FoundFilesOutcome = SearchOutcome();
    FillResultGrid(true);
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
  run->ShowNewRows();
  FoundFiles = std::move(job->paths);
  FoundFilesOutcome = std::move(job->outcome);
  ShowSearchRows(run->widest);
  // The previous result's blocks and the walk threads' arenas are free now: without this the
  // process keeps them resident and grows with every search.
  ReturnFreeHeapMemory();
  setWindowTitle(savedCaption);
  RestoreDefaultCursor();
  Sort = SortState{};
  MarkSortedColumn(ResultGrid, Sort);
  TitlesChanged();
}

}  // namespace quarn
