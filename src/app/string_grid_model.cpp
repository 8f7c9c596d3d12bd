// The table model over the result StringGrid.
#include "app/string_grid_model.h"

#include <QMimeData>
#include <algorithm>
#include <vector>

#include "app/visible_text.h"
#include "results/row_texts.h"
#include "shell/launcher.h"

namespace quarn {
namespace {

const QString kUriListType = QStringLiteral("text/uri-list");
const QString kTextType = QStringLiteral("text/plain");

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// `text` as the view paints it: at most kPaintedCellBytes, cut before a character (a UTF-8
// lead byte, looking back at most three bytes) and ended by "\u2026" when cut.
QString PaintedText(std::string_view text) {
  if (text.size() <= kPaintedCellBytes) return Text(text);
  std::size_t end = kPaintedCellBytes;
  for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
    --end;
  return Text(text.substr(0, end)) + QChar(0x2026);
}

}  // namespace

StringGridModel::StringGridModel(StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.RowCount() - grid_.FixedRows();
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  const int row = index.row() + grid_.FixedRows();
  std::string scratch;  // a folder cell's text, made here
  switch (role) {
    case Qt::DisplayRole:
      // One byte past the painted part tells PaintedText that the text goes on.
      return WithVisibleMarks(
          PaintedText(grid_.CellText(col, row, scratch, kPaintedCellBytes + 1)));
    case Qt::ToolTipRole:
      // Asked only for a cut cell's tooltip: the whole text.
      return WithVisibleMarks(Text(grid_.CellText(col, row, scratch)));
    default:
      return {};
  }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return Text(grid_.Cell(section, 0));
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                         : Qt::NoItemFlags;
}

QStringList StringGridModel::mimeTypes() const {
  return {kUriListType, kTextType};
}

QMimeData* StringGridModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(indexes.size()));
  for (const QModelIndex& index : indexes) {
    if (index.isValid() && index.model() == this) rows.push_back(index.row() + grid_.FixedRows());
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (rows.empty()) return nullptr;
  // Lines of a URI list end in CRLF; the text has no line end after its last path, so that
  // a terminal does not run what it receives.
  const std::string workingFolder = CurrentWorkingFolder();
  QByteArray uris;
  std::string paths;
  for (const int row : rows) {
    const std::string path = FullPath(row, workingFolder);
    if (row != rows.front()) paths.push_back('\n');
    paths += path;
    const std::string uri = FileUri(path);
    uris.append(uri.data(), static_cast<qsizetype>(uri.size()));
    uris.append("\r\n");
  }
  auto* data = new QMimeData;
  data->setData(kUriListType, uris);
  // A text flavour holds characters only: bytes that are not UTF-8 become replacement
  // characters there, while the URIs keep them.
  data->setText(Text(paths));
  return data;
}

std::string StringGridModel::FullPath(int row) const {
  return FullPath(row, CurrentWorkingFolder());
}

std::string StringGridModel::FullPath(int row, std::string_view workingFolder) const {
  const std::string path = grid_.CellText(kColFolder, row) + grid_.CellText(kColFile, row);
  return AbsoluteLaunchPath(path, workingFolder);
}

void StringGridModel::CellsChanged() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StringGridModel::TitlesChanged() {
  emit headerDataChanged(Qt::Horizontal, 0, grid_.ColCount() - 1);
}

}  // namespace quarn
