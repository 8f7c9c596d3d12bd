// A grid of UTF-8 text cells, the model behind the result table.
//
// A cell is a 64-bit reference: 2 bits of kind, 38 bits of offset, 24 bits of length.
// - pooled texts sit in 1 MiB blocks that never move;
// - a folder cell's offset is its index in the folder table (its length is 0);
// - long texts (over kMaxPooledLength) own a string each;
// - small decimal numbers (row numbers, sizes below 1000) point into one shared string that
//   holds "0", "1", "2", ... one after the other, so renumbering stores nothing new.
// A text equal to the last one written in its column, or found in the column's small cache,
// is not stored again.
#include "results/string_grid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "search/whole_number.h"

namespace quarn {
namespace {

// Width of a column until the window sets its own.
constexpr int kDefaultColWidth = 64;

constexpr int kLengthBits = 24;
constexpr int kOffsetBits = 38;
constexpr std::uint64_t kLengthMask = (std::uint64_t{1} << kLengthBits) - 1;
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
enum Kind : std::uint64_t { kPooled = 0, kLong = 1, kNumber = 2, kFolder = 3 };

constexpr int kBlockBits = 20;
constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
constexpr std::size_t kMaxPooledLength = 4096;
// Texts up to this length are looked up in their column's cache before they are stored.
constexpr std::size_t kMaxCachedLength = 40;
constexpr std::size_t kCacheSlots = 4096;
// Numbers above this (and above the row count) are stored as ordinary texts.
constexpr std::int64_t kSmallNumberLimit = 999;

std::uint64_t MakeRef(Kind kind, std::uint64_t offset, std::size_t length) {
  return (static_cast<std::uint64_t>(kind) << (kOffsetBits + kLengthBits)) |
         ((offset & kOffsetMask) << kLengthBits) | (length & kLengthMask);
}
Kind KindOf(std::uint64_t ref) {
  return static_cast<Kind>(ref >> (kOffsetBits + kLengthBits));
}
std::uint64_t OffsetOf(std::uint64_t ref) {
  return (ref >> kLengthBits) & kOffsetMask;
}
std::size_t LengthOf(std::uint64_t ref) {
  return static_cast<std::size_t>(ref & kLengthMask);
}

// The value of `text` when it is a decimal number without sign or leading zeros; -1 otherwise.
std::int64_t PlainNumber(std::string_view text) {
  if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return -1;
  return ParseWholeNumber<std::int64_t>(text).value_or(-1);
}

// Where `value` starts in the string "0123456789101112...".
std::uint64_t NumberOffset(std::int64_t value) {
  std::uint64_t offset = 0;
  std::int64_t first = 0;
  std::int64_t count = 10;
  std::uint64_t digits = 1;
  while (value >= first + count) {
    offset += static_cast<std::uint64_t>(count) * digits;
    first += count;
    count = first * 9;  // 10..99 after 0..9: 90 numbers, then 900 ...
    ++digits;
  }
  return offset + static_cast<std::uint64_t>(value - first) * digits;
}

}  // namespace

struct StringGrid::TextStore {
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t blockUsed = kBlockSize;  // the first text opens a block
  std::vector<std::string> longTexts;
  std::string numbers;  // "0", "1", ... concatenated
  std::int64_t numbersUpTo = -1;
  std::vector<std::array<CellRef, kCacheSlots>> caches;  // one per column
  std::vector<CellRef> lastWritten;                      // one per column
  std::shared_ptr<FolderTable> folders = std::make_shared<FolderTable>();
  std::vector<bool> folderColumns;  // a cell of the column was made a folder cell

  explicit TextStore(int columns)
      : caches(static_cast<std::size_t>(columns)),
        lastWritten(static_cast<std::size_t>(columns)),
        folderColumns(static_cast<std::size_t>(columns), false) {
    for (auto& cache : caches) cache.fill(0);
  }

  std::string_view View(CellRef ref) const {
    const std::size_t length = LengthOf(ref);
    if (length == 0 && KindOf(ref) != kLong) return {};
    const std::uint64_t offset = OffsetOf(ref);
    switch (KindOf(ref)) {
      case kPooled:
        return {blocks[offset >> kBlockBits].get() + (offset & (kBlockSize - 1)), length};
      case kLong:
        return longTexts[offset];
      default:
        return {numbers.data() + offset, length};
    }
  }

  CellRef NumberRef(std::int64_t value, std::size_t length) {
    while (numbersUpTo < value) numbers += std::to_string(++numbersUpTo);
    return MakeRef(kNumber, NumberOffset(value), length);
  }

  CellRef Store(std::string_view text) {
    if (text.size() > kMaxPooledLength) {
      longTexts.emplace_back(text);
      return MakeRef(kLong, longTexts.size() - 1, 0);
    }
    if (kBlockSize - blockUsed < text.size()) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      blockUsed = 0;
    }
    const std::uint64_t offset = ((blocks.size() - 1) << kBlockBits) | blockUsed;
    std::memcpy(blocks.back().get() + blockUsed, text.data(), text.size());
    blockUsed += text.size();
    return MakeRef(kPooled, offset, text.size());
  }

