/*
 * Builds the Input Data page from a table of parameter rows, each naming an InputFields member;
 * every row needs exactly one edit, or a logic_error is thrown. Edits_ runs parallel to Rows_, so
 * Fields and SetFields copy through member pointers; the three resolution groups and the
 * sunshine-unit box are handled apart. Help labels report clicks through the event filter, and
 * edits, resolution groups and unit changes set Changed_ and emit fieldsChanged. Setting_ is true
 * while SetFields sets the resolution groups, and the sunshine group's handler then emits nothing.
 */
#include "InputPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "RadioGroup.h"

namespace {

// The name of a field's edit for messages: the program's row names it also
// when the page's table has no row for it.
const char* EditName(InputField field) { return ParamRowOf(field).editName; }

}  // namespace

// Example: a sample text 60 pixels wide and a frame of 1 give 60 + 2 + 4 + 1 = 67 pixels.
int FieldWidthFor(const QLineEdit& edit, const char* widest) {
  // The text runs inside the frame, a margin of 2 pixels on each side and
  // the cursor's pixel.
  const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
  return edit.fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 2 * frame + 4 + 1;
}

// Linear search over the rows. A field the table lacks throws logic_error, so EditOf, HelpLabel
// and ParamEdit all fail at once for it.
size_t InputPage::RowIndex(InputField field) const {
  for (size_t i = 0; i < Rows_.size(); ++i)
    if (Rows_[i].field == field) return i;
  throw std::logic_error(std::string("The field ") + EditName(field) +
                         " of the page \"Input Data\" has no parameter row");
}

QLabel* InputPage::HelpLabel(InputField field) {
  const ParamRow& row = Rows_[RowIndex(field)];
  auto* l = new QLabel(QString::fromLatin1(row.caption), this);  // the page's until a layout places it
  l->setObjectName(QStringLiteral("Label") + QString::fromLatin1(row.keyword));
  // This property is what eventFilter looks for to tell help labels from other watched objects.
  l->setProperty("helpKeyword", QString::fromLatin1(row.helpTopic));
  l->setCursor(Qt::WhatsThisCursor);
  l->setToolTip("Click for help");
  // The page filters the label's events and turns a mouse release on it into helpRequested.
  l->installEventFilter(this);
  return l;
}

QLineEdit* InputPage::EditOf(InputField field) const { return Edits_[RowIndex(field)]; }

QLineEdit* InputPage::ParamEdit(InputField field, QWidget* parent, int maxWidth, const char* widest) {
  // A reference into Edits_, so assigning slot records the new edit for its row; a second edit for
  // the same field throws.
  QLineEdit*& slot = Edits_[RowIndex(field)];
  if (slot)
    throw std::logic_error(std::string("The field ") + EditName(field) +
                           " stands twice on the page \"Input Data\"");
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(Rows_[RowIndex(field)].editName));
  // A maxWidth of 0 leaves the width free; widest, when given, sets a minimum wide enough for that
  // sample text.
  if (maxWidth > 0) e->setMaximumWidth(maxWidth);
  if (widest) e->setMinimumWidth(FieldWidthFor(*e, widest));
  slot = e;
  return e;
}

