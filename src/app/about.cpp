// The About window.
#include "app/about.h"

#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

#include "app/Unit1.h"
#include "app/enter_key.h"
#include "app/fLicence.h"
#include "app/pictures.h"
#include "app/secondary_window.h"
#include "app/shell_launcher.h"

namespace quarn {
namespace {

// Builds the About window and fills it from the product details passed to the constructor.
// FormCreate makes the controls, some with placeholder captions, and FormShow writes the real
// texts each time the program shows the window. The two link labels get their hover and click
// behaviour from eventFilter, which passes their mouse events to the matching methods. "OK" only
// hides the window, so the same object serves the next showing.
constexpr QSize kClientSize(306, 159);
constexpr int kLogoSize = 55;
const QColor kLinkColour(0, 0, 255);
// The product name's font; Liberation Sans has Arial's metrics where Arial is missing.
const QStringList kTitleFontFamilies = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
constexpr int kTitleFontPixelSize = 16;

// The unnamed namespace keeps this apart from the main window's helper of the same name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint at) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(at);
  label->adjustSize();
  return label;
}

// A blue label with the hand cursor; the window underlines it while the mouse is over it.
QLabel* MakeLink(QWidget* parent, const char* name, const QString& caption, QPoint at) {
  QLabel* link = MakeLabel(parent, name, caption, at);
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, kLinkColour);
  link->setPalette(palette);
  link->setCursor(Qt::PointingHandCursor);
  // Reached by Tab too; the window underlines it while it has the focus.
  link->setFocusPolicy(Qt::TabFocus);
  return link;
}

// Return, keypad Enter or Space, pressed once (not held): what opens a focused link.
bool IsLinkKey(const QKeyEvent& key) {
  return IsPlainEnter(key) || (key.key() == Qt::Key_Space && IsUnmodified(key));
}

void SetUnderlined(QLabel* label, bool underlined) {
  // font() gives a copy, so the change shows only once it is set back on the label.
  QFont font = label->font();
  font.setUnderline(underlined);
  label->setFont(font);
}

// Labels size themselves to their text.
void SetLabelText(QLabel* label, const QString& text) {
  label->setText(text);
  // No layout manages these labels; without this, a text longer than the previous one would be cut
  // off.
  label->adjustSize();
}

}  // namespace

TForm2::TForm2(const TProductInfo& info) : info_(info) {
  // Set before FormCreate, so the global is valid while the controls are being made.
  Form2 = this;
  setObjectName(QStringLiteral("Form2"));
  FormCreate();
}

TForm2::~TForm2() {
  // Leaves the pointer alone if another About window has taken it over.
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate() {
  SetUpSecondaryWindow(this, QStringLiteral("About"), kClientSize, false);
  const QIcon logo = LoadPicture(Picture::kAppIcon);
  setWindowIcon(logo);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(8, 16, 60, 58);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(logo.pixmap(QSize(kLogoSize, kLogoSize)));

  Label1 = MakeLabel(this, "Label1", QStringLiteral("Label1"), {80, 15});
  QFont titleFont;
  titleFont.setFamilies(kTitleFontFamilies);
  titleFont.setPixelSize(kTitleFontPixelSize);
  titleFont.setBold(true);
  Label1->setFont(titleFont);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Label2"), {80, 38});
  Label3 = MakeLabel(this, "Label3", QStringLiteral("Label3"), {80, 58});
  Label6 = MakeLink(this, "Label6", QStringLiteral("Label6"), {80, 80});
  Label7 = MakeLink(this, "Label7", QStringLiteral("License agreement..."), {8, 136});
  for (QLabel* link : {Label6, Label7}) link->installEventFilter(this);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(224, 128, 75, 25);
  Button1->setDefault(true);
  setFocusProxy(Button1);
  setTabOrder(Button1, Label6);
  setTabOrder(Label6, Label7);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system's own show events (un-minimising) are no new showing.
  if (!event->spontaneous()) FormShow();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  const bool site = watched == Label6;
  if (site || watched == Label7) {
    QLabel* link = site ? Label6 : Label7;
    switch (event->type()) {
      case QEvent::Enter:
        site ? Label6MouseEnter() : Label7MouseEnter();
        break;
      case QEvent::Leave:
        site ? Label6MouseLeave() : Label7MouseLeave();
        if (link->hasFocus()) SetUnderlined(link, true);  // the focus stays visible
        break;
      case QEvent::FocusIn:
        SetUnderlined(link, true);
        break;
      case QEvent::FocusOut:
        if (!link->underMouse()) SetUnderlined(link, false);
        break;
      case QEvent::KeyPress:
        if (IsLinkKey(*static_cast<QKeyEvent*>(event))) {
          if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            site ? Label6Click() : Label7Click();
          }
          return true;
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          pressedLink_ = link;
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        // As a button does: a link opens on a release inside it after a press inside it; a
        // press dragged off the link and released outside opens nothing.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          const bool pressed = std::exchange(pressedLink_, nullptr) == link;
          if (pressed &&
              link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            site ? Label6Click() : Label7Click();
          }
          return true;
        }
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Depends on FormCreate having made the labels. Every text goes through SetLabelText, so the
// labels, links included, fit their new captions.
void TForm2::FormShow() {
  const TProductInfo& info = info_;
  SetLabelText(Label1, info.ProductName);
  SetLabelText(Label2, QStringLiteral("version ") + info.ProductVersion);
  SetLabelText(Label3,
               QStringLiteral("\u00A9 ") + info.ReleaseYear + QLatin1Char(' ') + info.CompanyName);
  SetLabelText(Label6, info.SiteUrl);
  Button1->setFocus();
}

void TForm2::Button1Click() {
  // Keeps the object and Form2 alive, so "About..." can show the window again.
  hide();
}

void TForm2::Label6Click() {
  // Reads the address from the label, so the one opened is the one on display.
  ShellLauncher().OpenUrl(Label6->text().toStdString());
}

void TForm2::Label6MouseEnter() {
  SetUnderlined(Label6, true);
}

void TForm2::Label6MouseLeave() {
  SetUnderlined(Label6, false);
}

void TForm2::Label7Click() {
  // Form3 is null while there is no licence window, and the click then has no effect.
  if (Form3) ShowToFront(Form3);
}

void TForm2::Label7MouseEnter() {
  SetUnderlined(Label7, true);
}

void TForm2::Label7MouseLeave() {
  SetUnderlined(Label7, false);
}

}  // namespace quarn
