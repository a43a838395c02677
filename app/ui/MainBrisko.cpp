#include "MainBrisko.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStackedLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <clocale>
#include <exception>

#include "Dialogs.h"
#include "GraphsPage.h"
#include "HelpWindow.h"
#include "InputPage.h"
#include "ResultsPage.h"
#include "UFAbout.h"
#include "UFAvgRes.h"
#include "UFSelectMergePars.h"
#include "UFTexture.h"
#include "UFTransFunc.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/Ugenfuncs.h"

namespace {

constexpr int kInputPage = 0, kResultsPage = 1, kGraphsPage = 2;
constexpr int kSplashMilliseconds = 4000;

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

}  // namespace

template <class F> bool TForm1::Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ShowError(TextOfBytes(e.what()));
  } catch (...) {
    ShowError(QString());
  }
  return false;
}

template <class Step> void TForm1::PageStep(Step&& step) {
  Session_->SetInput(Input_->Fields());
  for (InputField field : step()) Input_->SetField(field, Session_->Input().*field);
}

// ---------------------------------------------------------------- building

void TForm1::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("File1");
  auto action = [](QMenu* menu, const char* text, const char* name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    return a;
  };
  MSave_ = action(file, "Save", "MSave");
  MSave_->setShortcut(QKeySequence("Ctrl+S"));
  MOpen_ = action(file, "Open", "MOpen");
  MOpen_->setShortcut(QKeySequence("Ctrl+O"));
  Merge_ = action(file, "Merge results into file", "MergeresultsintoQVZdatafile1");
  file->addSeparator();
  Exit_ = action(file, "Exit", "exit1");
  QMenu* help = menuBar()->addMenu("Help");
  help->setObjectName("Help1");
  About_ = action(help, "About", "About1");
  Help_ = action(help, "Brisko Help", "Help2");
  Help_->setShortcut(QKeySequence(Qt::Key_F1));

  QToolBar* tools = addToolBar("Tools");
  tools->setObjectName("ToolBar1");
  tools->setMovable(false);
  tools->setIconSize(QSize(20, 20));
  auto tool = [this, tools](QStyle::StandardPixmap icon, const QString& hint, const char* name) {
    auto* b = new QToolButton(tools);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    tools->addWidget(b);
    return b;
  };
  SpeedButtonOpen_ = tool(QStyle::SP_DialogOpenButton, "Open file", "SpeedButtonOpen");
  SpeedButtonSave_ = tool(QStyle::SP_DialogSaveButton, "Save file", "SpeedButtonSave");
  SpeedButtonRun_ = tool(QStyle::SP_MediaPlay, "Compute", "SpeedButtonRun");
  SpeedButtonMerge_ = tool(QStyle::SP_FileDialogContentsView, "Merge results into file", "SpeedButtonMerge");
  SpeedButtonHelp_ = tool(QStyle::SP_MessageBoxQuestion, "Help", "SpeedButtonHelp");
}

