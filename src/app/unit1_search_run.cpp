// The main window's search run: "Start search", and the refills of "Filter", "Show all" and
// "Use filter". A run starts its work on a thread of its own and returns; the window keeps
// painting (a search shows the count and the rows found so far a few times a second), and the
// controls that must wait for the end are disabled. The run's thread ends it by a queued call
// to the window (dropped if the window is gone), and everything else happens on the window's
// thread in the run's order. Escape stops the run (what was found or read so far becomes the
// result), also when its thread waits in a system call; closing the window hides it at once,
// stops the run, and ends the program when the run has stopped.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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
#include "shell/typed_folder.h"

namespace quarn {

std::function<std::unique_ptr<FolderSource>()> FolderSourceFactory = MakeFolderSource;
std::function<std::unique_ptr<FileFactsSource>()> FileFactsSourceFactory = MakeFileFactsSource;

std::function<void()> EndProgramWhileWalking = [] {
  std::fflush(nullptr);
  std::_Exit(0);
};

// Everything the run's thread touches: its own sources and inputs, the stop, the running
// count, and what it found or made. Shared, so that a walk left behind by a closed window
// stays valid. A search's rows' texts are made on the walk's thread as the files come and
// handed to the window in batches (`pending`), which it adds to the table a few times a
// second; a refill ("Filter", "Show all") makes its rows whole, for the window to swap in.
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
  bool outOfMemory = false;  // the work ran out of memory: what it found or made is kept
  // What was found, guarded by `foundMutex`: the paths, the rows not yet taken by the window,
  // what the walk missed.
  std::mutex foundMutex;
  PathList paths;
  RowBatch pending;
  ColumnWidest widest{kResultColumnCount};  // of the rows made, measured with `width`
  SearchOutcome outcome;
  PartialTextWidth width;  // the texts it declines are measured at the end
  // A refill's FoundFiles (lent by the window for the run), its facts source, filter, rows,
  // and whether it stopped before it read every file's facts.
  std::shared_ptr<PathList> refilled;
  std::unique_ptr<FileFactsSource> factsSource;
  RowFilter filter;
  std::unique_ptr<ResultRowsBuilder> rows;
  bool refillStopped = false;
  // The window that hears of the end; cleared (under the mutex) when it leaves the run.
  std::mutex windowMutex;
  TForm1* window = nullptr;

  // Runs the job's work (Walk or Refill), keeping an error it throws for the window.
  void Run() {
    try {
      refilled ? Refill() : Walk();
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  }

  void Walk() {
    const Separators texts = separators.View();
    int rowNumber = 0;
    const WalkRequest request{.baseFolder = baseFolder,
                              .masks = masks,
                              .recurse = recurse,
                              .workers = workers,
                              .mostWorkers = MostGrownWalkers(baseFolder, workers),
                              .cpuTime = ProcessRunTime,
                              .readFacts = true,
                              .factsBehindListing = OnRemoteStorage(baseFolder),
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
    // The folders the batches carried so far: each batch carries the folders added since.
    std::size_t foldersCarried = 0;
    SearchFolder(*folders, request, [&](const FoundFile& file, const FileFacts& facts) {
      const std::string_view folder = FolderOf(file);
      // The folder's text stays out of the cells: the rows refer to the found files' folders.
      const auto cells =
          MakeRowCells(++rowNumber, {}, file.name, MakeRowFacts(file.name, facts, texts), texts);
      std::lock_guard lock(foundMutex);
      paths.Add(folder, file.name);
      pending.AddFolders(paths.Folders(), foldersCarried);
      foldersCarried = paths.Folders().size();
      pending.Add(cells, paths.FolderIndex(paths.size() - 1), folder, rowNumber, widest, width);
      found.store(static_cast<std::size_t>(rowNumber), std::memory_order_relaxed);
    });
    std::lock_guard lock(foundMutex);
    if (stop.stop_requested()) outcome.SetStopped();
  }

  // Reads every found file's facts afresh and makes the rows of those the filter lets through.
  void Refill() {
    const std::vector<FileFacts> facts =
        ReadAllFacts(*refilled, *factsSource, workers, stop.get_token());
    refillStopped = facts.size() < refilled->size();
    rows->Reserve(facts.size());
    rows->ShareFolders(refilled->SharedFolders());
    for (std::size_t i = 0; i < facts.size(); ++i) {
      rows->Add(refilled->FolderIndex(i), refilled->Name(i), facts[i]);
    }
    if (filter) rows->ShrinkToFit();
  }
};

int SearchWorkers() {
  return FitWalkersToAddressSpace(
      ScaleWorkers(ProcessCpuCount(), std::getenv("QUARN_WALKERS_PER_CPU")));
}

namespace {

// How often the count and the rows found so far are shown while the walk runs.
constexpr int kCountMilliseconds = 150;
// How long Escape and closing the window wait for a walk asked to stop: a walk that does not
// stop by then waits in a system call (a folder that never answers) and is left behind.
constexpr int kStopWaitMilliseconds = 300;
constexpr int kCloseWaitMilliseconds = 500;

// Shows an error a run's work threw in the standard error box.
void ReportRunError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    ReportUnhandledError(QString::fromStdString(thrown.what()));
  } catch (...) {
    ReportUnhandledError(QStringLiteral("Unknown error"));
  }
}

}  // namespace

