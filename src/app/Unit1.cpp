// The main window: its controls at their design places, start-up, layout and the search run.
#include "app/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <exception>
#include <limits>

#include "app/about.h"
#include "app/directory_edit.h"
#include "app/message_boxes.h"
#include "app/string_grid_model.h"
#include "results/result_rows.h"
#include "results/row_texts.h"
#include "search/walk.h"
#include "shell/posix_file_facts.h"
#include "shell/posix_folder_source.h"
#include "shell/user_folders.h"
#include "shell/volumes.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitQuarnResources() {
  Q_INIT_RESOURCE(quarn);
}

namespace quarn {

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
std::vector<std::string> FoundFiles;
std::vector<QPushButton*> DriveButtons;
bool GridDoubleClicked = false;
int SortColumn = 2;
int SortDirection = -1;
LocaleSeparators ProgramSeparators;
std::function<std::vector<std::string>()> VolumeSource = ListVolumes;

namespace {

// Design client size of the main window.
constexpr QSize kDesignSize(783, 536);
// The window's one font; chosen so that every caption fits its design size.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;
// "Documents" is set in a smaller size of the same family.
constexpr int kSmallFontPixelSize = 9;
// Height of a result table row.
constexpr int kGridRowHeight = 18;
// The width of a volume button never falls below the design width of a drive button.
constexpr int kDriveButtonMinWidth = 39;
constexpr int kDriveButtonPadding = 10;

const QColor kWindowColour(250, 250, 240);
const QColor kGreenBoxColour(192, 220, 192);
const QColor kAlternateRowColour(240, 250, 250);

// Mask groups appended by the extension buttons.
constexpr const char* kGraphicMasks = "*.jpg; *.bmp; *.png; *.gif; *.tif; *.jpeg;";
constexpr const char* kVideoMasks =
    "*.avi; *.mpg; *.mpeg; *.mkv; *.mov; *.wmv; *.mp4; *.mxf; *.3gp;";
constexpr const char* kAudioMasks = "*.mp3; *.wma; *.wav; *.aac; *.ogg; *.ra;";
constexpr const char* kWordMasks = "*.doc; *.docx;";
constexpr const char* kExcelMasks = "*.xls; *.xlsx;";
constexpr const char* kArchiveMasks = "*.zip; *.rar; *.7z; *.arj; *.lzh; *.cab;";
constexpr const char* kPdfMasks = "*.pdf;";
constexpr const char* kTextMasks = "*.txt;";
constexpr const char* kProgramMasks = "*.exe;";
constexpr const char* kNoExtensionMasks = "*.";

// Titles of the result table as designed, and as written after a search or a sort.
constexpr std::array<const char*, kResultColumnCount> kDesignTitles = {
    "N", "File", "Folder", "Size, byte", "Size, Mb", "Modifed ", "Extention", "Attributes"};
constexpr std::array<const char*, kResultColumnCount> kColumnTitles = {
    "N", "File", "Folder", "Size, b", "Size, Mb", "Modified", "Extention", "Attributes"};
constexpr std::array<int, kResultColumnCount> kDesignColumnWidths = {31, 126, 148, 57,
                                                                     59, 109, 64,  64};
constexpr const char* kUpArrow = " \u25B2";

// Narrows the arrow of a drop-down list so the design's 38 pixel lists show their items whole.
class NarrowArrowStyle : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override {
    if (control != CC_ComboBox) {
      return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    constexpr int kArrowWidth = 13;
    constexpr int kFrame = 2;
    const QRect box = option->rect;
    switch (subControl) {
      case SC_ComboBoxArrow:
        return visualRect(option->direction, box,
                          QRect(box.right() - kArrowWidth - kFrame + 1, box.top() + kFrame,
                                kArrowWidth, box.height() - 2 * kFrame));
      case SC_ComboBoxEditField:
        return visualRect(option->direction, box,
                          QRect(box.left() + 3, box.top() + kFrame,
                                box.width() - kArrowWidth - kFrame - 4, box.height() - 2 * kFrame));
      default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
  }
};

// Gives every item of a drop-down list the design's item height.
class FixedItemHeightDelegate : public QStyledItemDelegate {
 public:
  FixedItemHeightDelegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height_);
  }

