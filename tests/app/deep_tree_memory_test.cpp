// A search of a tree hundreds of folders deep through the window: the found files and the
// table hold each folder once, so their memory follows the folders' names, not the texts of
// their whole paths, and the Folder cells still read, paint, copy and sort as those texts.
#include <QAbstractItemModel>
#include <cerrno>
#include <string>

#include "app/string_grid_model.h"
#include "main_window_fixture.h"
#include "search/platform.h"
#include "shell/sources.h"

namespace quarn {
namespace {

constexpr int kDepth = 600;
const std::string kName(200, 'n');
const std::string kBase = std::string("DEEP") + kPathSeparator;

// "DEEP" holds a file and a folder, which holds a file and a folder, ... kDepth levels down;
// every name is 200 bytes. A folder's handle is its depth.
class DeepSource : public FolderSource {
 public:
  FolderHandle OpenBase(const std::string& path) override {
    if (!path.starts_with(kBase)) return -ENOENT;
    return static_cast<FolderHandle>((path.size() - kBase.size()) / (kName.size() + 1));
  }
  FolderHandle OpenChild(FolderHandle folder, std::string_view) override { return folder + 1; }
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    if (folder == kDepth) return 0;
    visit(FolderEntry{kName + ".txt", EntryKind::kFile, {}, false});
    visit(FolderEntry{kName, EntryKind::kFolder, {}, false});
    return 0;
  }
  FolderId Identity(FolderHandle folder) override {
    return {1, static_cast<std::uint64_t>(folder)};
  }
  void Close(FolderHandle) override {}
};

class DeepTreeMemoryTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FolderSourceFactory = [] { return std::make_unique<DeepSource>(); };
  }
  void TearDown() override {
    FolderSourceFactory = MakeFolderSource;
    MainWindowTest::TearDown();
  }
};

TEST_F(DeepTreeMemoryTest, FoldersAreHeldOnceAndReadAsTheirPaths) {
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QStringLiteral("DEEP"));
  form.Edit1->setText(QString());
  form.BitBtn1->click();
  WaitForSearch(form);
  ASSERT_EQ(FoundFiles.size(), std::size_t{kDepth});
  ASSERT_EQ(form.ResultGrid.RowCount(), kDepth + 1);

  // The paths' text: level d's folder is "DEEP/" and d names with their separators.
  std::size_t pathBytes = 0;
  for (int level = 0; level < kDepth; ++level) {
    pathBytes += kBase.size() + level * (kName.size() + 1) + kName.size() + 4;
  }
  const std::size_t held = FoundFiles.MemoryBytes() + form.ResultGrid.MemoryBytes();
  EXPECT_LT(held, std::size_t{4} << 20) << "bytes held for " << pathBytes << " bytes of paths";

  std::string deepest = kBase;
  for (int level = 1; level < kDepth; ++level) deepest += kName + kPathSeparator;
  const int last = form.ResultGrid.RowCount() - 1;
  EXPECT_EQ(form.ResultGrid.CellText(kColFolder, last), deepest);
  // Made absolute against the working folder.
  EXPECT_TRUE(
      form.ResultModel->FullPath(last).ends_with(kPathSeparator + deepest + kName + ".txt"));
  // Painted cut at kPaintedCellBytes, the whole text in the tooltip.
  QAbstractItemModel* model = form.StringGrid1->model();
  const QModelIndex cell = model->index(last - 1, kColFolder);
  EXPECT_EQ(model->data(cell).toString(),
            QString::fromStdString(deepest.substr(0, kPaintedCellBytes)) + QChar(0x2026));
  EXPECT_EQ(model->data(cell, Qt::ToolTipRole).toString().toStdString(), deepest);

  // The first click on the Folder title after a search sorts ascending, the second
  // descending: the deepest folder first.
  form.StringGrid1HeaderClick(true, kColFolder);
  EXPECT_EQ(form.ResultGrid.CellText(kColFolder, 1), kBase);
  form.StringGrid1HeaderClick(true, kColFolder);
  EXPECT_EQ(form.ResultGrid.CellText(kColFolder, 1), deepest);
  EXPECT_EQ(form.ResultGrid.CellText(kColFolder, last), kBase);
}

}  // namespace
}  // namespace quarn
