// Times the result table of the window on Qt's offscreen platform: a whole "Start search" of a
// tree, then fit + pad, a sort by every sortable column in both directions, "Filter" and
// "Show all"; the same on synthetic rows (the table alone). Reports the memory a row costs.
// Last, a "Modified" sort of 100,000 and SYNTHETIC_ROWS rows of shuffled times against one of
// times in an order McIlroy's adversary made against the sort (its worst case).
// Usage: quarn-grid-bench TREE [SYNTHETIC_ROWS]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/float_spin_edit.h"
#include "app/grid_text_width.h"
#include "app/unit1_internal.h"
#include "common/adversarial_order.h"
#include "results/column_fitting.h"
#include "results/result_rows.h"
#include "shell/heap_memory.h"

namespace quarn {
namespace {

// Resident memory of this process in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* what, double seconds) {
  std::printf("  %-34s %8.3f s\n", what, seconds);
}

// Runs the event loop until the search or refill of `form` has ended.
void WaitForRun(const TForm1& form) {
  while (form.SearchRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Everything that happens to a filled table: fit + pad, sorts, "Filter", "Show all" (these run
// beside the window: timed to their end).
void TimeTable(TForm1& form) {
  const GridTextWidth width(form.StringGrid1->font());
  Report("fit + pad", Seconds([&] { FitAndAlignColumns(form.ResultGrid, std::cref(width)); }));
  const char* names[] = {"", "File", "Folder", "Size, b", "", "Modified", "Extention", "Attr."};
  for (int col : {1, 2, 3, 5, 6, 7}) {
    for (int click = 0; click < 2; ++click) {
      const std::string label = std::string("sort ") + names[col] + (click ? " (2nd)" : " (1st)");
      Report(label.c_str(), Seconds([&] { form.StringGrid1HeaderClick(true, col); }));
    }
  }
  form.CheckBox2->setChecked(true);
  WaitForRun(form);
  form.CheckBox6->setChecked(true);
  form.ComboBox1->setCurrentIndex(0);
  form.ComboBox2->setCurrentIndex(1);
  form.FloatSpinEdit1->setValue(1);
  Report("Filter (>= 1 Mb)", Seconds([&] {
           form.BitBtn17->click();
           WaitForRun(form);
         }));
  std::printf("  %-34s %8d\n", "rows after Filter", form.ResultGrid.RowCount() - 1);
  Report("Show all", Seconds([&] {
           form.BitBtn18->click();
           WaitForRun(form);
         }));
  form.CheckBox2->setChecked(false);
  WaitForRun(form);
}

// Distinct modification times, newest for rank 0: the rank of a row is its place in a
// descending sort by "Modified".
FileFacts FactsOfRank(int rank) {
  const std::int64_t seconds = 400000000 - static_cast<std::int64_t>(rank);
  FileFacts f;
  f.found = true;
  f.size = 1;
  f.timeOk = true;
  f.modified = {static_cast<std::int32_t>(2000 + seconds / (86400 * 28 * 12)),
                static_cast<std::int8_t>(1 + seconds / (86400 * 28) % 12),
                static_cast<std::int8_t>(1 + seconds / 86400 % 28),
                static_cast<std::int8_t>(seconds / 3600 % 24),
                static_cast<std::int8_t>(seconds / 60 % 60),
                static_cast<std::int8_t>(seconds % 60)};
  return f;
}

// The first click on the "Modified" title (a descending sort) over rows whose times have the
// given ranks: shuffled ones, and those McIlroy's adversary picks against the sort.
void TimeModifiedSorts(TForm1& form, std::size_t rows) {
  std::vector<int> shuffled(rows);
  for (std::size_t i = 0; i < rows; ++i) shuffled[i] = static_cast<int>(i);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  const std::vector<int> crafted = AdversarialOrder(rows, QuickSortComparisonBudget(rows));
  const std::pair<const char*, const std::vector<int>*> kOrders[] = {
      {"sort Modified, shuffled", &shuffled}, {"sort Modified, adversarial", &crafted}};
  for (const auto& [label, ranks] : kOrders) {
    std::vector<FileFacts> facts;
    for (const int rank : *ranks) facts.push_back(FactsOfRank(rank));
    FillResultGridFrom(true, std::move(facts));
    Form1->Sort.column = kColFolder;  // the next click on another title sorts descending
    Report(label, Seconds([&] { form.StringGrid1HeaderClick(true, kColModified); }));
  }
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE [SYNTHETIC_ROWS]\n", argv[0]);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  KeepLargeBlocksOutOfTheHeap();  // as the program does at start
  QApplication application(argc, argv);
  std::setlocale(LC_ALL, "");
  ProgramSeparators = ReadLocaleSeparators();
  const int syntheticRows = argc > 2 ? std::atoi(argv[2]) : 1000000;

  TForm1 form;
  form.show();
  QApplication::processEvents();

  std::printf("Tree %s\n", argv[1]);
  const long before = ResidentKiB();
  form.DirectoryEdit1->SetText(QString::fromLocal8Bit(argv[1]));
  form.Edit1->clear();
  // "Start search" returns at once; the run ends by a queued call, with the table shown.
  const auto search = [&] {
    form.BitBtn1->click();
    WaitForRun(form);
  };
  Report("Start search (walk to table)", Seconds(search));
  QApplication::processEvents();
  const long after = ResidentKiB();
  const double rows = static_cast<double>(FoundFiles.size());
  std::printf("  %-34s %8.0f\n", "rows", rows);
  std::printf("  %-34s %8.1f bytes a row (resident, window)\n", "memory of the result",
              (after - before) * 1024.0 / rows);
  std::printf("  %-34s %8.1f bytes a row\n", "  FoundFiles", FoundFiles.MemoryBytes() / rows);
  std::printf("  %-34s %8.1f bytes a row\n", "  grid", form.ResultGrid.MemoryBytes() / rows);
  TimeTable(form);
  // Two more searches of the same tree: what stays resident after three in a row.
  Report("Start search, 2nd", Seconds(search));
  Report("Start search, 3rd", Seconds(search));
  QApplication::processEvents();
  std::printf("  %-34s %8.1f bytes a row (resident, window)\n", "memory after three searches",
              (ResidentKiB() - before) * 1024.0 / rows);

  std::printf("Synthetic rows: %d (10 files a folder)\n", syntheticRows);
  FoundFiles.clear();
  std::vector<FileFacts> facts;
  for (std::int64_t i = 0; i < syntheticRows; ++i) {
    const std::string folder = "/home/user/projects/data/set" + std::to_string(i / 10) + "/";
    FoundFiles.Add(folder, "file_" + std::to_string(i * 7919 % syntheticRows) + ".dat");
    FileFacts f;
    f.found = true;
    f.size = i * 2654435761 % 100000000;
    f.timeOk = true;
    f.modified = {static_cast<std::int32_t>(2000 + i % 25), static_cast<std::int8_t>(1 + i % 12),
                  static_cast<std::int8_t>(1 + i % 28),     static_cast<std::int8_t>(i % 24),
                  static_cast<std::int8_t>(i % 60),         static_cast<std::int8_t>(i / 60 % 60)};
    facts.push_back(f);
  }
  // The facts are read again below: the fill takes a copy, made before the clock starts.
  std::vector<FileFacts> fillFacts = facts;
  Report("fill + fit + pad", Seconds([&] { FillResultGridFrom(true, std::move(fillFacts)); }));
  std::printf("  %-34s %8.1f bytes a row\n", "  FoundFiles",
              FoundFiles.MemoryBytes() / 1.0 / syntheticRows);
  std::printf("  %-34s %8.1f bytes a row\n", "  grid",
              form.ResultGrid.MemoryBytes() / 1.0 / syntheticRows);
  form.ChangeResultRows([&] {
    FillRows(
        form.ResultGrid, FoundFiles, [&](std::size_t i) { return facts[i]; },
        ProgramSeparators.View(), nullptr);
  });
  TimeTable(form);

  for (const std::size_t rows : {std::size_t{100000}, static_cast<std::size_t>(syntheticRows)}) {
    std::printf("Synthetic rows: %zu, distinct times\n", rows);
    FoundFiles.clear();
    for (std::size_t i = 0; i < rows; ++i) {
      FoundFiles.Add("/home/user/set" + std::to_string(i / 10) + "/", "f" + std::to_string(i));
    }
    TimeModifiedSorts(form, rows);
  }
  return 0;
}

}  // namespace
}  // namespace quarn

int main(int argc, char** argv) {
  return quarn::Run(argc, argv);
}