// A run under way: the job, its thread, the timer that shows the count and the rows found so
// far, the widest texts of the rows shown, and the controls it disabled.
struct SearchRun {
  std::shared_ptr<SearchJob> job;
  std::thread walk;
  QTimer countTimer;
  QString savedCaption;
  RowBatch taken;  // the batch last taken from the job, kept for its room
  std::array<int, kResultColumnCount> widthsSoFar{};  // of the rows taken
  ColumnWidest widest{kResultColumnCount};            // of all rows, taken at the end
  std::unique_ptr<QShortcut> escape;
  // The controls disabled for the run, each with its enabled state before, and the focus.
  std::vector<std::pair<QPointer<QWidget>, bool>> disabled;
  QPointer<QWidget> focus;
  bool closing = false;  // the window was closed during the run: it goes once the walk stops

  // Adds the rows the walk made since the last call to the table.
  void ShowNewRows() {
    {
      std::lock_guard lock(job->foundMutex);
      std::swap(taken, job->pending);
      for (int col = 0; col < kResultColumnCount; ++col) {
        widthsSoFar[static_cast<std::size_t>(col)] = job->widest.WidthSoFar(col);
      }
    }
    AppendSearchRows(taken, widthsSoFar);
    taken.clear();
  }

  // Takes what the walk found (its paths, its last rows, what it missed) as the result; a walk
  // still under way adds nothing more that the window sees.
  void TakeResult() {
    {
      std::lock_guard lock(job->foundMutex);
      std::swap(taken, job->pending);
      FoundFiles = std::move(job->paths);
      FoundFilesOutcome = std::move(job->outcome);
      job->paths = PathList();
      widest = std::move(job->widest);
      job->widest = ColumnWidest(kResultColumnCount);
    }
    AppendSearchRows(taken, widthsSoFar);
    taken = RowBatch();
  }

  // Disables the main window's controls but those that act on the rows found so far (the
  // table, "Open file", "Select in Explorer"), "Close", "About..." and the web page button.
  void DisableInputs(TForm1& form) {
    const std::set<const QWidget*> kept = {form.StringGrid1, form.Button1, form.Button3,
                                           form.Button5,     form.Button6, form.BitBtn15};
    focus = form.focusWidget();
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (kept.contains(control) || qobject_cast<QLabel*>(control)) continue;
      disabled.emplace_back(control, control->isEnabledTo(&form));
      control->setEnabled(false);
    }
  }

  // Gives the controls their enabled states back, and the focus.
  void RestoreInputs() {
    for (const auto& [control, enabled] : disabled) {
      if (control) control->setEnabled(enabled);
    }
    disabled.clear();
    if (focus && focus->isEnabled()) focus->setFocus();
  }
};

