// "Save list as CSV..." when the disk fills up part way: the file size limit of the process
// makes the writes fail as a full disk does.
#include <sys/resource.h>

#include <QFileInfo>
#include <csignal>
#include <fstream>
#include <iterator>

#include "main_window_fixture.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// While it lives, writes past `bytes` fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

class CsvSaveTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    savedDialog_ = TForm1::AskCsvFileName;
    TForm1::AskCsvFileName = [this](QWidget*, const QString& suggested) {
      offered_.push_back(suggested);
      return answer_;
    };
  }
  void TearDown() override {
    TForm1::AskCsvFileName = savedDialog_;
    MainWindowTest::TearDown();
  }

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static long FilesIn(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  }
  // The folder of the path the dialog offered last.
  QString OfferedFolder() const { return QFileInfo(offered_.back()).absolutePath(); }

  QString answer_;
  std::vector<QString> offered_;
  std::function<QString(QWidget*, const QString&)> savedDialog_;
};

// A save that fails part way leaves the old file as it was and no partial or temporary file
// beside it, and the next dialog starts where it did; a save that succeeds replaces the file
// whole and makes the next dialog start in its folder.
TEST_F(CsvSaveTest, AFailedSaveKeepsTheOldFileAndASavedOneTheFolder) {
  const fs::path tree = root_ / "tree";
  for (int i = 0; i < 400; ++i) MakeFile(tree / (std::string(60, 'm') + std::to_string(i)));
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QString::fromStdString(tree.string()));
  form.Edit1->setText(QString());
  StartSearch(form);
  ASSERT_EQ(form.ResultGrid.RowCount(), 401);
  const QString documents = QString::fromStdString((home_ / "Documents").string());

  const fs::path folder = root_ / "out";
  fs::create_directories(folder);
  const fs::path csv = folder / "list.csv";
  const std::string old = "the old list, which must stay as it is";
  std::ofstream(csv) << old;
  answer_ = QString::fromStdString(csv.string());
  {
    const FileSizeLimit limit(16 * 1024);
    form.SaveResultListAsCsv();
  }
  ASSERT_EQ(boxes_.messages.size(), 1u);
  EXPECT_TRUE(boxes_.messages[0].contains(answer_)) << boxes_.messages[0].toStdString();
  EXPECT_EQ(ReadFile(csv), old);
  EXPECT_EQ(FilesIn(folder), 1);
  answer_.clear();
  form.SaveResultListAsCsv();
  EXPECT_EQ(OfferedFolder(), documents);

  answer_ = QString::fromStdString(csv.string());
  form.SaveResultListAsCsv();
  EXPECT_EQ(boxes_.messages.size(), 1u);
  EXPECT_GT(ReadFile(csv).size(), 16u * 1024);
  EXPECT_EQ(FilesIn(folder), 1);
  answer_.clear();
  form.SaveResultListAsCsv();
  EXPECT_EQ(OfferedFolder(), QString::fromStdString(folder.string()));
}

}  // namespace
}  // namespace quarn