bool InputPage::eventFilter(QObject* watched, QEvent* event) {
  // Only objects with a helpKeyword property react, and their release is consumed; everything else
  // goes to the default filter.
  if (event->type() == QEvent::MouseButtonRelease && watched->property("helpKeyword").isValid()) {
    emit helpRequested(watched->property("helpKeyword").toString());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The default page uses the table kParamRows; the other constructor takes any table whose every
// field is placed below.
InputPage::InputPage(QWidget* parent) : InputPage(kParamRows, parent) {}

InputPage::InputPage(std::span<const ParamRow> rows, QWidget* parent)
    : QWidget(parent), Rows_(rows), Edits_(rows.size(), nullptr) {
  setObjectName("TabSheetInput");
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  // The widest numbers the fields show: results of the program have four
  // decimals; the site's coordinates have a sign and three digits.
  const char* const number = "-000.0000";

  // Site
  auto* site = new QGroupBox("Site Data", this);
  site->setObjectName("GroupBoxSite");
  {
    auto* g = new QGridLayout(site);
    g->addWidget(HelpLabel(&InputFields::SiteInfo), 0, 0);
    g->addWidget(ParamEdit(&InputFields::SiteInfo, site, 0, nullptr), 0, 1, 1, 2);
    g->addWidget(HelpLabel(&InputFields::Latitude), 1, 0);
    g->addWidget(ParamEdit(&InputFields::Latitude, site, 110, number), 1, 1);
    g->addWidget(HelpLabel(&InputFields::Longitude), 2, 0);
    g->addWidget(ParamEdit(&InputFields::Longitude, site, 110, number), 2, 1);
    g->addWidget(HelpLabel(&InputFields::Albedo), 3, 0);
    g->addWidget(ParamEdit(&InputFields::Albedo, site, 110, number), 3, 1);
    // Column 2 takes the spare width, so the number edits keep their size while the site text,
    // spanning columns 1 and 2, widens.
    g->setColumnStretch(2, 1);
  }
  left->addWidget(site);

  // Soil hydrology
  auto* soil = new QGroupBox("Soil Hydrological Data", this);
  soil->setObjectName("GroupBoxSoil");
  {
    auto* g = new QGridLayout(soil);
    QLabel* thetaSat = HelpLabel(&InputFields::ThetaSat);
    QLabel* thetaFC = HelpLabel(&InputFields::ThetaFC);
    QLabel* thetaWP = HelpLabel(&InputFields::ThetaWP);
    QLabel* theta1bar = HelpLabel(&InputFields::Theta1bar);
    // The thickness of the root zone is fixed at 1 m; its field stays hidden.
    auto* thicknessLabel = new QLabel("Thickness root zone (m)", soil);
    g->addWidget(thetaSat, 0, 0);
    g->addWidget(ParamEdit(&InputFields::ThetaSat, soil, 110, number), 0, 1);
    g->addWidget(thetaFC, 1, 0);
    g->addWidget(ParamEdit(&InputFields::ThetaFC, soil, 110, number), 1, 1);
    g->addWidget(thetaWP, 2, 0);
    g->addWidget(ParamEdit(&InputFields::ThetaWP, soil, 110, number), 2, 1);
    g->addWidget(theta1bar, 3, 0);
    g->addWidget(ParamEdit(&InputFields::Theta1bar, soil, 110, number), 3, 1);
    // This edit has no row in the table, so Fields and SetFields never read or write it.
    auto* thickness = new QLineEdit(soil);
    thickness->setMaximumWidth(110);
    thicknessLabel->hide();
    thickness->hide();
    g->addWidget(thicknessLabel, 4, 0);
    g->addWidget(thickness, 4, 1);
    CheckBox1_ = new QCheckBox("Compute water contents from soil properties ", soil);
    CheckBox1_->setObjectName("CheckBox1");
    g->addWidget(CheckBox1_, 5, 0, 1, 3);
    g->setColumnStretch(2, 1);

    GroupBoxSoilPhys_ = new QGroupBox("Soil physical data", soil);
    GroupBoxSoilPhys_->setObjectName("GroupBoxSoilPhys");
    auto* p = new QGridLayout(GroupBoxSoilPhys_);
    QLabel* clay = HelpLabel(&InputFields::Clay);
    QLabel* sand = HelpLabel(&InputFields::Sand);
    QLabel* orgC = HelpLabel(&InputFields::OrgC);
    QLabel* bd = HelpLabel(&InputFields::BulkDens);
    QLineEdit* clayEdit = ParamEdit(&InputFields::Clay, GroupBoxSoilPhys_, 90, number);
    QLineEdit* sandEdit = ParamEdit(&InputFields::Sand, GroupBoxSoilPhys_, 90, number);
    QLineEdit* orgCEdit = ParamEdit(&InputFields::OrgC, GroupBoxSoilPhys_, 90, number);
    QLineEdit* bdEdit = ParamEdit(&InputFields::BulkDens, GroupBoxSoilPhys_, 90, number);
    auto* texture = new QPushButton("Get texture from Triangle", GroupBoxSoilPhys_);
    texture->setObjectName("Button3");
    auto* bulk = new QPushButton("Compute bulkdensity from texture and OrgC data", GroupBoxSoilPhys_);
    bulk->setObjectName("ButtonBd");
    auto* water = new QPushButton("Compute water contents ", GroupBoxSoilPhys_);
    water->setObjectName("Button1");
    p->addWidget(clay, 0, 0);
    p->addWidget(clayEdit, 0, 1);
    p->addWidget(texture, 0, 2, 2, 1);
    p->addWidget(sand, 1, 0);
    p->addWidget(sandEdit, 1, 1);
    p->addWidget(orgC, 2, 0);
    p->addWidget(orgCEdit, 2, 1);
    p->addWidget(bd, 3, 0);
    p->addWidget(bdEdit, 3, 1);
    p->addWidget(bulk, 4, 0, 1, 3);
    p->addWidget(water, 5, 0, 1, 3);
    p->setColumnStretch(2, 1);
    g->addWidget(GroupBoxSoilPhys_, 6, 0, 1, 3);
    // The physical group starts disabled and hidden to match the unchecked box; only
    // SetSoilComputation changes all three together, while a click only emits
    // soilComputationClicked.
    GroupBoxSoilPhys_->setEnabled(false);
    GroupBoxSoilPhys_->hide();
    connect(texture, &QPushButton::clicked, this, &InputPage::textureClicked);
    connect(bulk, &QPushButton::clicked, this, &InputPage::bulkDensityClicked);
    connect(water, &QPushButton::clicked, this, &InputPage::waterContentsClicked);
    connect(CheckBox1_, &QCheckBox::clicked, this, &InputPage::soilComputationClicked);
  }
  left->addWidget(soil);
  left->addStretch(1);

  // Meteorology
  auto* meteo = new QGroupBox("Meteorological data", this);
  meteo->setObjectName("GroupBoxMeteo");
  {
    auto* m = new QVBoxLayout(meteo);
    auto* files = new QGroupBox("Data files (if left blank, data taken from data base)", meteo);
    files->setObjectName("GroupBoxFiles");
    auto* g = new QGridLayout(files);
    struct FileRow { InputField field; const char* browse; const char* group; };
    const FileRow fileRows[] = {
        {&InputFields::TempFile, "SpeedButtonOpenTempFile", "RadioGroupTemp"},
        {&InputFields::PrecFile, "SpeedButtonOpenPrecFile", "RadioGroupPrec"},
        {&InputFields::SunFile, "SpeedButtonOpenSunFile", "RadioGroupSun"},
    };
    // File row r puts its label on grid row 2r and its edit, browse button and group on 2r+1.
    // Sunshine therefore ends on row 5, before the units on rows 6 and 7.
    for (int row = 0; row < 3; ++row) {
      const FileRow& r = fileRows[row];
      QLabel* label = HelpLabel(r.field);
      QLineEdit* edit = ParamEdit(r.field, files, 0, nullptr);
      edit->setMinimumWidth(220);
      auto* browse = new QToolButton(files);
      browse->setObjectName(r.browse);
      browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
      browse->setToolTip("Browse");
      auto* group = new TRadioGroup(QString(), {"daily", "monthly"}, files, 2);
      group->setObjectName(r.group);
      group->setFlat(true);
      // Index 1 is "monthly", the starting resolution of each file.
      group->SetItemIndex(1);
      // The order temperature, precipitation, sunshine is the order Fields and SetFields use for
      // InputFields::Resolutions.
      Resolutions_[static_cast<size_t>(row)] = group;
      g->addWidget(label, 2 * row, 0, 1, 3);
      g->addWidget(edit, 2 * row + 1, 0);
      g->addWidget(browse, 2 * row + 1, 1);
      g->addWidget(group, 2 * row + 1, 2);
      // The field is copied into the lambda, so each browse button reports its own file.
      const InputField field = r.field;
      connect(browse, &QToolButton::clicked, this, [this, field] { emit browseClicked(field); });
    }
    // Only the sunshine group, index 2, has this extra signal.
    connect(Resolutions_[2], &TRadioGroup::clicked, this, [this] {
      if (!Setting_) emit sunshineResolutionClicked();
    });
    QLabel* units = HelpLabel(&InputFields::SunshineUnits);
    ComboBoxSunshineUnits_ = new QComboBox(files);
    ComboBoxSunshineUnits_->setObjectName("ComboBoxSunshineUnits");
    ComboBoxSunshineUnits_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires only on a user's choice, not when SetSunshineUnits changes the index.
    connect(ComboBoxSunshineUnits_, &QComboBox::activated, this, &InputPage::sunshineUnitChosen);
    // The text of the chosen unit, as the project stores it; never shown.
    QLineEdit* unitText = ParamEdit(&InputFields::SunshineUnits, files, 0, nullptr);
    unitText->hide();
    g->addWidget(units, 6, 0, 1, 3);
    g->addWidget(ComboBoxSunshineUnits_, 7, 0, 1, 3);
    g->setColumnStretch(0, 1);
    m->addWidget(files);
    auto* years = new QHBoxLayout;
    years->addWidget(HelpLabel(&InputFields::MetYears));
    // The sample "0000" sizes the field for four digits.
    years->addWidget(ParamEdit(&InputFields::MetYears, meteo, 90, "0000"));
    years->addStretch(1);
    m->addLayout(years);
    // Hidden until ShowMissingData gets a non-empty text.
    LabelBGFile_ = new QLabel("Not set yet", meteo);
    LabelBGFile_->setObjectName("LabelBGFile");
    LabelBGFile_->setWordWrap(true);
    LabelBGFile_->hide();
    m->addWidget(LabelBGFile_);
  }
  right->addWidget(meteo);

  auto* run = new QGroupBox("Run", this);
  run->setObjectName("GroupBoxRun");
  {
    auto* r = new QHBoxLayout(run);
    auto* button = new QPushButton("Run hydrological model", run);
    button->setObjectName("ButtonRunModel");
    button->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    r->addWidget(button);
    r->addStretch(1);
    connect(button, &QPushButton::clicked, this, &InputPage::runClicked);
  }
  right->addWidget(run);
  right->addStretch(1);

  // Every row of the table has its field on the page.
  for (size_t i = 0; i < Rows_.size(); ++i)
    if (!Edits_[i])
      throw std::logic_error(std::string("The parameter row \"") + Rows_[i].keyword +
                             "\" has no field on the page \"Input Data\"");

  // A change is a change of what a save writes, made by whatever road: the
  // controls themselves tell, so that no road of the program can slip past.
  auto changed = [this] {
    // setText in SetFields emits textChanged whenever it changes a text, so loading values also
    // sets Changed_ and emits fieldsChanged.
    Changed_ = true;
    emit fieldsChanged();
  };
  for (size_t i = 0; i < Rows_.size(); ++i) {
    connect(Edits_[i], &QLineEdit::textChanged, this, changed);
    // Data-file edits also emit dataFilesChanged; being connected second, it follows the general
    // change signal.
    if (Rows_[i].kind == ParamKind::DataFile)
      connect(Edits_[i], &QLineEdit::textChanged, this, &InputPage::dataFilesChanged);
  }
  for (TRadioGroup* group : Resolutions_) connect(group, &TRadioGroup::clicked, this, changed);
  // currentIndexChanged also fires for the clear and setCurrentIndex in SetSunshineUnits, so a new
  // unit list counts as a change.
  connect(ComboBoxSunshineUnits_, &QComboBox::currentIndexChanged, this, changed);
}

InputFields InputPage::Fields() const {
  InputFields f;
  // Each row's member pointer names the InputFields member that receives its edit's text; rows and
  // edits share indices.
  for (size_t i = 0; i < Rows_.size(); ++i) f.*Rows_[i].field = Edits_[i]->text();
  for (size_t i = 0; i < 3; ++i) f.Resolutions[i] = Resolutions_[i]->ItemIndex();
  // The whole unit list goes out with the index, so SetFields can restore both.
  for (int i = 0; i < ComboBoxSunshineUnits_->count(); ++i) f.SunshineUnitItems << ComboBoxSunshineUnits_->itemText(i);
  f.SunshineUnitIndex = ComboBoxSunshineUnits_->currentIndex();
  return f;
}

void InputPage::SetFields(const InputFields& f) {
  // Setting_ covers only the resolution groups, which silences the sunshine group's handler during
  // loading.
  Setting_ = true;
  for (size_t i = 0; i < 3; ++i) Resolutions_[i]->SetItemIndex(f.Resolutions[i]);
  Setting_ = false;
  SetSunshineUnits(f.SunshineUnitItems, f.SunshineUnitIndex);
  // Each row's edit receives the member of f its pointer names, the hidden unit text included.
  for (const ParamRow& row : Rows_) SetField(row.field, f.*row.field);
}

void InputPage::SetField(InputField field, const QString& text) { EditOf(field)->setText(text); }

void InputPage::SetSunshineUnits(const QStringList& items, int index) {
  QStringList now;
  for (int i = 0; i < ComboBoxSunshineUnits_->count(); ++i) now << ComboBoxSunshineUnits_->itemText(i);
  // The items are rebuilt only when they differ, so an unchanged list stays as it is and only the
  // index moves; an index of -1 selects nothing.
  if (now != items) {
    ComboBoxSunshineUnits_->clear();
    ComboBoxSunshineUnits_->addItems(items);
  }
  ComboBoxSunshineUnits_->setCurrentIndex(index);
}

bool InputPage::SoilComputation() const { return CheckBox1_->isChecked(); }

// setChecked does not emit clicked, so no soilComputationClicked follows this call.
void InputPage::SetSoilComputation(bool on) {
  CheckBox1_->setChecked(on);
  GroupBoxSoilPhys_->setEnabled(on);
  GroupBoxSoilPhys_->setVisible(on);
}

void InputPage::ShowMissingData(const QString& text) {
  LabelBGFile_->setText(text);
  // An empty text hides the label.
  LabelBGFile_->setVisible(!text.isEmpty());
}
