#include "MainBrisko.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <clocale>

#include "HelpWindow.h"
#include "UFAbout.h"
#include "core/HelpBrowser.h"
#include "core/Project.h"
#include "core/THydrology.h"
#include "core/Ugenfuncs.h"
#include "core/Uoptions.h"

namespace {

constexpr int InputPage = 0, ResultsPage = 1, GraphsPage = 2;
constexpr int SplashMilliseconds = 4000;

// Texts of the window are 8-bit (Latin-1) both ways.
std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }
QString Text(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
// File names go to the C library in the local 8-bit encoding.
std::string FileName(const QString& s) { return QFile::encodeName(s).toStdString(); }
// A chosen file's name as field text: the field's bytes are the name's bytes.
QString FieldText(const QString& fileName) { return Text(FileName(fileName)); }

// The hourglass while the engine computes. The remembered cursor always
// comes back, also when an error leaves the run.
class BusyCursor {
public:
  BusyCursor() = default;
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { Restore(); }
  void Hourglass() {
    if (!busy_) QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
  }
  void Restore() {
    if (busy_) QApplication::restoreOverrideCursor();
    busy_ = false;
  }

private:
  bool busy_ = false;
};

QLineEdit* NewEdit(QWidget* parent, int width = 0) {
  auto* e = new QLineEdit(parent);
  if (width > 0) e->setMaximumWidth(width);
  return e;
}

}  // namespace

// ---------------------------------------------------------------- building