bool TForm1::SearchRunning() const {
  return searchRun_ != nullptr;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (!searchRun_) {
    QWidget::closeEvent(event);
    return;
  }
  // The window goes at once; it closes for good when the walk has stopped (FinishSearch), or
  // ends the program when the walk does not stop in time.
  event->ignore();
  searchRun_->closing = true;
  searchRun_->job->stop.request_stop();
  hide();
  QTimer::singleShot(kCloseWaitMilliseconds, this,
                     [this, run = std::weak_ptr<SearchRun>(searchRun_)] {
                       if (run.expired() || run.lock() != searchRun_) return;
                       // A walk stuck in a system call: static destructors must not run under
                       // it.
                       EndProgramWhileWalking();
                       CloseNow();
                     });
}

void TForm1::StopSearch() {
  if (!searchRun_) return;
  searchRun_->job->stop.request_stop();
  // The walk normally stops at once and ends the run; one that waits in a system call is left
  // behind, and what it found so far is shown.
  QTimer::singleShot(kStopWaitMilliseconds, this, [this, run = std::weak_ptr(searchRun_)] {
    if (!run.expired() && run.lock() == searchRun_ && !searchRun_->closing) EndSearch(false);
  });
}

void TForm1::CloseNow() {
  AbandonSearch();
  close();
  // A hidden window's close does not end the program as the last window's close does.
  QCoreApplication::quit();
}

void TForm1::AbandonSearch() {
  if (!searchRun_) return;
  const std::shared_ptr<SearchRun> run = std::move(searchRun_);
  LeaveWalk(*run);
  RestoreDefaultCursor();
}

void TForm1::LeaveWalk(SearchRun& run) {
  run.countTimer.stop();
  run.escape.reset();
  run.job->stop.request_stop();
  {
    std::lock_guard lock(run.job->windowMutex);
    run.job->window = nullptr;
  }
  // A walk still under way ends on its own, unobserved; the job is shared with it.
  if (run.job->done.load(std::memory_order_acquire)) {
    if (run.walk.joinable()) run.walk.join();
  } else if (run.walk.joinable()) {
    run.walk.detach();
  }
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
  job->baseFolder = TypedBaseFolder(TrimControlChars(DirectoryEdit1->Text()).toStdString());
  job->outcome = SearchOutcome(job->baseFolder);
  // Each file's facts are read as the walk reaches it, relative to its open folder, so the
  // fill after the search needs no second look-up by path.
  job->folders = FolderSourceFactory();
  job->workers = SearchWorkers();
  job->separators = ProgramSeparators;
  // The texts that the width table cannot sum are measured on this thread at the end.
  job->width = GridTextWidth(StringGrid1->font()).TableWidth();
  job->window = this;
  StartRun(job, savedCaption);
  // Until the first file is counted the label reads 0, not the previous result's count.
  Label14->setText(QString::fromStdString(RunningCountLabelText(0)));
  Label14->setToolTip(QString());
  FitLabelToText(Label14);
  SearchRun* const run = searchRun_.get();
  connect(&run->countTimer, &QTimer::timeout, this, [this, run, shown = std::size_t{0}]() mutable {
    run->ShowNewRows();
    const std::size_t found = run->job->found.load(std::memory_order_relaxed);
    if (found == shown) return;
    shown = found;
    Label14->setText(QString::fromStdString(RunningCountLabelText(found)));
    FitLabelToText(Label14);
  });
  run->countTimer.start(kCountMilliseconds);
}

void TForm1::RefillResultGrid(bool showAll) {
  if (searchRun_) return;  // one run at a time
  auto job = std::make_shared<SearchJob>();
  // The filter's conditions are read here (a value that is not a number is reported here).
  job->filter = FillFilter(showAll);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // FoundFiles is lent to the run: a run left behind keeps reading its own copy.
  job->refilled = std::make_shared<PathList>(std::move(FoundFiles));
  FoundFiles = PathList();
  job->factsSource = FileFactsSourceFactory();
  job->workers = SearchWorkers();
  job->separators = ProgramSeparators;
  job->rows = std::make_unique<ResultRowsBuilder>(job->separators.View(), job->filter,
                                                  GridTextWidth(StringGrid1->font()).TableWidth());
  job->window = this;
  StartRun(job, windowTitle());
}

