// The main window's inputs: base folder, masks and volume buttons.
#include "app/unit1_inputs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <string_view>

#include "app/Unit1.h"
#include "app/directory_edit.h"
#include "app/unit1_internal.h"
#include "search/walk.h"
#include "shell/user_folders.h"

namespace quarn {
namespace {

// The width of a volume button never falls below the design width of a drive button.
constexpr int kDriveButtonMinWidth = 39;
constexpr int kDriveButtonPadding = 10;

// A caption shows "&" as itself, not as a keyboard mnemonic.
QString PlainCaption(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QString TrimControlChars(const QString& text) {
  // Characters of code 0 to 32 are single bytes in UTF-8: the command line's rule applies as is.
  const std::string bytes = text.toStdString();
  return QString::fromStdString(std::string(TrimControlChars(std::string_view(bytes))));
}

QString GetSpecialFolder(int csidl) {
  return QString::fromStdString(GetSpecialFolderPath(csidl));
}

int CountLogicalDrives() {
  return static_cast<int>(VolumeSource().size());
}

void ApplyInputText(int mode, const QString& text) {
  if (mode == 1) {
    const QString current = TrimControlChars(Form1->Edit1->text());
    Form1->Edit1->setText(current.isEmpty() ? text : current + QLatin1Char(' ') + text);
  } else if (mode == 2) {
    Form1->DirectoryEdit1->SetText(text);
  }
}

void CreateDriveButtons() {
  TForm1& form = *Form1;
  const std::vector<std::string> volumes = VolumeSource();
  DriveButtons.assign(volumes.size(), nullptr);
  const QRect anchor = form.BitBtn13->geometry();
  int left = anchor.x() + anchor.width() + 1 + form.Label10->width() + 1;
  for (std::size_t k = 0; k < volumes.size(); ++k) {
    const QString path = QString::fromStdString(volumes[k]);
    auto* button = new QPushButton(PlainCaption(path), &form);
    button->setObjectName(QStringLiteral("DriveButton%1").arg(k));
    const int width = std::max(kDriveButtonMinWidth,
                               button->fontMetrics().horizontalAdvance(path) + kDriveButtonPadding);
    button->setGeometry(left, anchor.y(), width, anchor.height());
    QObject::connect(button, &QPushButton::clicked, &form, [&form, path] { form.OnClickB(path); });
    DriveButtons[k] = button;
    left += width + 1;
  }
  ShowDriveButtonsThatFit();
}

void ShowDriveButtonsThatFit() {
  // The row never wraps and nothing else stands on it: it reaches as far as the window, less
  // the margin the controls above the grid keep; a button that would pass that and every one
  // after it stay hidden.
  const int rowEnd = Form1->width() - kWindowRightMargin;
  bool rowFull = false;
  for (QPushButton* button : DriveButtons) {
    rowFull = rowFull || button->x() + button->width() > rowEnd;
    button->setVisible(!rowFull);
  }
}

void TForm1::MaskGroupClick(const QString& masks) {
  ApplyInputText(1, masks);
}

void TForm1::BitBtn11Click() {
  ApplyInputText(2, GetSpecialFolder(kSpecialFolderDesktop));
}
void TForm1::BitBtn12Click() {
  ApplyInputText(2, GetSpecialFolder(kSpecialFolderDocuments));
}
void TForm1::BitBtn13Click() {
  ApplyInputText(2, GetSpecialFolder(kSpecialFolderProfile));
}

void TForm1::OnClickB(const QString& volume) {
  DirectoryEdit1->SetText(volume);
}

void TForm1::Button2Click() {
  DirectoryEdit1->SetText(QString());
}
void TForm1::Button18Click() {
  Edit1->setText(QString());
}

}  // namespace quarn
