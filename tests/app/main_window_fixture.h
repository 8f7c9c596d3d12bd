// A main window on the offscreen platform with a private home folder, fixed volumes and
// recorded message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/float_spin_edit.h"
#include "app/message_boxes.h"
#include "common/temp_folder.h"
#include "common/test_home.h"
#include "common/test_paths.h"
#include "shell/volumes.h"

// Shows QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace quarn {

// Records what the window asks the message boxes to show and answers with `answerOk`.
class RecordingMessageBoxes : public MessageBoxes {
 public:
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  bool ShowStandardError(const QString& text) override {
    errors.push_back(text);
    if (onError) onError();
    return answerOk;
  }
  void ShowNotice(const QString& text) override { notices.push_back(text); }

  std::vector<QString> messages;
  std::vector<QString> errors;
  std::vector<QString> notices;
  bool answerOk = true;
  std::function<void()> onError;  // runs while the error box would be open
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    root_ = temp_.Path();
    home_ = root_ / "home";
    std::filesystem::create_directories(home_ / ".config");
    qputenv("HOME", QByteArray::fromStdString(home_.string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_ / ".config").string()));
    SetMessageBoxes(&boxes_);
    VolumeSource = [this] { return volumes_; };
  }

  void TearDown() override {
    form_.reset();
    SetMessageBoxes(nullptr);
    VolumeSource = ListVolumes;
  }

  // Waits (the event loop running) until the search of `form` has ended.
  static void WaitForSearch(const TForm1& form) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.SearchRunning(); }, 120000));
  }

  // Presses "Start search" and waits until the search has ended.
  static void StartSearch(TForm1& form) {
    form.BitBtn1->click();
    WaitForSearch(form);
  }

  // Creates the main window, shown at the design size.
  TForm1& Open() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->resize(783, 536);
    // Escape is a window shortcut, which acts only in the active window: a loaded machine may
    // activate the window after the test has begun pressing keys.
    form_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get(), 10000));
    return *form_;
  }

  template <typename T>
  T* Control(const char* name) {
    T* control = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Writes `text` to the file `path` ("/" between its parts) below the test's folder, making
  // its folders; the full path has the platform's separator.
  std::filesystem::path MakeFile(const std::filesystem::path& path, const std::string& text = "") {
    std::filesystem::path full = root_ / path;
    full.make_preferred();  // the platform's separator throughout
    std::filesystem::create_directories(full.parent_path());
    WriteTestFile(full.string(), text);
    return full;
  }

  // Every control that "Use filter" switches is disabled.
  static void ExpectFilterControlsDisabled(const TForm1& form) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             form.CheckBox6, form.ComboBox1, form.FloatSpinEdit1, form.ComboBox2, form.CheckBox3,
             form.CheckBox4, form.CheckBox5, form.BitBtn17, form.BitBtn18}) {
      EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
  }

  // The text of a result table cell (data rows count from 1 like the grid's rows).
  QString Cell(int col, int row) {
    const QAbstractItemModel* model = form_->StringGrid1->model();
    return row == 0 ? model->headerData(col, Qt::Horizontal).toString()
                    : model->index(row - 1, col).data().toString();
  }

  TempFolder temp_;
  std::filesystem::path root_;
  std::filesystem::path home_;
  std::vector<std::string> volumes_ = {"/", "/media/usb"};
  RecordingMessageBoxes boxes_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace quarn