 private:
  int height_;
};

constexpr int kListItemHeight = 15;

enum class LabelLook { kPlain, kGreenBox, kGreyText };

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QPoint at,
                  LabelLook look) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  QPalette palette = label->palette();
  if (look == LabelLook::kGreenBox) {
    label->setAutoFillBackground(true);
    palette.setColor(QPalette::Window, kGreenBoxColour);
  } else if (look == LabelLook::kGreyText) {
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
  }
  label->setPalette(palette);
  // Labels size themselves to their text.
  label->setGeometry(at.x(), at.y(), label->sizeHint().width(), 16);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(geometry);
  return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, QRect geometry,
                        bool greenBox) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  if (greenBox) {
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, kGreenBoxColour);
    box->setPalette(palette);
  }
  return box;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, const QStringList& items, int selected,
                        QRect geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  box->setCurrentIndex(selected);
  box->setGeometry(geometry);
  box->setItemDelegate(new FixedItemHeightDelegate(kListItemHeight, box));
  return box;
}

void FitLabelToText(QLabel* label) {
  label->resize(label->sizeHint().width(), label->height());
}

// Sets the screen cursor back to the default, whatever was stacked before.
void RestoreDefaultCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// A caption shows "&" as itself, not as a keyboard mnemonic.
QString PlainCaption(QString text) {
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QString TrimControlChars(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start].unicode() <= 32) ++start;
  while (end > start && text[end - 1].unicode() <= 32) --end;
  return text.mid(start, end - start);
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
  // The row never wraps: a button that would reach "X" and every one after it stay hidden.
  const int rowEnd = form.Button2->x();
  int left = anchor.x() + anchor.width() + 1 + form.Label10->width() + 1;
  bool rowFull = false;
  for (std::size_t k = 0; k < volumes.size(); ++k) {
    const QString path = QString::fromStdString(volumes[k]);
    auto* button = new QPushButton(PlainCaption(path), &form);
    button->setObjectName(QStringLiteral("DriveButton%1").arg(k));
    const int width = std::max(kDriveButtonMinWidth,
                               button->fontMetrics().horizontalAdvance(path) + kDriveButtonPadding);
    button->setGeometry(left, anchor.y(), width, anchor.height());
    rowFull = rowFull || left + width > rowEnd;
    button->setVisible(!rowFull);
    QObject::connect(button, &QPushButton::clicked, &form, [&form, path] { form.OnClickB(path); });
    DriveButtons[k] = button;
    left += width + 1;
  }
}

void UpdateFilterControls() {
  TForm1& form = *Form1;
  const bool useFilter = form.CheckBox2->isChecked();
  form.CheckBox6->setEnabled(useFilter);
  if (!useFilter) {
    form.SetSizeControlsEnabled(false);
  } else if (form.CheckBox6->isChecked()) {
    form.SetSizeControlsEnabled(true);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{
           form.CheckBox3, form.CheckBox4, form.CheckBox5, form.BitBtn17, form.BitBtn18}) {
    control->setEnabled(useFilter);
  }
}

void FillResultGrid(bool showAll) {
  TForm1& form = *Form1;
  // The filtered fill lets every file through until the filter's conditions are read.
  const RowFilter filter = showAll ? RowFilter() : RowFilter([](const RowFacts&) { return true; });
  PosixFileFacts facts;
  int written = 0;
  form.ChangeResultRows([&] {
    written = FillRows(form.ResultGrid, FoundFiles, facts, ProgramSeparators.View(), filter);
  });
  form.Label14->setText(QString::fromStdString(CountLabelText(FoundFiles.size(), written)));
  FitLabelToText(form.Label14);
  FitAndPadResultColumns();
}

void FitAndPadResultColumns() {
  // Column fitting and the alignment of the size columns are not built yet; the columns keep
  // their widths.
}

void ResetColumnTitles() {
  for (int col = 1; col < kResultColumnCount; ++col) {
    Form1->ResultGrid.SetCell(col, 0, kColumnTitles[col]);
  }
  Form1->TitlesChanged();
}