void TForm1::StartRun(const std::shared_ptr<SearchJob>& job, const QString& savedCaption) {
  auto run = std::make_shared<SearchRun>();
  run->job = job;
  run->savedCaption = savedCaption;
  run->DisableInputs(*this);
  run->escape = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), this);
  connect(run->escape.get(), &QShortcut::activated, this, &TForm1::StopSearch);
  searchRun_ = run;
  const auto runAndTell = [job] {
    job->Run();
    std::lock_guard lock(job->windowMutex);
    // The call carries nothing made on this thread: the window takes the result through
    // `done` and the join, not through Qt's event queue, whose locking ThreadSanitizer cannot
    // see in a Qt built without it.
    if (job->window) QMetaObject::invokeMethod(job->window, "FinishSearch", Qt::QueuedConnection);
  };
  try {
    run->walk = std::thread(runAndTell);
  } catch (const std::system_error&) {
    // No thread can be made: the run's work is done here, and the window waits for it.
    runAndTell();
  }
}

void TForm1::FinishSearch() {
  // A call left from an abandoned run finds no run, or one whose walk is still going; a run
  // finished by such a call drops its own call the same way.
  if (!searchRun_ || !searchRun_->job->done.load(std::memory_order_acquire)) return;
  if (searchRun_->closing) {
    // The window was closed during the walk, which has stopped now.
    CloseNow();
    return;
  }
  EndSearch(true);
}

void TForm1::EndSearch(bool walkEnded) {
  const std::shared_ptr<SearchRun> run = std::move(searchRun_);
  LeaveWalk(*run);
  run->RestoreInputs();
  SearchJob* const job = run->job.get();
  if (job->refilled) {
    EndRefill(*job, walkEnded);
    return;
  }
  const QString savedCaption = run->savedCaption;
  if (walkEnded && job->error) {
    // The table was emptied for the search: FoundFiles goes too, so that the two agree and
    // the label counts what is shown.
    FoundFiles.clear();
    FoundFilesOutcome = SearchOutcome();
    FillResultGrid(true);
    setWindowTitle(savedCaption);
    RestoreDefaultCursor();
    ReportRunError(job->error);
    return;
  }
  run->TakeResult();
  // The table's folders are a copy of the found files', made batch by batch: one is enough.
  ResultGrid.ShareFolders(FoundFiles.SharedFolders());
  if (!walkEnded) FoundFilesOutcome.SetStopped();
  ShowSearchRows(run->widest);
  // The previous result's blocks and the walk threads' arenas are free now: without this the
  // process keeps them resident and grows with every search.
  ReturnFreeHeapMemory();
  setWindowTitle(savedCaption);
  RestoreDefaultCursor();
  Sort = SortState{};
  MarkSortedColumn(ResultGrid, Sort);
  TitlesChanged();
  if (job->outOfMemory) {
    Messages().ShowMessage(QStringLiteral(
        "Out of memory: the search was cut short. The table shows the files found before."));
  }
}

void TForm1::EndRefill(SearchJob& job, bool ended) {
  RestoreDefaultCursor();
  if (!ended) {
    // The thread reading the facts waits in a system call and keeps its copy of the list;
    // the table stays as it was.
    FoundFiles = *job.refilled;
    ShowRowCount(true);
    return;
  }
  FoundFiles = std::move(*job.refilled);
  if (job.error) {
    ReportRunError(job.error);
    return;
  }
  ShowRefilledRows(*job.rows, job.refillStopped);
  if (job.outOfMemory) {
    Messages().ShowMessage(
        QStringLiteral("Out of memory: the table was cut short. It shows the files read before."));
  }
}

}  // namespace quarn
