// The main window: its controls at their design places, start-up, layout, "Close" and
// "About...". The window's
// other concerns live beside it: unit1_inputs.cpp (base folder, masks, volume buttons),
// unit1_search_run.cpp ("Start search" and the walk beside the window), unit1_results.cpp (the
// result table, its sort and its filter), unit1_result_actions.cpp (the table's menu, copying,
// dragging, the CSV), unit1_shell_actions.cpp (opening files), unit1_keyboard.cpp (Return,
// the smallest size, the start folder).
#include "app/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <QToolButton>
#include <array>
#include <limits>

#include "app/about.h"
#include "app/directory_edit.h"
#include "app/eliding_label.h"
#include "app/float_spin_edit.h"
#include "app/marked_line_edit.h"
#include "app/message_boxes.h"
#include "app/pictures.h"
#include "app/shell_launcher.h"
#include "app/steady_cursor.h"
#include "app/string_grid_model.h"
#include "app/unit1_internal.h"
#include "product_facts.h"
#include "results/result_columns.h"
#include "results/result_filter.h"
#include "shell/volumes.h"

namespace quarn {

// Builds the main window in code at fixed pixel positions and keeps it laid out afterwards. The
// constructor resets the shared state below, creates the controls, lets FormCreate add the volume
// buttons and the first folder, and only then sets the tab order, the size limits and the keyboard
// handling. Signal connections lead from the controls to TForm1's handlers. The table view shows
// ResultGrid through ResultModel, while column widths and the current row flow back from the view
// into the grid. Later size changes pass from resizeEvent to FormResize.
TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
PathList FoundFiles;
std::vector<QPushButton*> DriveButtons;
bool GridDoubleClicked = false;
// Must be filled before the main window is made: CreateControls passes the decimal text to
// FloatSpinEdit1 once, so a later change here would not reach that box.
LocaleSeparators ProgramSeparators;
// A replacement has to be in place before TForm1 is constructed, because the constructor reaches
// CreateDriveButtons through FormCreate.
std::function<std::vector<std::string>()> VolumeSource = ListVolumes;

namespace {

// Design client size of the main window.
constexpr QSize kDesignSize(783, 536);
// The window's one font; chosen so that every caption fits its design size.
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr int kFontPixelSize = 10;
// "Documents" is set in a smaller size of the same family.
constexpr int kSmallFontPixelSize = 9;
// The narrowest column the fitting gives.
constexpr int kLeastColumnWidth = 20;
// The least space between the count label and the label after it.
constexpr int kCountLabelGap = 8;
// Height of a result table row.
constexpr int kGridRowHeight = 18;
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

// Narrows the arrow of a drop-down list so the design's 38 pixel lists show their items whole.
class NarrowArrowStyle : public QProxyStyle {
 public:
  // Changes only the arrow and the text field of a combo box; other controls and other parts keep
  // the base style's rectangles. Both rectangles are worked out left to right and then passed
  // through visualRect, which mirrors them when the layout runs right to left.
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                       SubControl subControl, const QWidget* widget) const override {
    if (control != CC_ComboBox) {
      return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
    constexpr int kArrowWidth = 13;
    constexpr int kFrame = 2;
    const QRect box = option->rect;
    switch (subControl) {
      // QRect::right() is the last pixel inside the box, hence the + 1. A box 38 wide and 23 high
      // at the origin has right() = 37, so the arrow starts at 37 - 13 - 2 + 1 = 23, covers x 23
      // to 35 and leaves the 2 pixel frame free.
      case SC_ComboBoxArrow:
        return visualRect(option->direction, box,
                          QRect(box.right() - kArrowWidth - kFrame + 1, box.top() + kFrame,
                                kArrowWidth, box.height() - 2 * kFrame));
      // For the same box the text starts at x 3 and is 38 - 13 - 2 - 4 = 19 wide, so it ends at x
      // 21, one pixel short of the arrow. A change to the arrow width moves both rectangles
      // together.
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
  // Only the height is replaced; the width still comes from the item's own text and font.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height_);
  }

 private:
  int height_;
};

constexpr int kListItemHeight = 15;

enum class LabelLook { kPlain, kGreenBox, kGreyText };

template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const char* caption, QPoint at,
                 LabelLook look) {
  auto* label = new Label(QString::fromUtf8(caption), parent);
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

// With `greenBox` the check box paints its own background, as a green label does; otherwise the
// window's colour shows through.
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

// The items of a drop-down list, from the core's table `entries` and each entry's text.
template <typename Entries, typename Text>
QStringList ListItems(const Entries& entries, const Text& text) {
  QStringList items;
  for (const auto& entry : entries) {
    const std::string_view item = text(entry);
    items.append(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  }
  return items;
}

// `selected` is an index into `items`. Callers cast an enum value to it, so the order of the
// enumerators has to match the order of the texts.
QComboBox* MakeComboBox(QWidget* parent, const char* name, const QStringList& items, int selected,
                        QRect geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  // Has to follow addItems: an empty list cannot hold the index, and the first item would end up
  // selected instead.
  box->setCurrentIndex(selected);
  box->setGeometry(geometry);
  // Each list gets a delegate of its own, with the list as parent, since Qt does not support
  // sharing one delegate between views.
  box->setItemDelegate(new FixedItemHeightDelegate(kListItemHeight, box));
  return box;
}

}  // namespace

TForm1::TForm1() : ResultGrid(kResultColumnCount) {
  Form1 = this;
  // The unit's state starts afresh with its window.
  FoundFiles.clear();
  FoundFilesOutcome = SearchOutcome();
  DriveButtons.clear();
  GridDoubleClicked = false;

  setObjectName(QStringLiteral("Form1"));
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixelSize);
  setFont(font);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kWindowColour);
  setPalette(windowPalette);
  setAutoFillBackground(true);
  setWindowIcon(LoadPicture(Picture::kAppIcon));

