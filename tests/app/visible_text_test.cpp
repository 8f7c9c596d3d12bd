// Invisible characters shown as marks: the texts, and the table's cells, whose copy and drag
// keep the real characters.
#include "app/visible_text.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <memory>
#include <string>

#include "app/string_grid_model.h"
#include "results/result_columns.h"
#include "results/string_grid.h"
#include "search/platform.h"

namespace quarn {
namespace {

TEST(VisibleTextTest, InvisibleAndReorderingCharactersBecomeMarks) {
  const struct {
    QString text;
    QString shown;
  } kCases[] = {
      {QStringLiteral("plain name.txt"), QStringLiteral("plain name.txt")},
      {QStringLiteral("\u202Ertl.txt"),
       QStringLiteral("<U+202E>rtl.txt")},  // right-to-left override
      {QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("<U+0000>x")},
      {QStringLiteral("a\tb\nc\x7F"), QStringLiteral("a<U+0009>b<U+000A>c<U+007F>")},
      {QStringLiteral("zero\u200Bwidth\uFEFF"), QStringLiteral("zero<U+200B>width<U+FEFF>")},
      {QStringLiteral("\u2066isolate\u2069 \u200Fmark"),
       QStringLiteral("<U+2066>isolate<U+2069> <U+200F>mark")},
      {QStringLiteral("soft\u00ADhyphen\u2028line"),
       QStringLiteral("soft<U+00AD>hyphen<U+2028>line")},
      {QStringLiteral("filler\u3164"), QStringLiteral("filler<U+3164>")},
      {QString::fromUcs4(U"tag\U000E0041"), QStringLiteral("tag<U+E0041>")},
      {QStringLiteral("Ünïcødé файл 文件 😀"), QStringLiteral("Ünïcødé файл 文件 😀")},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(WithVisibleMarks(c.text), c.shown) << c.shown.toStdString();
}

TEST(VisibleTextTest, ACellShowsMarksWhileCopyAndDragKeepTheRealName) {
  StringGrid grid(kResultColumnCount);
  grid.AddRow();
  // A folder that is absolute on the platform, so that the full path is the cells as they are.
  const std::string folder = kPathSeparator == '/' ? "/data/" : "C:\\data\\";
  grid.SetCell(kColFile, 1, "\u202Ertl.txt");
  grid.SetCell(kColFolder, 1, folder);
  StringGridModel model(grid, nullptr);
  const QModelIndex name = model.index(0, kColFile);
  EXPECT_EQ(model.data(name, Qt::DisplayRole).toString(), QStringLiteral("<U+202E>rtl.txt"));
  EXPECT_EQ(model.data(name, Qt::ToolTipRole).toString(), QStringLiteral("<U+202E>rtl.txt"));
  const std::unique_ptr<QMimeData> data(model.mimeData({name}));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), QString::fromStdString(folder + "\u202Ertl.txt"));
  EXPECT_EQ(model.FullPath(1), folder + "\u202Ertl.txt");
}

}  // namespace
}  // namespace quarn