void TForm1::Connect() {
  auto on = [this](auto* sender, auto signal, auto handler) {
    connect(sender, signal, this, [this, handler](auto&&...) { Guarded([&] { (this->*handler)(); }); });
  };
  on(MSave_, &QAction::triggered, &TForm1::SpeedButtonSaveClick);
  on(MOpen_, &QAction::triggered, &TForm1::MOpenClick);
  on(Merge_, &QAction::triggered, &TForm1::MergeresultsintoQVZdatafile1Click);
  on(Exit_, &QAction::triggered, &TForm1::exit1Click);
  on(About_, &QAction::triggered, &TForm1::About1Click);
  on(Help_, &QAction::triggered, &TForm1::Help2Click);
  on(SpeedButtonOpen_, &QToolButton::clicked, &TForm1::SpeedButtonOpenClick);
  on(SpeedButtonSave_, &QToolButton::clicked, &TForm1::SpeedButtonSaveClick);
  on(SpeedButtonRun_, &QToolButton::clicked, &TForm1::SpeedButtonRunClick);
  on(SpeedButtonMerge_, &QToolButton::clicked, &TForm1::SpeedButtonMergeClick);
  on(SpeedButtonHelp_, &QToolButton::clicked, &TForm1::SpeedButtonHelpClick);
  on(Timer1_, &QTimer::timeout, &TForm1::Timer1Timer);

  on(Input_, &InputPage::soilComputationClicked, &TForm1::CheckBox1Click);
  connect(Input_, &InputPage::browseClicked, this, [this](InputField field) {
    Guarded([&] {
      if (field == &InputFields::TempFile) SpeedButtonOpenTempFileClick();
      else if (field == &InputFields::PrecFile) SpeedButtonOpenPrecFileClick();
      else if (field == &InputFields::SunFile) SpeedButtonOpenSunFileClick();
    });
  });
  on(Input_, &InputPage::sunshineResolutionClicked, &TForm1::RadioGroupSunClick);
  on(Input_, &InputPage::dataFilesChanged, &TForm1::ShowMissingData);
  on(Input_, &InputPage::fieldsChanged, &TForm1::ShowResultsState);
  connect(Input_, &InputPage::sunshineUnitChosen, this,
          [this](int index) { Guarded([&] { ComboBoxSunshineUnitsChange(index); }); });
  on(Input_, &InputPage::runClicked, &TForm1::ButtonRunModelClick);
  on(Input_, &InputPage::textureClicked, &TForm1::Button3Click);
  on(Input_, &InputPage::waterContentsClicked, &TForm1::Button1Click);
  on(Input_, &InputPage::bulkDensityClicked, &TForm1::ButtonBdClick);
  auto help = [this](const QString& keyword) { Guarded([&] { HelpOnKeyword(keyword); }); };
  connect(Input_, &InputPage::helpRequested, this, help);
  connect(Results_, &ResultsPage::helpRequested, this, help);

  on(Graphs_, &GraphsPage::variableClicked, &TForm1::RadioGroupMetVarClick);
  on(Graphs_, &GraphsPage::autoAxisClicked, &TForm1::CheckBoxAutoAxisClick);
  on(Graphs_, &GraphsPage::exportClicked, &TForm1::Button4Click);
  on(Graphs_, &GraphsPage::printClicked, &TForm1::Button5Click);
  on(Graphs_, &GraphsPage::saveClicked, &TForm1::Button6Click);
  on(Graphs_, &GraphsPage::redrawNeeded, &TForm1::PlotSelectedVariable);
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
  Stack_ = new QStackedLayout(central);
  // One page at a time: the welcome page hides the pages completely.
  Stack_->setStackingMode(QStackedLayout::StackOne);
  PageControl1_ = new QTabWidget(central);
  PageControl1_->setObjectName("PageControl1");
  Input_ = new InputPage;
  Results_ = new ResultsPage;
  Graphs_ = new GraphsPage;
  PageControl1_->addTab(Input_, "Input Data");
  PageControl1_->addTab(Results_, "Results");
  PageControl1_->addTab(Graphs_, "Graphs");
  WebBrowser1_ = new QTextBrowser(central);
  WebBrowser1_->setObjectName("WebBrowser1");
  WebBrowser1_->setFrameShape(QFrame::NoFrame);
  Stack_->addWidget(PageControl1_);
  Stack_->addWidget(WebBrowser1_);
  setCentralWidget(central);
  auto* status = new QLabel(this);
  status->setObjectName("StatusPanel");
  statusBar()->addWidget(status, 1);
  FormAbout_ = new TFormAbout(this);
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(kSplashMilliseconds);
  Timer1_->setSingleShot(true);

  // 2. The parameter fields follow the table of parameter rows (InputPage).
  // 3. The data folder from the settings.
  {
    QSettings settings("Fennimoral", "Brisko");
    if (const std::optional<QString> dir = BriskoSession::DataDirFromSettings(settings)) DataDir_ = *dir;
    else ShowError("No install directory found in registry!");
  }

  // 4. Size, position, first page.
  resize(980, 700);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  PageControl1_->setCurrentIndex(kInputPage);

  // 5. Program folder.
  SetAppDirectory();

  // 6. Welcome page over the pages.
  WebBrowser1_->setSource(QUrl::fromLocalFile(ExeDir_ + "html/hyd_text.html"));
  Stack_->setCurrentWidget(WebBrowser1_);
  WebBrowser1_->raise();

  // 8, 9. Status text, commands disabled until the welcome page closes.
  status->setText("Click on input parameter name for help !");
  for (QAction* a : {MOpen_, MSave_}) a->setEnabled(false);
  for (QToolButton* b : {SpeedButtonOpen_, SpeedButtonSave_, SpeedButtonMerge_, SpeedButtonRun_})
    b->setEnabled(false);

  // 10. Help pages.
  HelpWindow_ = new THelpWindow(ExeDir_ + "BriskoHELP/", this);

  // 12, 13. No graphs before a run.
  PageControl1_->setTabVisible(kGraphsPage, false);
  SetAppDirectory();

  // 7, 11, 14, 15. The help topic index, the computation store and the
  // default climate normals.
  Session_ = std::make_unique<BriskoSession>(ExeDir_, DataDir_);

  // 16. Sunshine units for the current sunshine resolution.
  RadioGroupSunClick();

  Connect();
  Timer1_->start();
  // A new window holds nothing to save.
  Input_->MarkUnchanged();
}