  CreateControls();
  FormCreate();
  // Message boxes and notices carry the product's name, not the program file's.
  SetMessageBoxTitle(ProductInfo.ProductName);
  // The time of the click or key that asks for an action goes with it to the desktop.
  TrackInputTime();
  SetTabOrder();
  // The focus starts in the mask box, so that a mask typed at once lands there and Return
  // starts the search (the first place of the tab order is "Close").
  Edit1->setFocus();

  // Restored, the window takes its design size, centred on the screen.
  resize(kDesignSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.x() + (available.width() - kDesignSize.width()) / 2,
         available.y() + (available.height() - kDesignSize.height()) / 2);
  }
  setMinimumSize(MinimumWindowSize());
  InstallKeyboard();
}

// The order matters: the search is left first, then the view goes while ResultGrid still exists,
// and the globals are reset last.
TForm1::~TForm1() {
  AbandonSearch();
  // The table view and its model read ResultGrid, which goes before the window's children.
  delete StringGrid1;
  // Empties the list of pointers only; clearing it deletes no button.
  DriveButtons.clear();
  // The check keeps a window created later, which has put itself into Form1, from being forgotten
  // when an older one goes.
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
  Edit1 = new MarkedLineEdit(this);
  Edit1->setMaxLength(std::numeric_limits<int>::max());
  Edit1->setObjectName(QStringLiteral("Edit1"));
  KeepCursorSteadyWhenLong(Edit1, Edit1);
  Edit1->setGeometry(88, 63, 544, 23);
  Button18 = MakeButton(this, "Button18", "X", {632, 62, 25, 25});
  Button18->setToolTip(QStringLiteral("Clear"));
  BitBtn1 = MakeButton(this, "BitBtn1", "Start search", {677, 62, 99, 25});
  BitBtn1->setIcon(LoadPicture(Picture::kStartGlyph));
  BitBtn1->setIconSize(QSize(18, 17));

  Label9 = MakeLabel(this, "Label9", "Some ext.:", {16, 96}, LabelLook::kGreyText);
  // The extension buttons and the mask group each appends.
  struct MaskButton {
    QPushButton* TForm1::*field;
    const char* name;
    const char* caption;
    QRect geometry;
    const char* masks;
  };
  const MaskButton maskButtons[] = {
      {&TForm1::BitBtn3, "BitBtn3", "Graphic", {88, 92, 56, 22}, kGraphicMasks},
      {&TForm1::BitBtn4, "BitBtn4", "Video", {144, 92, 48, 22}, kVideoMasks},
      {&TForm1::BitBtn16, "BitBtn16", "Audio", {192, 92, 47, 22}, kAudioMasks},
      {&TForm1::BitBtn5, "BitBtn5", "MS Word", {239, 92, 63, 22}, kWordMasks},
      {&TForm1::BitBtn6, "BitBtn6", "MS Excel", {302, 92, 64, 22}, kExcelMasks},
      {&TForm1::BitBtn7, "BitBtn7", "Archives", {366, 92, 56, 22}, kArchiveMasks},
      {&TForm1::BitBtn8, "BitBtn8", "*.pdf", {422, 92, 40, 22}, kPdfMasks},
      {&TForm1::BitBtn9, "BitBtn9", "*.txt", {462, 92, 40, 22}, kTextMasks},
      {&TForm1::BitBtn10, "BitBtn10", "*.exe", {502, 92, 38, 22}, kProgramMasks},
      {&TForm1::BitBtn14, "BitBtn14", "*.", {540, 92, 22, 22}, kNoExtensionMasks},
  };
  for (const MaskButton& spec : maskButtons) {
    this->*spec.field = MakeButton(this, spec.name, spec.caption, spec.geometry);
    connect(this->*spec.field, &QPushButton::clicked, this,
            [this, masks = QString::fromLatin1(spec.masks)] { MaskGroupClick(masks); });
  }
  Label13 = MakeLabel(this, "Label13", "empty string=*.*", {576, 96}, LabelLook::kGreyText);

  Label11 = MakeLabel(this, "Label11", "Results:", {10, 126}, LabelLook::kGreenBox);
  CheckBox2 = MakeCheckBox(this, "CheckBox2", "Use filter", {88, 125, 66, 19}, true);
  CheckBox6 = MakeCheckBox(this, "CheckBox6", "Size", {166, 125, 40, 19}, true);
  ComboBox1 = MakeComboBox(this, "ComboBox1",
                           ListItems(kSizeComparisonTexts, [](std::string_view t) { return t; }),
                           static_cast<int>(SizeComparison::kAtLeast), {208, 122, 38, 23});
  FloatSpinEdit1 = new FloatSpinEdit(QString::fromStdString(ProgramSeparators.decimal), this);
  FloatSpinEdit1->setObjectName(QStringLiteral("FloatSpinEdit1"));
  FloatSpinEdit1->setGeometry(247, 122, 80, 23);
  ComboBox2 = MakeComboBox(this, "ComboBox2",
                           ListItems(kSizeUnits, [](const SizeUnitFacts& u) { return u.text; }),
                           static_cast<int>(SizeUnit::kMb), {328, 122, 44, 23});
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
  // The count, an ElidingLabel: see below.
  Label14 = MakeLabel<ElidingLabel>(this, "Label14", "0", {88, 158}, LabelLook::kPlain);
  Label3 = MakeLabel(this, "Label3", "Cur. rec (db.click column 2 or 3):", {336, 158},
                     LabelLook::kGreyText);
  // The count and what the search missed never run over "Cur. rec ...": a longer text is cut
  // with "…", and its tooltip holds the whole of it.
  Label14->setMaximumWidth(Label3->x() - kCountLabelGap - Label14->x());
  Button6 = MakeButton(this, "Button6", "Open file", {517, 152, 72, 25});
  Button6->setToolTip(QStringLiteral("Db. click (col. 2)"));
  Button5 = MakeButton(this, "Button5", "Select in Explorer", {589, 152, 100, 25});
  Button5->setToolTip(QStringLiteral("Db. click (col. 3)"));

  CreateResultGrid();

  Button3 = MakeButton(this, "Button3", "About...", {8, 504, 72, 25});
  BitBtn15 = MakeButton(this, "BitBtn15", "", {80, 504, 26, 25});
  BitBtn15->setIcon(LoadPicture(Picture::kWebsiteGlyph));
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

// Fills the title row and widths of ResultGrid first, then puts the view and model on top of it.
// From there the grid holds the data, and the connections below copy the user's column widths and
// current cell back into it.
void TForm1::CreateResultGrid() {
  for (int col = 0; col < kResultColumnCount; ++col) {
    ResultGrid.SetCell(col, 0, kResultColumns[col].designTitle);
    ResultGrid.SetColWidth(col, kResultColumns[col].designWidth);
  }
  StringGrid1 = new QTableView(this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  // Without kerning and ligatures a text is as wide as its characters together, which the
  // column fitting's fast measuring relies on.
  QFont gridFont = font();
  gridFont.setKerning(false);
  gridFont.setStyleStrategy(QFont::PreferNoShaping);
  StringGrid1->setFont(gridFont);
  // Tab and Shift+Tab leave the grid instead of moving between its cells.
  StringGrid1->setTabKeyNavigation(false);
  // The model is a child of the view, so deleting StringGrid1 in the destructor removes both
  // readers of ResultGrid.
  ResultModel = new StringGridModel(ResultGrid, StringGrid1);
  StringGrid1->setModel(ResultModel);
  StringGrid1->setGeometry(9, 184, 767, 312);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  // A selection is a single block of neighbouring cells, so one drag or Shift+click can cover
  // several rows but not scattered ones.
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->setShowGrid(true);
  StringGrid1->setWordWrap(false);
  // By pixel, because a column holding long text can be wider than the view and would otherwise
  // scroll past in one jump.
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
  // The narrowest fitted column is 20 pixels; the header's own minimum would widen it.
  titles->setMinimumSectionSize(kLeastColumnWidth);
  titles->setFixedHeight(kGridRowHeight + 2);
  // Placed after the minimum section size, which would otherwise widen narrow columns, and before
  // the sectionResized connection, so showing the grid's widths does not write them straight back.
  ApplyColumnWidths();
  // A double click on a title border fits the column (QTableView's own handler); the grid
  // keeps the width the user gives a column.
  connect(titles, &QHeaderView::sectionResized, this,
          [this](int col, int, int width) { ResultGrid.SetColWidth(col, width); });
  // The selection model is created by setModel, so this has to come after it. Setting another
  // model would bring a new selection model without this connection.
  connect(
      StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
      [this](const QModelIndex& current) {
        // View rows leave out the title rows that the grid counts. With one fixed row, view row 4
        // is grid row 5; with no current cell the grid gets 0, its title row, which stands for no
        // data row.
        ResultGrid.SetCurrentRow(current.isValid() ? current.row() + ResultGrid.FixedRows() : 0);
      });
  connect(StringGrid1, &QTableView::doubleClicked, this, &TForm1::StringGrid1DblClick);
  // A press on a title only raises the title click: the view's own handlers would select the
  // column and move the current cell.
  disconnect(titles, &QHeaderView::sectionPressed, StringGrid1, nullptr);
  disconnect(titles, &QHeaderView::sectionEntered, StringGrid1, nullptr);
  // The header raises sectionClicked only while its sections are clickable, and sorting by title
  // depends on that signal.
  titles->setSectionsClickable(true);
  connect(titles, &QHeaderView::sectionClicked, this,
          [this](int col) { StringGrid1HeaderClick(true, col); });
  InstallGridMouseUp();
  InstallResultActions();
}

void TForm1::SetTabOrder() {
  // Focus order of the design; the volume buttons come after the designed controls.
  std::vector<QWidget*> order = {Button1,     DirectoryEdit1, DirectoryEdit1->BrowseButton(),
                                 StringGrid1, Button3,        Button5,
                                 Button6,     Button2,        Edit1,
                                 Button18,    BitBtn1,        BitBtn3,
                                 BitBtn4,     BitBtn5,        BitBtn6,
                                 BitBtn7,     BitBtn8,        BitBtn9,
                                 BitBtn10,    BitBtn11,       BitBtn12,
                                 BitBtn13,    BitBtn16,       CheckBox1,
                                 ComboBox1,   ComboBox2,      CheckBox2,
                                 CheckBox3,   CheckBox4,      CheckBox5,
                                 BitBtn17,    BitBtn18,       BitBtn14,
                                 CheckBox6,   FloatSpinEdit1, BitBtn15};
  order.insert(order.end(), DriveButtons.begin(), DriveButtons.end());
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::FormCreate() {
  // The facts of product_facts.h, which the programs' version resources read too.
  const QString siteUrl = QStringLiteral(QUARN_SITE_URL);
  ProductInfo = {QStringLiteral(QUARN_PRODUCT_NAME),
                 QStringLiteral(QUARN_PRODUCT_VERSION),
                 QStringLiteral(QUARN_COMPANY_NAME),
                 QStringLiteral(QUARN_RELEASE_YEAR),
                 siteUrl,
                 siteUrl + QStringLiteral("/quarnfilesearch"),
                 QStringLiteral(QUARN_CONTACT_EMAIL)};
  setWindowTitle(ProductInfo.ProductName + QStringLiteral(" v. ") + ProductInfo.ProductVersion);
  CreateDriveButtons();
  BitBtn12Click();
  UpdateFilterControls();
}

void TForm1::Button1Click() {
  // Goes through closeEvent like the window's own close button, so a running search is handled the
  // same way.
  close();
}

void TForm1::Button3Click() {
  // Form2 is null while no About window exists; the click then does nothing.
  if (!Form2) return;
  Form2->show();
  // show() alone does not bring forward a window that is already open behind this one.
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // FormResize uses the controls without checking them, so the window must not be shown or resized
  // before CreateControls is done.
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
  ShowDriveButtonsThatFit();
}

}  // namespace quarn