QLabel* TForm1::HelpLabel(const QString& caption, const QString& keyword) {
  auto* l = new QLabel(caption);
  l->setProperty("helpKeyword", keyword);
  l->setCursor(Qt::WhatsThisCursor);
  l->setToolTip("Click for help");
  l->installEventFilter(this);
  return l;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched->property("helpKeyword").isValid()) {
    Guarded([&] { HelpOnKeyword(watched); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::BuildMenus() {
  File1 = menuBar()->addMenu("File");
  MSave = File1->addAction("Save");
  MSave->setShortcut(QKeySequence("Ctrl+S"));
  MOpen = File1->addAction("Open");
  MOpen->setShortcut(QKeySequence("Ctrl+O"));
  MergeresultsintoQVZdatafile1 = File1->addAction("Merge results into file");
  File1->addSeparator();
  exit1 = File1->addAction("Exit");
  Help1 = menuBar()->addMenu("Help");
  About1 = Help1->addAction("About");
  Help2 = Help1->addAction("Brisko Help");
  Help2->setShortcut(QKeySequence(Qt::Key_F1));

  ToolBar1 = addToolBar("Tools");
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(20, 20));
  auto tool = [this](QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(ToolBar1);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    return b;
  };
  SpeedButtonOpen = tool(QStyle::SP_DialogOpenButton, "Open file");
  SpeedButtonSave = tool(QStyle::SP_DialogSaveButton, "Save file");
  SpeedButtonRun = tool(QStyle::SP_MediaPlay, "Compute");
  SpeedButtonMerge = tool(QStyle::SP_FileDialogContentsView, "Merge results into file");
  SpeedButtonHelp = tool(QStyle::SP_MessageBoxQuestion, "Help");
}

void TForm1::BuildInputPage() {
  auto* page = TabSheetInput;
  auto* columns = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  // Site
  GroupBoxSite = new QGroupBox("Site Data", page);
  {
    auto* g = new QGridLayout(GroupBoxSite);
    LabelSiteInfo = HelpLabel("SiteInfo", "siteinfo");
    LabelLatitude = HelpLabel("Latitude of site", "Latitude");
    LabelLongitude = HelpLabel("Longitude", "Longitude");
    LabelAlbedo = HelpLabel("Albedo", "Albedo");
    EditSiteInfo = NewEdit(GroupBoxSite);
    EditLatitude = NewEdit(GroupBoxSite, 110);
    EditLongitude = NewEdit(GroupBoxSite, 110);
    EditAlbedo = NewEdit(GroupBoxSite, 110);
    g->addWidget(LabelSiteInfo, 0, 0);
    g->addWidget(EditSiteInfo, 0, 1, 1, 2);
    g->addWidget(LabelLatitude, 1, 0);
    g->addWidget(EditLatitude, 1, 1);
    g->addWidget(LabelLongitude, 2, 0);
    g->addWidget(EditLongitude, 2, 1);
    g->addWidget(LabelAlbedo, 3, 0);
    g->addWidget(EditAlbedo, 3, 1);
    g->setColumnStretch(2, 1);
  }
  left->addWidget(GroupBoxSite);

  // Soil hydrology
  GroupBoxSoil = new QGroupBox("Soil Hydrological Data", page);
  {
    auto* g = new QGridLayout(GroupBoxSoil);
    LabelThetaSat = HelpLabel("Water content at saturation", "Watercontentatsaturation");
    LabelThetaFC = HelpLabel("Water content at field capacity", "Watercontentatfieldcapacity");
    LabelThetaWP = HelpLabel("Water content at wilting point", "Watercontentatwiltingpoint");
    LabelTheta1bar = HelpLabel("Water content at -1 bar", "Watercontentatwiltingpoint");
    LabelThickness = new QLabel("Thickness root zone (m)", GroupBoxSoil);
    EditThetaSat = NewEdit(GroupBoxSoil, 110);
    EditThetaFC = NewEdit(GroupBoxSoil, 110);
    EditThetaWP = NewEdit(GroupBoxSoil, 110);
    EditTheta1bar = NewEdit(GroupBoxSoil, 110);
    EditThickness = NewEdit(GroupBoxSoil, 110);
    LabelThickness->hide();
    EditThickness->hide();
    g->addWidget(LabelThetaSat, 0, 0);
    g->addWidget(EditThetaSat, 0, 1);
    g->addWidget(LabelThetaFC, 1, 0);
    g->addWidget(EditThetaFC, 1, 1);
    g->addWidget(LabelThetaWP, 2, 0);
    g->addWidget(EditThetaWP, 2, 1);
    g->addWidget(LabelTheta1bar, 3, 0);
    g->addWidget(EditTheta1bar, 3, 1);
    g->addWidget(LabelThickness, 4, 0);
    g->addWidget(EditThickness, 4, 1);
    CheckBox1 = new QCheckBox("Compute water contents from soil properties ", GroupBoxSoil);
    g->addWidget(CheckBox1, 5, 0, 1, 3);
    g->setColumnStretch(2, 1);

    GroupBoxSoilPhys = new QGroupBox("Soil physical data", GroupBoxSoil);
    auto* p = new QGridLayout(GroupBoxSoilPhys);
    LabelClay = HelpLabel("Clay content (%)", "Claycontent");
    LabelSand = HelpLabel("Sand content (%)", "Sandcontent");
    LabelOrgC = HelpLabel("Organic carbon (%)", "Organiccarbon");
    LabelBD = HelpLabel("Bulkdensity (g/cm3)", "Bulkdensity");
    EditClay = NewEdit(GroupBoxSoilPhys, 90);
    EditSand = NewEdit(GroupBoxSoilPhys, 90);
    EditOrgC = NewEdit(GroupBoxSoilPhys, 90);
    EditBD = NewEdit(GroupBoxSoilPhys, 90);
    Button3 = new QPushButton("Get texture from Triangle", GroupBoxSoilPhys);
    ButtonBd = new QPushButton("Compute bulkdensity from texture and OrgC data", GroupBoxSoilPhys);
    Button1 = new QPushButton("Compute water contents ", GroupBoxSoilPhys);
    p->addWidget(LabelClay, 0, 0);
    p->addWidget(EditClay, 0, 1);
    p->addWidget(Button3, 0, 2, 2, 1);
    p->addWidget(LabelSand, 1, 0);
    p->addWidget(EditSand, 1, 1);
    p->addWidget(LabelOrgC, 2, 0);
    p->addWidget(EditOrgC, 2, 1);
    p->addWidget(LabelBD, 3, 0);
    p->addWidget(EditBD, 3, 1);
    p->addWidget(ButtonBd, 4, 0, 1, 3);
    p->addWidget(Button1, 5, 0, 1, 3);
    p->setColumnStretch(2, 1);
    g->addWidget(GroupBoxSoilPhys, 6, 0, 1, 3);
    GroupBoxSoilPhys->setEnabled(false);
    GroupBoxSoilPhys->hide();
  }
  left->addWidget(GroupBoxSoil);
  left->addStretch(1);

  // Meteorology
  GroupBoxMeteo = new QGroupBox("Meteorological data", page);
  {
    auto* m = new QVBoxLayout(GroupBoxMeteo);
    GroupBoxFiles = new QGroupBox("Data files (if left blank, data taken from data base)", GroupBoxMeteo);
    auto* g = new QGridLayout(GroupBoxFiles);
    auto fileRow = [&](int row, QLabel*& label, const QString& caption, const QString& keyword,
                       QLineEdit*& edit, QToolButton*& browse, TRadioGroup*& group) {
      label = HelpLabel(caption, keyword);
      edit = NewEdit(GroupBoxFiles);
      edit->setMinimumWidth(220);
      browse = new QToolButton(GroupBoxFiles);
      browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
      browse->setToolTip("Browse");
      group = new TRadioGroup(QString(), {"daily", "monthly"}, GroupBoxFiles, 2);
      group->setFlat(true);
      group->SetItemIndex(1);
      g->addWidget(label, 2 * row, 0, 1, 3);
      g->addWidget(edit, 2 * row + 1, 0);
      g->addWidget(browse, 2 * row + 1, 1);
      g->addWidget(group, 2 * row + 1, 2);
    };
    fileRow(0, LabelTempFile, "File with temperature data", "Nameoffilewithtemperature",
            EditTempFileName, SpeedButtonOpenTempFile, RadioGroupTemp);
    fileRow(1, LabelPrecFile, "File with precipitation data", "Nameoffilewithprecipitation",
            EditPrecFileName, SpeedButtonOpenPrecFile, RadioGroupPrec);
    fileRow(2, LabelSunFile, "File with sunshine data", "Nameoffilewithsunshine", EditSunFileName,
            SpeedButtonOpenSunFile, RadioGroupSun);
    LabelSSUnits = HelpLabel("Units of sunshine data", "");
    ComboBoxSunshineUnits = new QComboBox(GroupBoxFiles);
    ComboBoxSunshineUnits->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EditSSUnits = NewEdit(GroupBoxFiles);
    EditSSUnits->hide();
    g->addWidget(LabelSSUnits, 6, 0, 1, 3);
    g->addWidget(ComboBoxSunshineUnits, 7, 0, 1, 3);
    g->setColumnStretch(0, 1);
    m->addWidget(GroupBoxFiles);
    auto* years = new QHBoxLayout;
    LabelMetYears = HelpLabel("Number of  MetYears", "MetYears");
    EditMetYears = NewEdit(GroupBoxMeteo, 90);
    years->addWidget(LabelMetYears);
    years->addWidget(EditMetYears);
    years->addStretch(1);
    m->addLayout(years);
    LabelBGFile = new QLabel("Not set yet", GroupBoxMeteo);
    LabelBGFile->setWordWrap(true);
    LabelBGFile->hide();
    m->addWidget(LabelBGFile);
  }
  right->addWidget(GroupBoxMeteo);

  GroupBoxRun = new QGroupBox("Run", page);
  {
    auto* r = new QHBoxLayout(GroupBoxRun);
    ButtonRunModel = new QPushButton("Run hydrological model", GroupBoxRun);
    ButtonRunModel->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    r->addWidget(ButtonRunModel);
    r->addStretch(1);
  }
  right->addWidget(GroupBoxRun);
  right->addStretch(1);
}

void TForm1::BuildResultsPage() {
  auto* page = TabSheetResults;
  auto* v = new QVBoxLayout(page);
  auto resultRow = [this](QGridLayout* g, int row, const QString& caption, const QString& keyword,
                          QWidget* parent) {
    g->addWidget(HelpLabel(caption, keyword), row, 0);
    auto* e = NewEdit(parent, 140);
    g->addWidget(e, row, 1);
    return e;
  };
  GroupBoxResults = new QGroupBox("Results", page);
  {
    auto* g = new QGridLayout(GroupBoxResults);
    Editrf_min = resultRow(g, 0, "rf_min", "rf_min", GroupBoxResults);
    Editrf_nit = resultRow(g, 1, "rf_nit", "rf_nit", GroupBoxResults);
    Editrf_denit = resultRow(g, 2, "rf_denit", "rf_denit", GroupBoxResults);
    EditTheta = resultRow(g, 3, "Soil moisture content", "Soilwatercontent", GroupBoxResults);
    EditPercol = resultRow(g, 4, "Precipitation surplus (mm/yr)", "Precipitationsurplus", GroupBoxResults);
    EditTemp = resultRow(g, 5, QString::fromUtf8("Temperature  (\u00b0C)"), "Temperature", GroupBoxResults);
    EditPrec = resultRow(g, 6, "Precipitation (mm/yr)", "Precipitation", GroupBoxResults);
    EditAet = resultRow(g, 7, "Actual evapotranspiration (mm/yr)", "Actualevapotranspiration1", GroupBoxResults);
    EditPet = resultRow(g, 8, "Potential evapotranspiration (mm/yr)", "Potentialevapotranspiration1", GroupBoxResults);
    g->setColumnStretch(2, 1);
  }
  v->addWidget(GroupBoxResults);
  auto* lower = new QHBoxLayout;
  GroupBoxRUV = new QGroupBox("Results for RUV", page);
  {
    auto* g = new QGridLayout(GroupBoxRUV);
    EditPARtop = resultRow(g, 0, "Photosynthetic Active Radiation", "PhotosyntheticActiveRadiation", GroupBoxRUV);
    g->setColumnStretch(2, 1);
  }
  GroupBoxRothC = new QGroupBox("Reduction function new QVZ+ C/N model (RothC)", page);
  {
    auto* g = new QGridLayout(GroupBoxRothC);
    Editrf_miR = resultRow(g, 0, "rf_miR", "rf_miR", GroupBoxRothC);
    g->setColumnStretch(2, 1);
  }
  lower->addWidget(GroupBoxRUV, 1);
  lower->addWidget(GroupBoxRothC, 1);
  v->addLayout(lower);
  v->addStretch(1);
}

void TForm1::Connect() {
  auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(MSave, &QAction::triggered, &TForm1::SpeedButtonSaveClick);
  on(MOpen, &QAction::triggered, &TForm1::MOpenClick);
  on(MergeresultsintoQVZdatafile1, &QAction::triggered, &TForm1::MergeresultsintoQVZdatafile1Click);
  on(exit1, &QAction::triggered, &TForm1::exit1Click);
  on(About1, &QAction::triggered, &TForm1::About1Click);
  on(Help2, &QAction::triggered, &TForm1::Help2Click);
  on(SpeedButtonOpen, &QToolButton::clicked, &TForm1::SpeedButtonOpenClick);
  on(SpeedButtonSave, &QToolButton::clicked, &TForm1::SpeedButtonSaveClick);
  on(SpeedButtonRun, &QToolButton::clicked, &TForm1::SpeedButtonRunClick);
  on(SpeedButtonMerge, &QToolButton::clicked, &TForm1::SpeedButtonMergeClick);
  on(SpeedButtonHelp, &QToolButton::clicked, &TForm1::SpeedButtonHelpClick);
  on(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  on(CheckBox1, &QCheckBox::clicked, &TForm1::CheckBox1Click);
  on(SpeedButtonOpenTempFile, &QToolButton::clicked, &TForm1::SpeedButtonOpenTempFileClick);
  on(SpeedButtonOpenPrecFile, &QToolButton::clicked, &TForm1::SpeedButtonOpenPrecFileClick);
  on(SpeedButtonOpenSunFile, &QToolButton::clicked, &TForm1::SpeedButtonOpenSunFileClick);
  on(RadioGroupSun, &TRadioGroup::clicked, &TForm1::RadioGroupSunClick);
  on(ComboBoxSunshineUnits, &QComboBox::activated, &TForm1::ComboBoxSunshineUnitsChange);
  on(ButtonRunModel, &QPushButton::clicked, &TForm1::ButtonRunModelClick);
  on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
  on(ButtonBd, &QPushButton::clicked, &TForm1::ButtonBdClick);
}

TForm1::TForm1(Dialogs* dialogs, QWidget* parent, const QString& appDir)
    : QMainWindow(parent), AppDir_(appDir) {
  if (dialogs) Dialogs_ = dialogs;
  else {
    OwnDialogs_ = std::make_unique<QtDialogs>();
    Dialogs_ = OwnDialogs_.get();
  }
  // 1. The window; numbers are read and written with "." from here on.
  std::setlocale(LC_NUMERIC, "C");
  setWindowTitle("Brisko v1.9");
  BuildMenus();
  auto* central = new QWidget(this);
  auto* stack = new QStackedLayout(central);
  stack->setStackingMode(QStackedLayout::StackAll);
  PageControl1 = new QTabWidget(central);
  TabSheetInput = new QWidget;
  TabSheetResults = new QWidget;
  TabSheetGraphs = new QWidget;
  PageControl1->addTab(TabSheetInput, "Input Data");
  PageControl1->addTab(TabSheetResults, "Results");
  PageControl1->addTab(TabSheetGraphs, "Graphs");
  BuildInputPage();
  BuildResultsPage();
  WebBrowser1 = new QTextBrowser(central);
  WebBrowser1->setFrameShape(QFrame::NoFrame);
  stack->addWidget(PageControl1);
  stack->addWidget(WebBrowser1);
  setCentralWidget(central);
  StatusPanel = new QLabel(this);
  statusBar()->addWidget(StatusPanel, 1);
  FormAbout = new TFormAbout(this);
  Timer1 = new QTimer(this);
  Timer1->setInterval(SplashMilliseconds);
  Timer1->setSingleShot(true);

  // 2. Parameter fields and their keywords, resolution groups.
  ResolutionGroups = {RadioGroupTemp, RadioGroupPrec, RadioGroupSun};
  ParamEdits = {EditSiteInfo,  EditLatitude,     EditLongitude,    EditAlbedo,      EditThetaSat,
                EditThetaFC,   EditThetaWP,      EditTheta1bar,    EditTempFileName, EditPrecFileName,
                EditSunFileName, EditMetYears,   EditSSUnits,      EditBD,          EditClay,
                EditSand,      EditOrgC};
  for (const char* k : ParamKeywords) ParamNames << QString::fromLatin1(k);

  // 3. The data folder from the settings.
  {
    QSettings settings("Fennimoral", "Brisko");
    OptVec opt{"DataInstallDir", "string", QString()};
    if (!ReadRegistryOptions(settings, "1.9.1", std::span<OptVec>(&opt, 1)))
      Dlg().ShowMessage(this, "No install directory found in registry!");
    else if (!opt.Value.isEmpty() && opt.Value != "0")
      DataDir = opt.Value + "/";
  }

  // 4. Size, position, first page.
  resize(980, 700);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  PageControl1->setCurrentIndex(InputPage);

  // 5. Program folder.
  SetAppDirectory();

  // 6. Splash page over the pages.
  WebBrowser1->setSource(QUrl::fromLocalFile(ExeDir + "html/hyd_text.html"));
  stack->setCurrentWidget(WebBrowser1);
  WebBrowser1->raise();

  // 7, 8, 9. Help index, status text, commands disabled until the splash ends.
  Help_ = std::make_unique<HelpBrowser>();
  StatusPanel->setText("Click on input parameter name for help !");
  MOpen->setEnabled(false);
  MSave->setEnabled(false);
  SpeedButtonOpen->setEnabled(false);
  SpeedButtonSave->setEnabled(false);
  SpeedButtonMerge->setEnabled(false);
  SpeedButtonRun->setEnabled(false);

  // 10, 11. Help pages and their topic index.
  HelpWindow = new THelpWindow(ExeDir + "BriskoHELP/", this);
  Help_->ReadHeader(FileName(ExeDir + "BriskoHELP/Brisko.h"));

  // 12, 13. No graphs before a run.
  PageControl1->setTabVisible(GraphsPage, false);
  SetAppDirectory();

  // 14, 15. The computation store and the default climate normals.
  Hydrology_ = std::make_unique<THydrology>(FileName(ExeDir));
  DefaultMetFile_ = DataDir + "Cliav.new";
  THydrology::SetFileField(Hydrology_->MetFile, FileName(DefaultMetFile_));

  // 16. Sunshine units for the current sunshine resolution.
  RadioGroupSunClick();

  // 17. The chart page.
  SetupGraphsPage();

  Connect();
  Timer1->start();
}

TForm1::~TForm1() = default;

// ------------------------------------------------------------ small handlers

void TForm1::ShowError(const QString& text) { Dlg().ShowMessage(this, text); }

void TForm1::SetAppDirectory() {
  const QString dir = AppDir_.isEmpty() ? QCoreApplication::applicationDirPath() : AppDir_;
  if (dir.isEmpty()) return;
  ExeDir = dir.endsWith('/') ? dir : dir + "/";
  QDir::setCurrent(ExeDir);
}

void TForm1::Timer1Timer() {
  Timer1->stop();
  WebBrowser1->lower();
  WebBrowser1->hide();
  if (auto* stack = qobject_cast<QStackedLayout*>(centralWidget()->layout()))
    stack->setCurrentWidget(PageControl1);
  MOpen->setEnabled(true);
  MSave->setEnabled(true);
  SpeedButtonOpen->setEnabled(true);
  SpeedButtonSave->setEnabled(true);
  SpeedButtonMerge->setEnabled(true);
  SpeedButtonRun->setEnabled(true);
  FormAbout->SetDataDir(DataDir);
  Ready_ = true;
}

bool TForm1::ParamsModified() const {
  for (const QLineEdit* e : ParamEdits)
    if (e->isModified()) return true;
  return false;
}

void TForm1::exit1Click() {
  if (ParamsModified() && Dlg().AskYesNo(this, "Save Changes", "Save Changes to File ?")) {
    // An error while saving is shown by the caller and keeps the window;
    // a cancelled save dialog cancels the exit too.
    if (!MSaveClick()) return;
  }
  close();
}

void TForm1::About1Click() { Dlg().Execute(*FormAbout); }

void TForm1::CheckBox1Click() {
  const bool on = CheckBox1->isChecked();
  GroupBoxSoilPhys->setEnabled(on);
  GroupBoxSoilPhys->setVisible(on);
}

void TForm1::SpeedButtonOpenTempFileClick() {
  const QString f = Dlg().ChooseOpenFile(this, "Open", ProjectDir, "All files (*)");
  if (!f.isEmpty()) EditTempFileName->setText(FieldText(f));
}

void TForm1::SpeedButtonOpenPrecFileClick() {
  const QString f = Dlg().ChooseOpenFile(this, "Open", ProjectDir, "All files (*)");
  if (!f.isEmpty()) EditPrecFileName->setText(FieldText(f));
}

void TForm1::SpeedButtonOpenSunFileClick() {
  const QString f = Dlg().ChooseOpenFile(this, "Open", ProjectDir, "All files (*)");
  if (!f.isEmpty()) EditSunFileName->setText(FieldText(f));
}

// ------------------------------------------------------------ project files

void TForm1::SetParamText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(false);
}

void TForm1::ClearParamFields() {
  for (QLineEdit* e : ParamEdits) SetParamText(e, QString());
}

bool TForm1::MSaveClick() {
  std::array<std::string, NParams> values;
  for (int i = 0; i < NParams; ++i) values[static_cast<size_t>(i)] = Bytes(ParamEdits[static_cast<size_t>(i)]->text());
  // A project always names its sunshine unit, so that it opens again.
  if (values[SunshineUnitsIndex].empty()) values[SunshineUnitsIndex] = Bytes(ComboBoxSunshineUnits->currentText());
  std::array<int32_t, 3> res{};
  for (size_t i = 0; i < 3; ++i) res[i] = ResolutionGroups[i]->ItemIndex() == 0 ? 0 : 1;
  const QString name = Dlg().ChooseSaveFile(this, "Save", ProjectDir, "All files (*)");
  if (name.isEmpty()) return false;
  WriteProjectFile(name, ProjectFileText(values, res, OpenedExtras_));
  return true;
}

void TForm1::MOpenClick() {
  PageControl1->setTabVisible(GraphsPage, false);
  const QString name = Dlg().ChooseOpenFile(this, "Open", DataDir, "All files (*)");
  if (name.isEmpty()) return;
  OpenProject(name);
}

int TForm1::FindComboItem(const QComboBox& box, const QString& text) {
  for (int i = 0; i < box.count(); ++i)
    if (box.itemText(i).trimmed() == text) return i;
  return 0;
}

void TForm1::OpenProject(const QString& name) {
  THydrology& h = Hydrology();
  ClearParamFields();
  OpenedExtras_.clear();
  // A project without DefMetFile uses the default climate normals.
  THydrology::SetFileField(h.MetFile, FileName(DefaultMetFile_));
  h.ReadInputFile(FileName(name));
  ProjectDir = QFile::decodeName(FilePathOf(FileName(name)).c_str());

  std::array<std::string, 15> first;
  for (size_t i = 0; i < first.size(); ++i) first[i] = ParamKeywords[i];
  if (h.CountKnownKeywords(static_cast<int>(first.size()), first.data()) == 0) {
    Dlg().ShowMessage(this, "This is probably NOT a BRISKO input file !");
    return;
  }

  // Resolutions: the engine reads 1 as monthly and every other number as daily.
  bool read = false;
  std::string value;
  h.GetKeywordText("TimeResolution", read, value);
  const std::array<int32_t, 3> res = read ? ParseTimeResolution(value) : std::array<int32_t, 3>{1, 1, 1};
  for (size_t i = 0; i < 3; ++i) ResolutionGroups[i]->SetItemIndex(res[i] == 1 ? 1 : 0);

  for (int i = 0; i < NParams; ++i) {
    h.GetKeywordText(ParamKeywords[static_cast<size_t>(i)], read, value);
    if (read) SetParamText(ParamEdits[static_cast<size_t>(i)], Text(StripTrailingBlanks(value)));
  }
  for (const char* k : HiddenKeywords) {
    const std::string key = k;
    if (h.CountKnownKeywords(1, &key) == 0) continue;  // absent, or a default of the engine
    h.GetKeywordText(key, read, value);
    OpenedExtras_.emplace_back(key, value);
  }

  // Sunshine unit: the project's, or the flag of its sunshine file.
  if (!EditSSUnits->text().isEmpty()) {
    ComboBoxSunshineUnits->setCurrentIndex(FindComboItem(*ComboBoxSunshineUnits, EditSSUnits->text()));
  } else {
    h.GetKeywordText("SunFile", read, value);
    if (read) {
      const size_t monthly = RadioGroupSun->ItemIndex() == 0 ? 0 : 1;
      const char flag = SunshineFlagOf(value);
      if (flag == 'h' || flag == 'E')
        ComboBoxSunshineUnits->setCurrentIndex(FindComboItem(
            *ComboBoxSunshineUnits, SunshineUnitTexts[monthly][flag == 'h' ? 1 : 2]));
    }
  }

  // Variables without a data file come from the climate normals.
  auto blank = [](const char* f) { return f[0] == ' ' && f[1] == ' ' && f[2] == ' '; };
  if (blank(h.TempFile) || blank(h.PrecFile) || blank(h.SunFile)) {
    LabelBGFile->setText("Missing data taken from: " + QFile::decodeName(h.MetFile));
    LabelBGFile->setVisible(true);
  }

  if (EditThetaSat->text().isEmpty() || EditThetaFC->text().isEmpty() || EditThetaWP->text().isEmpty()) {
    CheckBox1->setChecked(true);
    CheckBox1Click();
  }
}

void TForm1::RadioGroupSunClick() {
  const size_t monthly = RadioGroupSun->ItemIndex() == 0 ? 0 : 1;
  ComboBoxSunshineUnits->clear();
  for (const char* t : SunshineUnitTexts[monthly]) ComboBoxSunshineUnits->addItem(QString::fromLatin1(t));
  ComboBoxSunshineUnits->setCurrentIndex(0);
  EditSSUnits->setText(ComboBoxSunshineUnits->currentText());
}

void TForm1::ComboBoxSunshineUnitsChange() { EditSSUnits->setText(ComboBoxSunshineUnits->currentText()); }

// --------------------------------------------------------------------- run

void TForm1::ButtonRunModelClick() {
  BusyCursor cursor;
  THydrology& h = Hydrology();
  auto number = [](const QLineEdit* e) { return static_cast<float>(StrToFloat(Bytes(e->text()))); };
  auto required = [&](const QLineEdit* e, const char* message) {
    if (e->text().isEmpty()) throw EBriskoError(message);
    return number(e);
  };
  auto resolutions = [&] {
    for (size_t i = 0; i < 3; ++i) h.IRESV[i] = ResolutionGroups[i]->ItemIndex() == 0 ? 0 : 1;
  };
  const std::string projectDir = FileName(ProjectDir);
  try {
    if (EditMetYears->text().isEmpty()) throw EBriskoError("No value for number of meteo years !");
    h.Latitude = required(EditLatitude, "No value for latitude !");
    h.Longitude = required(EditLongitude, "No value for longitude !");
    h.Albedo = required(EditAlbedo, "No value for albedo !");
    resolutions();
    std::string temp = Bytes(EditTempFileName->text()), prec = Bytes(EditPrecFileName->text());
    PrefixPath(temp, projectDir);
    PrefixPath(prec, projectDir);
    THydrology::SetFileField(h.TempFile, temp);
    THydrology::SetFileField(h.PrecFile, prec);
    h.ThetaSat = required(EditThetaSat, "No value for water content at saturation !");
    h.ThetaFC = required(EditThetaFC, "No value for water content field capacity !");
    h.ThetaWP = required(EditThetaWP, "No value for water content at wilting point !");
    cursor.Hourglass();

    h.Latitude = number(EditLatitude);
    h.Longitude = number(EditLongitude);
    h.ThetaSat = number(EditThetaSat);
    h.Albedo = number(EditAlbedo);
    h.Thickness = 1.0f;
    h.ThetaSat = number(EditThetaSat);
    h.ThetaWP = number(EditThetaWP);
    h.ThetaFC = number(EditThetaFC);
    h.Theta1bar = number(EditTheta1bar);
    h.NYears = StrToInt(TrimText(Bytes(EditMetYears->text())));
    resolutions();
    THydrology::SetFileField(h.SunFile, SunshineSpec(Bytes(EditSunFileName->text()),
                                                     ComboBoxSunshineUnits->currentIndex(), projectDir));
    h.ReadMeteo();

    cursor.Restore();
    PageControl1->setTabVisible(GraphsPage, true);
    cursor.Hourglass();
    h.RunHydrology();
    DrawGraph();
    auto show = [](QLineEdit* e, float v) { e->setText(QString::fromLatin1(FloatToStrFixed(static_cast<double>(v), 4, 4).c_str())); };
    show(Editrf_min, h.MeanRFMI);
    show(Editrf_nit, h.MeanRFNI);
    show(Editrf_denit, h.MeanRFDE);
    show(Editrf_miR, h.MeanRFMIR);
    show(EditTheta, h.MeanTheta);
    show(EditPercol, h.MeanPercol);
    show(EditTemp, h.MeanTemp);
    show(EditPrec, h.MeanPrec);
    show(EditPet, h.MeanPET);
    show(EditAet, h.MeanAET);
    show(EditPARtop, h.MeanPAR);
    cursor.Restore();
    PageControl1->setCurrentIndex(ResultsPage);
  } catch (const EBriskoError& e) {
    cursor.Restore();
    ShowError(QString::fromLatin1(e.what()));
  }
}

// -------------------------------------------------------------------- help

void TForm1::HelpOnKeyword(QObject* sender) {
  QString keyword = sender ? sender->property("helpKeyword").toString() : QString();
  const qsizetype paren = keyword.indexOf('(');
  if (paren >= 0) keyword = keyword.left(paren);
  keyword = keyword.trimmed();
  const int32_t context = Help().FindTopic(Bytes(keyword));
  if (context <= 0) Dlg().ShowMessage(this, "No such topic in help file !");
  HelpWindow->ShowTopic(context);
}

void TForm1::Help2Click() { HelpWindow->ShowContents(); }