TForm1::~TForm1() = default;

// ------------------------------------------------------------ small handlers

// Errors may quote the bytes of a file that is no project: control bytes
// are shown escaped.
void TForm1::ShowError(const QString& text) {
  QString shown;
  for (const QChar c : text) {
    if (c.unicode() < 0x100) shown += QString::fromLatin1(EscapeControlBytes(std::string(1, static_cast<char>(c.unicode()))));
    else shown += c;
  }
  Dlg().ShowError(this, shown);
}

void TForm1::SetAppDirectory() {
  const QString dir = AppDir_.isEmpty() ? QCoreApplication::applicationDirPath() : AppDir_;
  if (dir.isEmpty()) return;
  ExeDir_ = dir.endsWith('/') ? dir : dir + "/";
  QDir::setCurrent(ExeDir_);
}

void TForm1::Timer1Timer() {
  Timer1_->stop();
  WebBrowser1_->lower();
  WebBrowser1_->hide();
  Stack_->setCurrentWidget(PageControl1_);
  for (QAction* a : {MOpen_, MSave_}) a->setEnabled(true);
  for (QToolButton* b : {SpeedButtonOpen_, SpeedButtonSave_, SpeedButtonMerge_, SpeedButtonRun_})
    b->setEnabled(true);
  FormAbout_->SetDataDir(DataDir_);
  Ready_ = true;
}

bool TForm1::SaveChangesFirst() {
  if (!Input_->Changed()) return true;
  switch (Dlg().AskYesNoCancel(this, "Save Changes", "Save Changes to File ?")) {
    case Dialogs::Answer::Yes:
      // An error while saving is shown by the caller and stops the command;
      // a cancelled save dialog stops it too.
      return MSaveClick();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: return false;
  }
  return false;
}

void TForm1::exit1Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  Guarded([&] { mayClose = SaveChangesFirst(); });
  if (mayClose) event->accept();
  else event->ignore();
}

void TForm1::About1Click() { Dlg().Execute(*FormAbout_); }

void TForm1::CheckBox1Click() { Input_->SetSoilComputation(Input_->SoilComputation()); }

void TForm1::BrowseDataFile(InputField field) {
  const QString title = field == &InputFields::TempFile   ? "Temperature data file"
                        : field == &InputFields::PrecFile ? "Precipitation data file"
                                                          : "Sunshine data file";
  const QString f = Dlg().ChooseOpenFile(this, title, Session_->ProjectDir(), "All files (*)");
  if (!f.isEmpty()) PageStep([&] { return Session_->ChooseDataFile(field, f); });
}

// ------------------------------------------------------------ project files

