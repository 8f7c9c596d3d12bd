// Column widths from the widest text, and size columns right-aligned by leading blanks.
#include "results/column_fitting.h"

#include <algorithm>
#include <string>

namespace quarn {
namespace {

// The least width a column's widest text is taken to have, the margin added to it, and the
// margin a padded text stops short of the column's width.
constexpr int kLeastTextWidth = 10;
constexpr int kColumnMargin = 10;
constexpr int kPadMargin = 10;

// How many steps of padding `text` needs: the first step count after which its width is at
// least `target`, the same number that adding one step at a time and measuring after each
// gives. A step is one blank in front (mode 2) or one on each side (mode 1). The count is
// estimated from the width of a blank and then checked by measuring, so a text costs a few
// measurements however many steps it needs.
int StepsNeeded(std::string_view text, int mode, int target, int blankWidth, const TextWidth& width,
                std::string& scratch) {
  const int perStep = mode == kPadCentre ? 2 : 1;
  auto widthAfter = [&](int steps) {
    scratch.assign(static_cast<std::size_t>(steps), ' ');
    scratch.append(text);
    if (mode == kPadCentre) scratch.append(static_cast<std::size_t>(steps), ' ');
    return width(scratch);
  };
  const int start = width(text);
  if (start >= target) return 0;
  // A blank of no width could never reach the target: add none rather than loop for ever.
  if (blankWidth <= 0) return 0;
  int steps = std::max(1, (target - start + perStep * blankWidth - 1) / (perStep * blankWidth));
  while (widthAfter(steps) < target) ++steps;
  while (steps > 1 && widthAfter(steps - 1) >= target) --steps;
  return steps;
}

}  // namespace

ColumnWidest::ColumnWidest(int columnCount)
    : widest_(static_cast<std::size_t>(std::max(columnCount, 0)), kLeastTextWidth) {}

void ColumnWidest::MeasureRow(const StringGrid& grid, int row, const PartialTextWidth& width) {
  const int columns = std::min(grid.ColCount(), static_cast<int>(widest_.size()));
  for (int col = 0; col < columns; ++col) {
    // A text shared with the row above was measured already.
    if (row > grid.FixedRows() && grid.SharesText(col, row, row - 1)) continue;
    const std::uint32_t folder =
        grid.MayHoldFolderCells(col) ? grid.FolderOfCell(col, row) : FolderTable::kNoFolder;
    if (folder == FolderTable::kNoFolder) {
      MeasureText(col, row, grid.Cell(col, row), width);
    } else if (FirstSight(folder)) {
      MeasureText(col, row, grid.CellText(col, row, scratch_), width);
    }
  }
}

bool ColumnWidest::FirstSight(std::uint32_t folder) {
  if (folder >= measuredFolders_.size()) measuredFolders_.resize(folder + std::size_t{1});
  if (measuredFolders_[folder]) return false;
  measuredFolders_[folder] = true;
  return true;
}

void ColumnWidest::MeasureFolder(int col, int row, std::uint32_t folder, std::string_view text,
                                 const PartialTextWidth& width) {
  if (FirstSight(folder)) MeasureText(col, row, text, width);
}

void ColumnWidest::MeasureText(int col, int row, std::string_view text,
                               const PartialTextWidth& width) {
  if (col < 0 || col >= static_cast<int>(widest_.size())) return;
  if (const std::optional<int> measured = width(text)) {
    widest_[static_cast<std::size_t>(col)] =
        std::max(widest_[static_cast<std::size_t>(col)], *measured);
  } else {
    declined_.emplace_back(col, row);
  }
}

int ColumnWidest::WidthSoFar(int col) const {
  return widest_[static_cast<std::size_t>(col)] + kColumnMargin;
}

void ColumnWidest::Fit(StringGrid& grid, const TextWidth& width) const {
  std::vector<int> widest = widest_;
  widest.resize(static_cast<std::size_t>(grid.ColCount()), kLeastTextWidth);
  std::string scratch;
  for (const auto& [col, row] : declined_) {
    widest[static_cast<std::size_t>(col)] =
        std::max(widest[static_cast<std::size_t>(col)], width(grid.CellText(col, row, scratch)));
  }
  for (int col = 0; col < grid.ColCount(); ++col) {
    const int title = width(grid.Cell(col, 0));
    grid.SetColWidth(col, std::max(widest[static_cast<std::size_t>(col)], title) + kColumnMargin);
  }
}

ColumnWidest MeasureColumns(const StringGrid& grid, const TextWidth& width) {
  ColumnWidest widest(grid.ColCount());
  const PartialTextWidth measure = [&width](std::string_view text) {
    return std::optional<int>(width(text));
  };
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    widest.MeasureRow(grid, row, measure);
  }
  return widest;
}

void FitColumnWidths(StringGrid& grid, const TextWidth& width) {
  MeasureColumns(grid, width).Fit(grid, width);
}

void PadColumnCells(StringGrid& grid, int column, int mode, const TextWidth& width) {
  if (column < 0 || column >= grid.ColCount()) return;
  if (mode != kPadCentre && mode != kPadRight) return;
  const int target = grid.ColWidth(column) - kPadMargin;
  const int blankWidth = width(" ");
  std::string scratch;
  std::string previous;
  std::string padded;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    // A text equal to the one above gets the same blanks without being measured again.
    const std::string_view text = grid.Cell(column, row);
    if (row == grid.FixedRows() || text != previous) {
      previous.assign(text);
      const int steps = StepsNeeded(text, mode, target, blankWidth, width, scratch);
      padded.assign(static_cast<std::size_t>(steps), ' ');
      padded.append(text);
      if (mode == kPadCentre) padded.append(static_cast<std::size_t>(steps), ' ');
    }
    grid.SetCell(column, row, padded);
  }
}

void AlignSizeColumns(StringGrid& grid, const TextWidth& width) {
  for (int column = 0; column < kResultColumnCount; ++column) {
    if (IsAlignedColumn(column)) PadColumnCells(grid, column, kPadRight, width);
  }
}

void FitAndAlignColumns(StringGrid& grid, const ColumnWidest& widest, const TextWidth& width) {
  widest.Fit(grid, width);
  AlignSizeColumns(grid, width);
}

void FitAndAlignColumns(StringGrid& grid, const TextWidth& width) {
  FitAndAlignColumns(grid, MeasureColumns(grid, width), width);
}

int CharacterCount(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace quarn