  // The reference for `text` written to column `col`: an existing one when the text repeats.
  CellRef Intern(int col, std::string_view text, std::int64_t numberLimit) {
    if (text.empty()) return 0;
    CellRef& last = lastWritten[static_cast<std::size_t>(col)];
    if (View(last) == text) return last;
    const std::int64_t number = PlainNumber(text);
    if (number >= 0 && number <= numberLimit) return last = NumberRef(number, text.size());
    CellRef* slot = nullptr;
    if (text.size() <= kMaxCachedLength) {
      slot = &caches[static_cast<std::size_t>(col)]
                    [std::hash<std::string_view>{}(text) & (kCacheSlots - 1)];
      if (*slot != 0 && View(*slot) == text) return last = *slot;
    }
    last = Store(text);
    if (slot) *slot = last;
    return last;
  }

  std::size_t MemoryBytes() const {
    std::size_t bytes = blocks.size() * kBlockSize + numbers.capacity() +
                        caches.size() * sizeof(caches[0]) + lastWritten.capacity() * 8;
    for (const std::string& text : longTexts) bytes += sizeof text + text.capacity();
    if (folders.use_count() == 1) bytes += folders->MemoryBytes();
    return bytes;
  }
};

StringGrid::CellArray::CellArray(std::size_t size) {
  resize(size);
}

StringGrid::CellArray::~CellArray() {
  std::free(data_);
}