bool TForm1::MSaveClick() {
  Session_->SetInput(Input_->Fields());
  const QString name = Dlg().ChooseSaveFile(this, "Save project as", Session_->ProjectDir(), "All files (*)");
  if (name.isEmpty()) return false;
  Session_->SaveProject(name);
  Input_->MarkUnchanged();
  return true;
}

void TForm1::MOpenClick() {
  // Opening clears every field, also when the file then fails to load.
  if (!SaveChangesFirst()) return;
  const QString name = Dlg().ChooseOpenFile(this, "Open project", DataDir_, "All files (*)");
  // Cancelled: everything stays as it was.
  if (name.isEmpty()) return;
  PageControl1_->setTabVisible(kGraphsPage, false);
  Session_->SetInput(Input_->Fields());
  // The fields show the project read, or nothing when it could not be read;
  // either way there is nothing to save yet, and no result of an earlier
  // project stays on show.
  auto show = [this] {
    Input_->SetFields(Session_->Input());
    Input_->MarkUnchanged();
    ShowMissingData();
    ShowResults();
  };
  BriskoSession::OpenOutcome outcome;
  try {
    outcome = Session_->OpenProject(name);
  } catch (...) {
    show();
    throw;
  }
  show();
  if (!outcome.message.isEmpty()) {
    ShowError(outcome.message);
    return;
  }
  if (outcome.computeWaterContents) Input_->SetSoilComputation(true);
}

void TForm1::ShowMissingData() { Input_->ShowMissingData(Session_->MissingDataLabel(Input_->Fields())); }

void TForm1::ShowResults() {
  Results_->SetResults(Session_->LastResults().value_or(Results{}));
  ShowResultsState();
}

QString TForm1::OutdatedResults() const {
  const QStringList changed = Session_->ChangedRunInputs(Input_->Fields());
  if (changed.isEmpty()) return {};
  return "These are the results of the last run: its inputs have changed since (" + changed.join(", ") +
         "). Run the model again for the inputs shown.";
}

void TForm1::ShowResultsState() {
  const QString outdated = OutdatedResults();
  Results_->ShowOutdated(outdated);
  Graphs_->ShowOutdated(outdated);
}

void TForm1::RadioGroupSunClick() {
  Session_->SetInput(Input_->Fields());
  Session_->FillSunshineUnits();
  const InputFields& f = Session_->Input();
  Input_->SetSunshineUnits(f.SunshineUnitItems, f.SunshineUnitIndex);
  Input_->SetField(&InputFields::SunshineUnits, f.SunshineUnits);
}

void TForm1::ComboBoxSunshineUnitsChange(int index) {
  Session_->SetInput(Input_->Fields());
  Session_->ChooseSunshineUnit(index);
  Input_->SetField(&InputFields::SunshineUnits, Session_->Input().SunshineUnits);
}

// --------------------------------------------------------------------- run

void TForm1::ButtonRunModelClick() {
  BusyCursor cursor;
  // However the run ends, what shows is this run's: its results, or none.
  // Until its daily weather is built the store holds no run whole, so the
  // charts go too; after that they show what the engine computed so far.
  bool weatherBuilt = false;
  auto showOutcome = [&] {
    cursor.Restore();
    ShowResults();
    if (!weatherBuilt) PageControl1_->setTabVisible(kGraphsPage, false);
  };
  try {
    Session_->SetInput(Input_->Fields());
    Session_->CheckRunFields();
    cursor.Hourglass();
    Session_->BuildWeather();
    weatherBuilt = true;
    cursor.Restore();
    PageControl1_->setTabVisible(kGraphsPage, true);
    cursor.Hourglass();
    try {
      Session_->RunModel();
    } catch (...) {
      PlotSelectedVariable();
      throw;
    }
    PlotSelectedVariable();
  } catch (const EBriskoError& e) {
    showOutcome();
    ShowError(TextOfBytes(e.what()));
    return;
  } catch (...) {
    // "No values" of the means is shown by the window's error display.
    showOutcome();
    throw;
  }
  showOutcome();
  PageControl1_->setCurrentIndex(kResultsPage);
}

// -------------------------------------------------------------------- help

