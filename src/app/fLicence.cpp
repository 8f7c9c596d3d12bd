// The licence window.
#include "app/fLicence.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include "app/Unit1.h"
#include "app/secondary_window.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitTextResources() {
  Q_INIT_RESOURCE(quarn_texts);
}

namespace quarn {

QString LicenceText() {
  static const bool registered = (InitTextResources(), true);
  (void)registered;
  QFile file(QStringLiteral(":/licence.txt"));
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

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
  Memo1->setPlainText(LicenceText());

  Button1 = new QPushButton(QStringLiteral("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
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
