// The licence window.
#include "app/fLicence.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/Unit1.h"
#include "app/secondary_window.h"

namespace quarn {

// Fills the licence window once, when it is constructed, and renews its owner line on each show
// the program asks for. The constructor publishes the window in Form3 and builds the controls
// through FormCreate; showEvent later leads to FormShow, which needs those controls. Closing by
// the button only hides the window, so the same controls serve the next show.
const char* const kLicenceText =
    "This program is freeware.\n"
    "\n"
    "1. You may use it free of charge, at home and at work.\n"
    "\n"
    "2. You may copy it and pass it on to others, unchanged and free of charge.\n"
    "\n"
    "3. There is no warranty of any kind: the program is provided as is.\n"
    "\n"
    "4. The author is not liable for any damage or loss of data that comes from its use.\n";

namespace {

constexpr QSize kClientSize(633, 369);

}  // namespace

TForm3::TForm3(const TProductInfo& info) : info_(info) {
  Form3 = this;
  setObjectName(QStringLiteral("Form3"));
  FormCreate();
}

TForm3::~TForm3() {
  // Form3 is cleared only while it still points here, so destroying this window cannot drop the
  // pointer to another one.
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::FormCreate() {
  SetUpSecondaryWindow(this, QStringLiteral("License Agreement"), kClientSize, true);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, 8);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 32, 616, 296);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo1->setPlainText(QString::fromUtf8(kLicenceText));

  Button1 = new QPushButton(QStringLiteral("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // The right edge, 549 + 75 = 624, meets the text box's, 8 + 616.
  Button1->setGeometry(549, 336, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);

  // Focus order of the design: "Close" first, then the text.
  setTabOrder(Button1, Memo1);
  setFocusProxy(Button1);
}

void TForm3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as a restore after minimising; skipping
  // them leaves the focus where the user put it.
  if (!event->spontaneous()) FormShow();
}

void TForm3::FormShow() {
  Label1->setText(QStringLiteral("This software is the property of ") + info_.CompanyName +
                  QLatin1Char('.'));
  // No layout manages the label, so it must be resized to its new text here.
  Label1->adjustSize();
  Button1->setFocus();
}

void TForm3::FormResize() {}

void TForm3::Button1Click() {
  hide();
}

}  // namespace quarn