void TForm1::HelpOnKeyword(const QString& keyword) {
  const int32_t context = Session_->HelpContext(keyword);
  if (context <= 0) ShowError("No such topic in help file !");
  HelpWindow_->ShowTopic(context);
}

void TForm1::Help2Click() { HelpWindow_->ShowContents(); }

// ------------------------------------------------------------ page "Graphs"

void TForm1::PlotSelectedVariable() {
  Graphs_->Show(Session_->Chart(Graphs_->SelectedItem(), Graphs_->AutoAxis(), Graphs_->ColumnsToDraw()));
}

void TForm1::Button4Click() {
  // The series of inputs no longer shown are exported only on request.
  if (const QStringList changed = Session_->ChangedRunInputs(Input_->Fields()); !changed.isEmpty() &&
      Dlg().AskYesNoCancel(this, "Export timeseries",
                           "The graph shows the results of the last run: its inputs have changed since (" +
                               changed.join(", ") + ").\nExport the results of the last run?") != Dialogs::Answer::Yes)
    return;
  const QString name = Dlg().ChooseSaveFile(this, "Export time series", Session_->ProjectDir(), "All files (*)");
  if (name.isEmpty()) return;
  const QString failure = Session_->ExportSeries(Graphs_->SelectedItem(), name);
  if (!failure.isEmpty()) ShowError(failure);
}

void TForm1::Button5Click() {
  // The print dialog offers the printers there are and printing into a PDF
  // file, so that a machine without a printer can print too; it starts with
  // the choice of the last print.
  if (!Printer_) Printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QPrinter& printer = *Printer_;
  if (!Dlg().ChoosePrinter(this, printer)) return;
  // A PDF file is the user's file: printed into a file of our own, then
  // written through the one writer, which replaces no file the user may not
  // write and an old one only by a complete new one.
  const QString pdfFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  const QString target = pdfFile.isEmpty() ? printer.printerName() : ShownName(pdfFile);
  QTemporaryDir scratch;
  if (!pdfFile.isEmpty()) {
    if (const std::optional<QString> refusal = BriskoSession::WriteRefusal(pdfFile)) {
      ShowError(*refusal);
      return;
    }
    if (!scratch.isValid()) {
      ShowError("Cannot print the graph on " + target + " !");
      return;
    }
    printer.setOutputFileName(scratch.filePath("graph.pdf"));
  }
  // The printer keeps the user's choice for the next print.
  struct Choice {
    QPrinter& printer;
    const QString& file;
    ~Choice() {
      if (!file.isEmpty()) printer.setOutputFileName(file);
    }
  } const keep{printer, pdfFile};
  {
    QPainter painter;
    if (!painter.begin(&printer)) {
      ShowError("Cannot print the graph on " + target + " !");
      return;
    }
    Graphs_->Print(painter, [this] { PlotSelectedVariable(); });
    if (!painter.end()) {
      ShowError("Cannot print the graph on " + target + " !");
      return;
    }
  }
  if (pdfFile.isEmpty()) return;
  QFile printed(scratch.filePath("graph.pdf"));
  if (!printed.open(QIODevice::ReadOnly)) {
    ShowError("Cannot print the graph on " + target + " !");
    return;
  }
  const QByteArray bytes = printed.readAll();
  const QString failure =
      BriskoSession::WriteUserFile(pdfFile, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!failure.isEmpty()) ShowError(failure);
}

void TForm1::Button6Click() {
  // The chooser refuses, or asks about replacing, the file written: the
  // name with the ending of the picture's type where it has none.
  QString chosenFilter;
  const QString name = Dlg().ChooseSaveFile(
      this, "Save graph as picture", Session_->ProjectDir(), "bitmap (*.bmp);;PNG image (*.png)", &chosenFilter,
      [](const QString& typed, const QString& filter) { return BriskoSession::PictureFileOf(typed, filter).fileName; });
  if (name.isEmpty()) return;
  const BriskoSession::PictureFile picture = BriskoSession::PictureFileOf(name, chosenFilter);
  // The picture is made in memory, then written as any user's file.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!Graphs_->Picture().save(&buffer, picture.format.constData())) {
    ShowError("Cannot write " + ShownName(picture.fileName) + ": the graph cannot be made into a " +
              QString::fromLatin1(picture.format) + " picture !");
    return;
  }
  const QString failure = BriskoSession::WriteUserFile(
      picture.fileName, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  if (!failure.isEmpty()) ShowError(failure);
}