StringGrid::CellArray::CellArray(CellArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

StringGrid::CellArray& StringGrid::CellArray::operator=(CellArray&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void StringGrid::CellArray::Reallocate(std::size_t capacity) {
  if (capacity == 0) {
    std::free(data_);
    data_ = nullptr;
  } else {
    if (capacity > SIZE_MAX / sizeof(CellRef)) throw std::bad_alloc();
    void* grown = std::realloc(data_, capacity * sizeof(CellRef));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<CellRef*>(grown);
  }
  capacity_ = capacity;
}

void StringGrid::CellArray::resize(std::size_t size) {
  if (size > capacity_) Reallocate(std::max(size, capacity_ + capacity_ / 2));
  if (size > size_) std::memset(data_ + size_, 0, (size - size_) * sizeof(CellRef));
  size_ = size;
}

void StringGrid::CellArray::reserve(std::size_t capacity) {
  if (capacity > capacity_) Reallocate(capacity);
}

void StringGrid::CellArray::shrink_to_fit() {
  if (capacity_ > size_) Reallocate(size_);
}

StringGrid::StringGrid(int columnCount)
    : colCount_(std::max(columnCount, 0)),
      colWidths_(static_cast<std::size_t>(colCount_), kDefaultColWidth),
      cells_(static_cast<std::size_t>(colCount_)),
      texts_(std::make_unique<TextStore>(colCount_)) {}

StringGrid::~StringGrid() = default;

StringGrid::CellRef& StringGrid::RefAt(int col, int row) {
  return cells_[static_cast<std::size_t>(row) * colCount_ + col];
}

StringGrid::CellRef StringGrid::RefAt(int col, int row) const {
  return cells_[static_cast<std::size_t>(row) * colCount_ + col];
}

void StringGrid::SetRowCount(int rowCount) {
  rowCount = std::max(rowCount, 0);
  if (rowCount <= FixedRows() && (rowCount_ > FixedRows() || texts_->folders->size() > 0)) {
    // No data row is left: start the texts and folders afresh, keeping the titles.
    std::vector<std::string> titles;
    for (int col = 0; col < colCount_; ++col) titles.emplace_back(Cell(col, 0));
    texts_ = std::make_unique<TextStore>(colCount_);
    cells_ = CellArray(static_cast<std::size_t>(colCount_));
    rowCount_ = 1;
    for (int col = 0; col < colCount_; ++col) SetCell(col, 0, titles[col]);
  }
  rowCount_ = rowCount;
  // Row-major storage: resizing keeps the cells of the rows that remain.
  cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
  if (cells_.capacity() > cells_.size() * 2) cells_.shrink_to_fit();
  KeepCurrentRow(currentRow_);
}

void StringGrid::AddRow() {
  ++rowCount_;
  cells_.resize(cells_.size() + static_cast<std::size_t>(colCount_));
}

void StringGrid::ReserveRows(int rowCount) {
  cells_.reserve(static_cast<std::size_t>(std::max(rowCount, 0)) *
                 static_cast<std::size_t>(colCount_));
}

void StringGrid::ShrinkToFit() {
  cells_.shrink_to_fit();
}

void StringGrid::TakeDataRows(StringGrid& from) {
  if (from.colCount_ != colCount_) return;
  std::vector<std::string> titles;
  for (int col = 0; col < colCount_; ++col) titles.emplace_back(Cell(col, 0));
  // The old data rows and texts go with `from`'s, dropped right here.
  std::swap(cells_, from.cells_);
  std::swap(texts_, from.texts_);
  rowCount_ = std::max(from.rowCount_, 1);
  cells_.resize(static_cast<std::size_t>(rowCount_) * static_cast<std::size_t>(colCount_));
  from.rowCount_ = 1;
  from.currentRow_ = 0;
  from.texts_ = std::make_unique<TextStore>(colCount_);
  from.cells_ = CellArray(static_cast<std::size_t>(colCount_));
  KeepCurrentRow(currentRow_);
  for (int col = 0; col < colCount_; ++col) {
    RefAt(col, 0) = 0;
    SetCell(col, 0, titles[col]);
  }
}

bool StringGrid::Inside(int col, int row) const {
  return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_;
}

std::string_view StringGrid::Cell(int col, int row) const {
  if (!Inside(col, row)) return {};
  return texts_->View(RefAt(col, row));
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
  if (!Inside(col, row)) return;
  CellRef& ref = RefAt(col, row);
  // Rewriting a text cell with its own text stores nothing.
  if (KindOf(ref) != kFolder && texts_->View(ref) == text) return;
  ref = texts_->Intern(col, text, std::max<std::int64_t>(rowCount_, kSmallNumberLimit));
}

std::string_view StringGrid::CellText(int col, int row, std::string& scratch,
                                      std::size_t limit) const {
  const std::uint32_t folder = FolderOfCell(col, row);
  if (folder == FolderTable::kNoFolder) return Cell(col, row).substr(0, limit);
  scratch.clear();
  texts_->folders->AppendText(folder, scratch, limit);
  return scratch;
}

std::string StringGrid::CellText(int col, int row) const {
  std::string scratch;
  return std::string(CellText(col, row, scratch));
}

std::size_t StringGrid::CellLength(int col, int row) const {
  const std::uint32_t folder = FolderOfCell(col, row);
  if (folder == FolderTable::kNoFolder) return Cell(col, row).size();
  return static_cast<std::size_t>(texts_->folders->Length(folder));
}

void StringGrid::SetFolderCell(int col, int row, std::uint32_t folder) {
  if (!Inside(col, row)) return;
  RefAt(col, row) = MakeRef(kFolder, folder, 0);
  texts_->folderColumns[static_cast<std::size_t>(col)] = true;
}

bool StringGrid::MayHoldFolderCells(int col) const {
  return col >= 0 && col < colCount_ && texts_->folderColumns[static_cast<std::size_t>(col)];
}

void StringGrid::SetFolderCell(int col, int row, std::string_view folder) {
  if (Inside(col, row)) SetFolderCell(col, row, OwnFolders().Add(folder));
}

std::uint32_t StringGrid::FolderOfCell(int col, int row) const {
  if (!Inside(col, row)) return FolderTable::kNoFolder;
  const CellRef ref = RefAt(col, row);
  return KindOf(ref) == kFolder ? static_cast<std::uint32_t>(OffsetOf(ref))
                                : FolderTable::kNoFolder;
}

std::uint32_t StringGrid::AddFolder(std::uint32_t parent, std::string_view piece) {
  return OwnFolders().AddChild(parent, piece);
}

const FolderTable& StringGrid::Folders() const {
  return *texts_->folders;
}

FolderTable& StringGrid::OwnFolders() {
  std::shared_ptr<FolderTable>& folders = texts_->folders;
  if (folders.use_count() > 1) folders = std::make_shared<FolderTable>(*folders);
  return *folders;
}

void StringGrid::ShareFolders(std::shared_ptr<FolderTable> folders) {
  if (folders && folders->size() >= texts_->folders->size()) texts_->folders = std::move(folders);
}

bool StringGrid::SharesText(int col, int rowA, int rowB) const {
  if (!Inside(col, rowA) || !Inside(col, rowB)) return false;
  return RefAt(col, rowA) == RefAt(col, rowB);
}

void StringGrid::PermuteRows(const std::vector<int>& order) {
  const int fixed = FixedRows();
  const std::size_t n = order.size();
  if (n != static_cast<std::size_t>(std::max(rowCount_ - fixed, 0))) return;
  const auto width = static_cast<std::size_t>(colCount_);
  auto rowStart = [&](std::size_t dataRow) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((dataRow + fixed) * width);
  };
  // Follows each cycle of the permutation once: every row is copied once, plus one saved row
  // per cycle.
  std::vector<bool> placed(n, false);
  std::vector<CellRef> saved(width);
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start]) continue;
    std::copy_n(rowStart(start), width, saved.begin());
    std::size_t target = start;
    for (;;) {
      placed[target] = true;
      const auto source = static_cast<std::size_t>(order[target] - fixed);
      if (source == start) {
        std::copy(saved.begin(), saved.end(), rowStart(target));
        break;
      }
      std::copy_n(rowStart(source), width, rowStart(target));
      target = source;
    }
  }
}

std::size_t StringGrid::MemoryBytes() const {
  return cells_.capacity() * sizeof(CellRef) + texts_->MemoryBytes();
}

}  // namespace quarn
