// The main window of Brisko: parameter fields, the run, result fields, the
// chart page, and the menus and tool bar that reach them.
//
// Handlers keep their historic names (MOpenClick, ButtonRunModelClick, ...).
// They throw EBriskoError (or other std::exception) for the user to see;
// the connections made in the constructor catch and show them (ShowError).
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "RadioGroup.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QChart;
class QChartView;
class QXYSeries;
class QLineSeries;

class HelpBrowser;
class THydrology;
class TFormAbout;
class THelpWindow;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  static constexpr int NParams = 17;

  // Builds the window. dialogs answers every modal question (QtDialogs when
  // null; the window does not own it). appDir stands in for the folder of the
  // executable when given (libraries, help and splash page are found there).
  // Throws EBriskoError when the help index or the libraries cannot be read
  // or bound.
  explicit TForm1(Dialogs* dialogs = nullptr, QWidget* parent = nullptr,
                  const QString& appDir = QString());
  ~TForm1() override;

  // ---- access for the window's parts ----
  THydrology& Hydrology() { return *Hydrology_; }
  HelpBrowser& Help() { return *Help_; }
  Dialogs& Dlg() { return *Dialogs_; }
  // Runs a handler, showing any error it throws (the application's error
  // display). Returns false when it threw.
  template <class F> bool Guarded(F&& f);
  void ShowError(const QString& text);
  bool IsReady() const { return Ready_; }  // true after the splash timer

  // ---- designed controls ----
  // menus
  QMenu* File1 = nullptr;
  QAction* MSave = nullptr;
  QAction* MOpen = nullptr;
  QAction* MergeresultsintoQVZdatafile1 = nullptr;
  QAction* exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QAction* Help2 = nullptr;
  // tool bar
  QToolBar* ToolBar1 = nullptr;
  QToolButton* SpeedButtonOpen = nullptr;
  QToolButton* SpeedButtonSave = nullptr;
  QToolButton* SpeedButtonRun = nullptr;
  QToolButton* SpeedButtonMerge = nullptr;
  QToolButton* SpeedButtonHelp = nullptr;
  // splash page over the pages, and its timer
  QTextBrowser* WebBrowser1 = nullptr;
  QTimer* Timer1 = nullptr;
  // pages
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetInput = nullptr;    // "Input Data"
  QWidget* TabSheetResults = nullptr;  // "Results"
  QWidget* TabSheetGraphs = nullptr;   // "Graphs": created empty, without layout; SetupGraphsPage fills it
  QWidget* GraphControls = nullptr;    // container of the chart's controls; made by SetupGraphsPage
  // "Input Data": site
  QGroupBox* GroupBoxSite = nullptr;
  QLabel* LabelSiteInfo = nullptr;
  QLabel* LabelLatitude = nullptr;
  QLabel* LabelLongitude = nullptr;
  QLabel* LabelAlbedo = nullptr;
  QLineEdit* EditSiteInfo = nullptr;
  QLineEdit* EditLatitude = nullptr;
  QLineEdit* EditLongitude = nullptr;
  QLineEdit* EditAlbedo = nullptr;
  // soil hydrology
  QGroupBox* GroupBoxSoil = nullptr;
  QLabel* LabelThetaSat = nullptr;
  QLabel* LabelThetaFC = nullptr;
  QLabel* LabelThetaWP = nullptr;
  QLabel* LabelTheta1bar = nullptr;
  QLabel* LabelThickness = nullptr;  // hidden
  QLineEdit* EditThetaSat = nullptr;
  QLineEdit* EditThetaFC = nullptr;
  QLineEdit* EditThetaWP = nullptr;
  QLineEdit* EditTheta1bar = nullptr;
  QLineEdit* EditThickness = nullptr;  // hidden
  QCheckBox* CheckBox1 = nullptr;      // "Compute water contents from soil properties "
  QGroupBox* GroupBoxSoilPhys = nullptr;  // "Soil physical data"
  QLabel* LabelClay = nullptr;
  QLabel* LabelSand = nullptr;
  QLabel* LabelOrgC = nullptr;
  QLabel* LabelBD = nullptr;
  QLineEdit* EditClay = nullptr;
  QLineEdit* EditSand = nullptr;
  QLineEdit* EditOrgC = nullptr;
  QLineEdit* EditBD = nullptr;
  QPushButton* Button3 = nullptr;  // "Get texture from Triangle"
  QPushButton* ButtonBd = nullptr; // "Compute bulkdensity from texture and OrgC data"
  QPushButton* Button1 = nullptr;  // "Compute water contents "
  // meteorology
  QGroupBox* GroupBoxMeteo = nullptr;
  QGroupBox* GroupBoxFiles = nullptr;
  QLabel* LabelTempFile = nullptr;
  QLabel* LabelPrecFile = nullptr;
  QLabel* LabelSunFile = nullptr;
  QLineEdit* EditTempFileName = nullptr;
  QLineEdit* EditPrecFileName = nullptr;
  QLineEdit* EditSunFileName = nullptr;
  QToolButton* SpeedButtonOpenTempFile = nullptr;
  QToolButton* SpeedButtonOpenPrecFile = nullptr;
  QToolButton* SpeedButtonOpenSunFile = nullptr;
  TRadioGroup* RadioGroupTemp = nullptr;  // item 0 "daily", 1 "monthly"
  TRadioGroup* RadioGroupPrec = nullptr;
  TRadioGroup* RadioGroupSun = nullptr;
  QLabel* LabelSSUnits = nullptr;         // "Units of sunshine data"
  QComboBox* ComboBoxSunshineUnits = nullptr;
  QLineEdit* EditSSUnits = nullptr;       // hidden: text of the chosen unit
  QLabel* LabelMetYears = nullptr;
  QLineEdit* EditMetYears = nullptr;
  QLabel* LabelBGFile = nullptr;          // hidden until a project lacks data files
  // run
  QGroupBox* GroupBoxRun = nullptr;
  QPushButton* ButtonRunModel = nullptr;
  QLabel* StatusPanel = nullptr;          // the status bar's one panel
  // "Results"
  QGroupBox* GroupBoxResults = nullptr;
  QLineEdit* Editrf_min = nullptr;
  QLineEdit* Editrf_nit = nullptr;
  QLineEdit* Editrf_denit = nullptr;
  QLineEdit* EditTheta = nullptr;
  QLineEdit* EditPercol = nullptr;
  QLineEdit* EditTemp = nullptr;
  QLineEdit* EditPrec = nullptr;
  QLineEdit* EditAet = nullptr;
  QLineEdit* EditPet = nullptr;
  QGroupBox* GroupBoxRUV = nullptr;
  QLineEdit* EditPARtop = nullptr;
  QGroupBox* GroupBoxRothC = nullptr;
  QLineEdit* Editrf_miR = nullptr;
  // "Graphs": created and connected by SetupGraphsPage
  QChartView* ChartView1 = nullptr;
  QChart* Chart1 = nullptr;
  QXYSeries* Series1 = nullptr;  // line
  QXYSeries* Series2 = nullptr;  // bars
  QXYSeries* Series3 = nullptr;  // "Saturation"
  QXYSeries* Series4 = nullptr;  // "Field capacity"
  QXYSeries* Series5 = nullptr;  // "Wilting point"
  std::array<QLineSeries*, 50> YearLines{};  // year separators
  TRadioGroup* RadioGroupMetVar = nullptr;   // "Select variable"
  QCheckBox* CheckBoxAutoAxis = nullptr;     // "Automatic scaling of graph axes"
  QPushButton* Button4 = nullptr;            // "Export timeseries to file"
  QPushButton* Button5 = nullptr;            // "Print graph"
  QPushButton* Button6 = nullptr;            // "Save graph"
  // about box
  TFormAbout* FormAbout = nullptr;
  // help window (opened on demand)
  THelpWindow* HelpWindow = nullptr;

  // ---- program members ----
  std::array<QLineEdit*, NParams> ParamEdits{};
  QStringList ParamNames;                      // project keywords, aligned with ParamEdits
  std::array<TRadioGroup*, 3> ResolutionGroups{};  // temperature, precipitation, sunshine
  QString ExeDir;      // folder of the executable, ending in "/"
  QString DataDir;     // data folder from the settings, ending in "/", or empty
  QString ProjectDir;  // folder of the project last opened, ending in "/"

  // Per-part state of the chart and merge pages and the soil helpers; each
  // part defines its own struct in its own file.
  struct GraphsState;
  std::shared_ptr<GraphsState> Graphs;
  struct MergeState;
  std::shared_ptr<MergeState> Merge;
  struct SoilState;
  std::shared_ptr<SoilState> Soil;

  // ---- handlers: window, project files, run, help ----
  void Timer1Timer();
  void exit1Click();
  void About1Click();
  void CheckBox1Click();
  void CheckBoxBGMeteoClick() {}
  void SpeedButtonOpenTempFileClick();
  void SpeedButtonOpenPrecFileClick();
  void SpeedButtonOpenSunFileClick();
  void SpeedButtonOpenClick() { MOpenClick(); }
  void SpeedButtonSaveClick() { MSaveClick(); }
  void SpeedButtonRunClick() { ButtonRunModelClick(); }
  void SpeedButtonHelpClick() { Help2Click(); }
  void SetAppDirectory();
  // Writes a project; returns false when the save dialog was cancelled.
  bool MSaveClick();
  void MOpenClick();
  void RadioGroupSunClick();
  void ComboBoxSunshineUnitsChange();
  static int FindComboItem(const QComboBox& box, const QString& text);
  void ButtonRunModelClick();
  void HelpOnKeyword(QObject* sender);
  void Help2Click();
  // Opens the project file name as MOpenClick does after its dialog.
  void OpenProject(const QString& fileName);
  // True when any of the 17 parameter fields was edited by the user since
  // its text was last set by the program.
  bool ParamsModified() const;

  // ---- chart page and merge (MainBrisko_graphs.cpp, MainBrisko_merge.cpp) ----
  // Builds and connects the Graphs page contents (chart, series, YearLines,
  // variable chooser, buttons); called once by the constructor.
  void SetupGraphsPage();
  void PlotSelectedVariable();     // draws the selected variable
  void DrawGraph() { PlotSelectedVariable(); }
  void RadioGroupMetVarClick();
  void CheckBoxAutoAxisClick();
  void Button4Click();             // export time series
  void Button5Click();             // print graph
  void Button6Click();             // save graph
  void MergeresultsintoQVZdatafile1Click();  // connected by the constructor to the menu and tool button
  void SpeedButtonMergeClick() { MergeresultsintoQVZdatafile1Click(); }

  // ---- soil helpers (MainBrisko_soil.cpp); the constructor
  // connects Button3, Button1 and ButtonBd to them ----
  void Button3Click();   // texture triangle
  void Button1Click();   // compute water contents
  void ButtonBdClick();  // compute bulk density

private:
  void BuildMenus();
  void BuildInputPage();
  void BuildResultsPage();
  void Connect();
  void ClearParamFields();
  void SetParamText(QLineEdit* edit, const QString& text);
  QLabel* HelpLabel(const QString& caption, const QString& keyword);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Dialogs* Dialogs_ = nullptr;
  std::unique_ptr<Dialogs> OwnDialogs_;
  std::unique_ptr<HelpBrowser> Help_;
  std::unique_ptr<THydrology> Hydrology_;
  bool Ready_ = false;
  QString AppDir_;          // folder of the program, when not the executable's
  QString DefaultMetFile_;  // climate normals used when a project names none
  // Hidden keywords (DefMetFile, BegYear, ...) of the project last opened,
  // written back by a save.
  std::vector<std::pair<std::string, std::string>> OpenedExtras_;
};

#include <exception>
#include "core/Errors.h"

template <class F> bool TForm1::Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    ShowError(QString::fromLatin1(e.what()));
  } catch (...) {
    ShowError(QString());
  }
  return false;
}