// -------------------------------------------------------------------- merge

void TForm1::MergeresultsintoQVZdatafile1Click() {
  const InputFields input = Input_->Fields();
  const Results results = Results_->GetResults();
  // Numbers of another project, or none, or of inputs no longer shown, are
  // never merged.
  if (const auto refusal = Session_->MergeRefusal(input)) {
    ShowError(refusal->text);
    return;
  }
  // Made on the first merge; they keep their ticks and fields for the rest
  // of the program's run.
  if (!SelectPars_) SelectPars_ = new TFormSelectedMergePars(this);
  if (!AvgRes_) AvgRes_ = new TFormAvgRes(Dlg(), this);

  // 1. The boxes of rows with a value; the ticks choose the rows.
  std::array<int, TFormSelectedMergePars::NBoxes> flags{};
  const auto enabled = BriskoSession::MergeBoxesEnabled(input, results);
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = enabled[i] ? 1 : 0;
  SelectPars_->EnableBoxes(flags);
  // Cancel, Esc or closing the dialog: nothing is merged.
  if (Dlg().Execute(*SelectPars_) != QDialog::Accepted) return;
  SelectPars_->GetSelection(flags);
  BriskoSession::MergeRequest request;
  for (size_t i = 0; i < flags.size(); ++i) request.ticks[i] = flags[i] == 1;

  // 2, 3. The data file, read whole.
  request.dataFile = Dlg().ChooseOpenFile(this, "Data file of the soil model to merge the results into", DataDir_,
                                          "All files (*)");
  if (request.dataFile.isEmpty()) return;
  std::optional<std::string> content = BriskoSession::ReadMergeFile(request.dataFile);
  if (!content) {
    ShowError("Cannot open QVZ file for read...");
    return;
  }
  if (const std::optional<QString> refusal = BriskoSession::WriteRefusal(request.dataFile)) {
    ShowError(*refusal);
    return;
  }
  if (const auto refusal = BriskoSession::MergeFileRefusal(request.dataFile, *content)) {
    ShowError(refusal->text);
    return;
  }
  if (const auto nothing = BriskoSession::NothingToMerge(request.ticks, input, results)) {
    Dlg().ShowMessage(this, nothing->text);
    return;
  }
  request.content = std::move(*content);

  // 5. Output resolution; Cancel, Esc or closing the dialog: nothing is merged.
  if (Dlg().Execute(*AvgRes_) != QDialog::Accepted) return;
  request.resolution = AvgRes_->GetResolution();
  request.yearlyFile = AvgRes_->GetTimeSeriesFile();
  request.firstYear = AvgRes_->FirstYearText();
  request.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

  // 6-9.
  const BriskoSession::Message m = Session_->Merge(request, input, results);
  if (m.error) ShowError(m.text);
  else Dlg().ShowMessage(this, m.text);
}

// -------------------------------------------------------------- soil helpers

void TForm1::Button3Click() {
  if (!Form2_) Form2_ = new TForm2(&Dlg(), this);
  if (Dlg().Execute(*Form2_) != QDialog::Accepted) return;
  Input_->SetField(&InputFields::Clay, Form2_->ClayText());
  Input_->SetField(&InputFields::Sand, Form2_->SandText());
}

void TForm1::Button1Click() {
  PageStep([this] { return Session_->ComputeWaterContents(); });
}

void TForm1::ButtonBdClick() {
  if (!FormTransFunc_) FormTransFunc_ = new TFormTransFunc(this);
  if (Dlg().Execute(*FormTransFunc_) != QDialog::Accepted) return;
  const int function = FormTransFunc_->GetTransferFunction();
  PageStep([this, function] { return Session_->ComputeBulkDensity(function); });
}