TForm1::TForm1() : ResultGrid(kResultColumnCount) {
  InitQuarnResources();
  Form1 = this;
  // The unit's state starts afresh with its window.
  FoundFiles.clear();
  DriveButtons.clear();
  GridDoubleClicked = false;
  SortColumn = 2;
  SortDirection = -1;

  setObjectName(QStringLiteral("Form1"));
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixelSize);
  setFont(font);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kWindowColour);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  setWindowIcon(QIcon(QStringLiteral(":/icons/quarn.svg")));

  CreateControls();
  FormCreate();
  SetTabOrder();
  Button1->setFocus();

  // Restored, the window takes its design size, centred on the screen.
  resize(kDesignSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.x() + (available.width() - kDesignSize.width()) / 2,
         available.y() + (available.height() - kDesignSize.height()) / 2);
  }
}

TForm1::~TForm1() {
  // The table view and its model read ResultGrid, which goes before the window's children.
  delete StringGrid1;
  DriveButtons.clear();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateControls() {
  Label1 = MakeLabel(this, "Label1", "Base folder:", {8, 9}, LabelLook::kGreenBox);
  DirectoryEdit1 = new DirectoryEdit(this);
  DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
  DirectoryEdit1->setGeometry(88, 5, 515, 23);
  Button2 = MakeButton(this, "Button2", "X", {632, 5, 25, 23});
  Button2->setToolTip(QStringLiteral("Clear"));
  CheckBox1 = MakeCheckBox(this, "CheckBox1", "Check subfolders", {665, 8, 111, 19}, false);
  CheckBox1->setChecked(true);

  Label7 = MakeLabel(this, "Label7", "Some folders:", {16, 37}, LabelLook::kGreyText);
  BitBtn11 = MakeButton(this, "BitBtn11", "Desktop", {88, 32, 63, 22});
  BitBtn12 = MakeButton(this, "BitBtn12", "Documents", {152, 32, 63, 22});
  QFont smallFont = font();
  smallFont.setPixelSize(kSmallFontPixelSize);
  BitBtn12->setFont(smallFont);
  BitBtn13 = MakeButton(this, "BitBtn13", "User dir.", {216, 32, 63, 22});
  Label10 = MakeLabel(this, "Label10", "Drives:", {280, 37}, LabelLook::kGreyText);

  Label8 = MakeLabel(this, "Label8", "Files:", {9, 67}, LabelLook::kGreenBox);
  Edit1 = new QLineEdit(this);
  Edit1->setMaxLength(std::numeric_limits<int>::max());
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(88, 63, 544, 23);
  Button18 = MakeButton(this, "Button18", "X", {632, 62, 25, 25});
  Button18->setToolTip(QStringLiteral("Clear"));
  BitBtn1 = MakeButton(this, "BitBtn1", "Start search", {677, 62, 99, 25});
  BitBtn1->setIcon(QIcon(QStringLiteral(":/glyphs/start.svg")));
  BitBtn1->setIconSize(QSize(18, 17));

  Label9 = MakeLabel(this, "Label9", "Some ext.:", {16, 96}, LabelLook::kGreyText);
  struct MaskButton {
    QPushButton* TForm1::*field;
    const char* name;
    const char* caption;
    QRect geometry;
    void (TForm1::*handler)();
  };
  const MaskButton maskButtons[] = {
      {&TForm1::BitBtn3, "BitBtn3", "Graphic", {88, 92, 56, 22}, &TForm1::BitBtn3Click},
      {&TForm1::BitBtn4, "BitBtn4", "Video", {144, 92, 48, 22}, &TForm1::BitBtn4Click},
      {&TForm1::BitBtn16, "BitBtn16", "Audio", {192, 92, 47, 22}, &TForm1::BitBtn16Click},
      {&TForm1::BitBtn5, "BitBtn5", "MS Word", {239, 92, 63, 22}, &TForm1::BitBtn5Click},
      {&TForm1::BitBtn6, "BitBtn6", "MS Excel", {302, 92, 64, 22}, &TForm1::BitBtn6Click},
      {&TForm1::BitBtn7, "BitBtn7", "Archives", {366, 92, 56, 22}, &TForm1::BitBtn7Click},
      {&TForm1::BitBtn8, "BitBtn8", "*.pdf", {422, 92, 40, 22}, &TForm1::BitBtn8Click},
      {&TForm1::BitBtn9, "BitBtn9", "*.txt", {462, 92, 40, 22}, &TForm1::BitBtn9Click},
      {&TForm1::BitBtn10, "BitBtn10", "*.exe", {502, 92, 38, 22}, &TForm1::BitBtn10Click},
      {&TForm1::BitBtn14, "BitBtn14", "*.", {540, 92, 22, 22}, &TForm1::BitBtn14Click},
  };
  for (const MaskButton& spec : maskButtons) {
    this->*spec.field = MakeButton(this, spec.name, spec.caption, spec.geometry);
    connect(this->*spec.field, &QPushButton::clicked, this, spec.handler);
  }
  Label13 = MakeLabel(this, "Label13", "empty string=*.*", {576, 96}, LabelLook::kGreyText);

  Label11 = MakeLabel(this, "Label11", "Results:", {10, 126}, LabelLook::kGreenBox);
  CheckBox2 = MakeCheckBox(this, "CheckBox2", "Use filter", {88, 125, 66, 19}, true);
  CheckBox6 = MakeCheckBox(this, "CheckBox6", "Size", {166, 125, 40, 19}, true);
  ComboBox1 = MakeComboBox(this, "ComboBox1", {QStringLiteral(">="), QStringLiteral("<=")}, 0,
                           {208, 122, 38, 23});
  FloatSpinEdit1 = new QDoubleSpinBox(this);
  FloatSpinEdit1->setObjectName(QStringLiteral("FloatSpinEdit1"));
  FloatSpinEdit1->setRange(0, 1e23);
  FloatSpinEdit1->setSingleStep(1);
  FloatSpinEdit1->setDecimals(2);
  FloatSpinEdit1->setValue(1);
  FloatSpinEdit1->setGeometry(247, 122, 80, 23);
  ComboBox2 = MakeComboBox(this, "ComboBox2",
                           {QStringLiteral("byte"), QStringLiteral("Mb"), QStringLiteral("Gb")}, 1,
                           {328, 122, 44, 23});
  // Made after the lists, so the window destroys it after them.
  auto* listStyle = new NarrowArrowStyle;
  listStyle->setParent(this);
  ComboBox1->setStyle(listStyle);
  ComboBox2->setStyle(listStyle);
  CheckBox3 = MakeCheckBox(this, "CheckBox3", "Hidden", {380, 125, 59, 19}, false);
  CheckBox4 = MakeCheckBox(this, "CheckBox4", "ReadOnly", {445, 125, 71, 19}, false);
  CheckBox5 = MakeCheckBox(this, "CheckBox5", "System", {520, 125, 58, 19}, false);
  BitBtn17 = MakeButton(this, "BitBtn17", "Filter", {584, 120, 40, 25});
  BitBtn18 = MakeButton(this, "BitBtn18", "Show all", {624, 120, 65, 25});

  Label4 = MakeLabel(this, "Label4", "Files found:", {10, 158}, LabelLook::kGreenBox);
  Label14 = MakeLabel(this, "Label14", "0", {88, 158}, LabelLook::kPlain);
  Label3 = MakeLabel(this, "Label3", "Cur. rec (db.click column 2 or 3):", {336, 158},
                     LabelLook::kGreyText);
  Button6 = MakeButton(this, "Button6", "Open file", {517, 152, 72, 25});
  Button6->setToolTip(QStringLiteral("Db. click (col. 2)"));
  Button5 = MakeButton(this, "Button5", "Select in Explorer", {589, 152, 100, 25});
  Button5->setToolTip(QStringLiteral("Db. click (col. 3)"));

  CreateResultGrid();

  Button3 = MakeButton(this, "Button3", "About...", {8, 504, 72, 25});
  BitBtn15 = MakeButton(this, "BitBtn15", "", {80, 504, 26, 25});
  BitBtn15->setIcon(QIcon(QStringLiteral(":/glyphs/website.svg")));
  BitBtn15->setIconSize(QSize(16, 16));
  BitBtn15->setToolTip(QStringLiteral("prog. website"));
  Button1 = MakeButton(this, "Button1", "Close", {696, 504, 80, 25});

  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button18, &QPushButton::clicked, this, &TForm1::Button18Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(BitBtn11, &QPushButton::clicked, this, &TForm1::BitBtn11Click);
  connect(BitBtn12, &QPushButton::clicked, this, &TForm1::BitBtn12Click);
  connect(BitBtn13, &QPushButton::clicked, this, &TForm1::BitBtn13Click);
  connect(BitBtn15, &QPushButton::clicked, this, &TForm1::BitBtn15Click);
  connect(BitBtn17, &QPushButton::clicked, this, &TForm1::BitBtn17Click);
  connect(BitBtn18, &QPushButton::clicked, this, &TForm1::BitBtn18Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  // Change handlers run on the program's changes too, as `toggled` does.
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Change);
  connect(CheckBox6, &QCheckBox::toggled, this, &TForm1::CheckBox6Change);
}

void TForm1::CreateResultGrid() {
  for (int col = 0; col < kResultColumnCount; ++col) {
    ResultGrid.SetCell(col, 0, kDesignTitles[col]);
    ResultGrid.SetColWidth(col, kDesignColumnWidths[col]);
  }
  StringGrid1 = new QTableView(this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  ResultModel = new StringGridModel(ResultGrid, StringGrid1);
  StringGrid1->setModel(ResultModel);
  StringGrid1->setGeometry(9, 184, 767, 312);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->setShowGrid(true);
  StringGrid1->setWordWrap(false);
  StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  StringGrid1->setAlternatingRowColors(true);
  QPalette gridPalette = StringGrid1->palette();
  gridPalette.setColor(QPalette::Base, Qt::white);
  gridPalette.setColor(QPalette::AlternateBase, kAlternateRowColour);
  StringGrid1->setPalette(gridPalette);
  // Every row has the same height, so a million rows cost nothing to lay out.
  QHeaderView* rows = StringGrid1->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(kGridRowHeight);
  QHeaderView* titles = StringGrid1->horizontalHeader();
  titles->setSectionResizeMode(QHeaderView::Interactive);
  titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  titles->setHighlightSections(false);
  titles->setStretchLastSection(false);
  titles->setFixedHeight(kGridRowHeight + 2);
  ApplyColumnWidths();
  // A double click on a title border fits the column (QTableView's own handler); the grid
  // keeps the width the user gives a column.
  connect(titles, &QHeaderView::sectionResized, this,
          [this](int col, int, int width) { ResultGrid.SetColWidth(col, width); });
  connect(
      StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
      [this](const QModelIndex& current) {
        ResultGrid.SetCurrentRow(current.isValid() ? current.row() + ResultGrid.FixedRows() : 0);
      });
  connect(StringGrid1, &QTableView::doubleClicked, this, &TForm1::StringGrid1DblClick);
  InstallGridMouseUp();
}

void TForm1::SetTabOrder() {
  // Focus order of the design; the volume buttons come after the designed controls.
  std::vector<QWidget*> order = {
      Button1,   DirectoryEdit1, StringGrid1, Button3,   Button5,   Button6,        Button2,
      Edit1,     Button18,       BitBtn1,     BitBtn3,   BitBtn4,   BitBtn5,        BitBtn6,
      BitBtn7,   BitBtn8,        BitBtn9,     BitBtn10,  BitBtn11,  BitBtn12,       BitBtn13,
      BitBtn16,  CheckBox1,      ComboBox1,   ComboBox2, CheckBox2, CheckBox3,      CheckBox4,
      CheckBox5, BitBtn17,       BitBtn18,    BitBtn14,  CheckBox6, FloatSpinEdit1, BitBtn15};
  order.insert(order.end(), DriveButtons.begin(), DriveButtons.end());
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::ApplyColumnWidths() {
  for (int col = 0; col < ResultGrid.ColCount(); ++col) {
    StringGrid1->setColumnWidth(col, ResultGrid.ColWidth(col));
  }
}

void TForm1::TitlesChanged() {
  ResultModel->TitlesChanged();
}

void TForm1::FormCreate() {
  const QString siteUrl = QStringLiteral("https://korvexsoft.example");
  ProductInfo = {QStringLiteral("Korvex: Quarn file search"),
                 QStringLiteral("1.0"),
                 QStringLiteral("KorvexSoft"),
                 QStringLiteral("2012"),
                 siteUrl,
                 siteUrl + QStringLiteral("/quarnfilesearch"),
                 QStringLiteral("support@korvexsoft.example")};
  setWindowTitle(ProductInfo.ProductName + QStringLiteral(" v. ") + ProductInfo.ProductVersion);
  CreateDriveButtons();
  BitBtn12Click();
  UpdateFilterControls();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TForm1::FormResize() {
  const int w = width();
  const int h = height();
  StringGrid1->resize(w - 16, StringGrid1->height());
  Button1->move(Button1->x(), h - Button1->height() - 5);
  Button3->move(Button3->x(), Button1->y());
  BitBtn15->move(BitBtn15->x(), Button3->y());
  Button1->move(w - Button1->width() - 5, Button1->y());
  StringGrid1->resize(StringGrid1->width(), h - 220);
}

void TForm1::ChangeResultRows(const std::function<void()>& change) {
  const int column = std::max(0, StringGrid1->currentIndex().column());
  // A model reset clears the view's current cell without telling the grid.
  ResultModel->BeginGridChange();
  change();
  ResultModel->EndGridChange();
  const int row = ResultGrid.CurrentRow();
  if (row >= ResultGrid.FixedRows() && row < ResultGrid.RowCount()) {
    StringGrid1->setCurrentIndex(ResultModel->index(row - ResultGrid.FixedRows(), column));
  } else {
    ResultGrid.SetCurrentRow(0);
  }
}

void TForm1::BitBtn1Click() {
  const QString savedCaption = windowTitle();
  setWindowTitle(QStringLiteral("Searching..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ChangeResultRows([this] { ResultGrid.SetRowCount(1); });
  CheckBox2->setChecked(false);
  UpdateFilterControls();
  const bool recurse = CheckBox1->isChecked();
  const std::string maskListText = TrimControlChars(Edit1->text()).toStdString();
  const std::string baseFolder = TrimControlChars(DirectoryEdit1->Text()).toStdString();
  try {
    PosixFolderSource source;
    FoundFiles = CollectMatchingFiles(source, baseFolder, maskListText, recurse);
  } catch (const std::exception& error) {
    // FoundFiles and the table keep what they hold; the window is usable again.
    setWindowTitle(savedCaption);
    RestoreDefaultCursor();
    ReportUnhandledError(QString::fromStdString(error.what()));
    return;
  }
  FillResultGrid(true);
  setWindowTitle(savedCaption);
  RestoreDefaultCursor();
  SortColumn = 2;
  SortDirection = -1;
  ResetColumnTitles();
  ResultGrid.SetCell(SortColumn, 0, ResultGrid.Cell(SortColumn, 0) + kUpArrow);
  TitlesChanged();
}

void TForm1::BitBtn3Click() {
  ApplyInputText(1, QString::fromLatin1(kGraphicMasks));
}
void TForm1::BitBtn4Click() {
  ApplyInputText(1, QString::fromLatin1(kVideoMasks));
}
void TForm1::BitBtn16Click() {
  ApplyInputText(1, QString::fromLatin1(kAudioMasks));
}
void TForm1::BitBtn5Click() {
  ApplyInputText(1, QString::fromLatin1(kWordMasks));
}
void TForm1::BitBtn6Click() {
  ApplyInputText(1, QString::fromLatin1(kExcelMasks));
}
void TForm1::BitBtn7Click() {
  ApplyInputText(1, QString::fromLatin1(kArchiveMasks));
}
void TForm1::BitBtn8Click() {
  ApplyInputText(1, QString::fromLatin1(kPdfMasks));
}
void TForm1::BitBtn9Click() {
  ApplyInputText(1, QString::fromLatin1(kTextMasks));
}
void TForm1::BitBtn10Click() {
  ApplyInputText(1, QString::fromLatin1(kProgramMasks));
}
void TForm1::BitBtn14Click() {
  ApplyInputText(1, QString::fromLatin1(kNoExtensionMasks));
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

void TForm1::Button1Click() {
  close();
}

void TForm1::Button3Click() {
  if (!Form2) return;
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::CheckBox2Change() {
  UpdateFilterControls();
  BitBtn18Click();
}

void TForm1::CheckBox6Change() {
  SetSizeControlsEnabled(CheckBox6->isChecked());
}

void TForm1::SetSizeControlsEnabled(bool enabled) {
  ComboBox1->setEnabled(enabled);
  ComboBox2->setEnabled(enabled);
  FloatSpinEdit1->setEnabled(enabled);
}

void TForm1::BitBtn17Click() {
  FillResultGrid(false);
}
void TForm1::BitBtn18Click() {
  FillResultGrid(true);
}

}  // namespace quarn
