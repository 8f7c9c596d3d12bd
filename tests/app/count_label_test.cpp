// The count label after a search that missed files: its words never run over the label after
// it, and its tooltip holds the whole text.
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "app/eliding_label.h"
#include "main_window_fixture.h"
#include "results/result_rows.h"
#include "shell/sources.h"

namespace quarn {
namespace {

constexpr int kUnreadableFolders = 94;

// The base "WIDE" holds 94 folders that cannot be opened, then many folders of one file
// each, every listing taking a millisecond: a walk far longer than the test, ended by Escape.
class WideSource : public FolderSource {
 public:
  FolderHandle OpenBase(const std::string& path) override { return path == "WIDE/" ? 0 : -ENOENT; }
  FolderHandle OpenChild(FolderHandle, std::string_view name) override {
    if (name[0] == 'u') return -EACCES;
    return 1 + std::stoi(std::string(name.substr(1)));
  }
  FolderError List(FolderHandle folder,
                   const std::function<void(const FolderEntry&)>& visit) override {
    if (folder == 0) {
      for (int k = 0; k < kUnreadableFolders; ++k) {
        visit(FolderEntry{"u" + std::to_string(k), EntryKind::kFolder, {}, false});
      }
      for (int k = 0; k < 100000; ++k) {
        visit(FolderEntry{"d" + std::to_string(k), EntryKind::kFolder, {}, false});
      }
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    visit(FolderEntry{"f" + std::to_string(folder) + ".txt", EntryKind::kFile, {}, false});
    return 0;
  }
  FolderId Identity(FolderHandle folder) override {
    return {1, static_cast<std::uint64_t>(folder)};
  }
  void Close(FolderHandle) override {}
};

class CountLabelTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FolderSourceFactory = [] { return std::make_unique<WideSource>(); };
  }
  void TearDown() override {
    FolderSourceFactory = MakeFolderSource;
    MainWindowTest::TearDown();
  }
};

TEST_F(CountLabelTest, WordsOfAStoppedSearchStayWithinTheRoomBeforeTheNextLabel) {
  TForm1& form = Open();
  form.DirectoryEdit1->SetText(QStringLiteral("WIDE"));
  form.Edit1->setText(QString());
  // Escape once the running count shows a file.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &form, [&] {
    if (form.Label14->text().section(QLatin1Char(' '), 0, 0).toInt() == 0) return;
    poll.stop();
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  poll.start(5);
  form.BitBtn1->click();
  WaitForSearch(form);
  ASSERT_FALSE(FoundFiles.empty());

  const int found = static_cast<int>(FoundFiles.size());
  const QString count = QString::fromStdString(CountLabelText(FoundFiles.size(), found));
  const QString whole = count + QStringLiteral(", stopped, 94 folders not readable");
  EXPECT_EQ(form.Label14->text(), whole);
  // The label ends before "Cur. rec (db.click column 2 or 3):", with a gap, and paints no more
  // than its width holds: the count whole, the words cut with "…".
  EXPECT_LE(form.Label14->x() + form.Label14->width(), form.Label3->x() - 8);
  auto* label = qobject_cast<ElidingLabel*>(form.Label14);
  ASSERT_NE(label, nullptr);
  const QString shown = label->ShownText();
  EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
  EXPECT_TRUE(shown.startsWith(count + QStringLiteral(", "))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("…"))) << shown.toStdString();
  // The tooltip gives the whole text, then the folders it could not read.
  const QStringList tip = label->ToolTipText().split(QLatin1Char('\n'));
  ASSERT_EQ(tip.size(), 1 + 21);
  EXPECT_EQ(tip[0], whole);
  EXPECT_EQ(tip[1], "WIDE/u0");
  EXPECT_EQ(tip[21], "... and 74 more");

  // A text that fits is painted whole and the tooltip is the label's own.
  form.DirectoryEdit1->SetText(QStringLiteral("MISSING"));
  StartSearch(form);
  EXPECT_EQ(label->text(), "0            in grid: 0, folder not found");
  EXPECT_EQ(label->ShownText(), label->text());
  EXPECT_EQ(label->ToolTipText(), "");
  EXPECT_LE(label->x() + label->width(), form.Label3->x() - 8);
}

}  // namespace
}  // namespace quarn
