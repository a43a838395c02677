// The main window of Brisko: the menus and tool bar, the welcome page over
// the three pages (input data, results, graphs) and the status bar.
//
// Handlers keep their historic names (MOpenClick, ButtonRunModelClick, ...):
// each reads a page, calls a step of the session and shows the outcome.
// They throw EBriskoError (or other std::exception) for the user to see; the
// connections catch and show them (ShowError).
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>

#include "core/InputFields.h"

class BriskoSession;
class Dialogs;
class GraphsPage;
class InputPage;
class QAction;
class QCloseEvent;
class QPrinter;
class QStackedLayout;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolButton;
class ResultsPage;
class TForm2;
class TFormAbout;
class TFormAvgRes;
class TFormSelectedMergePars;
class TFormTransFunc;
class THelpWindow;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window. dialogs answers every modal question (QtDialogs when
  // null; the window does not own it). appDir stands in for the folder of the
  // executable when given (libraries, help and welcome page are found there).
  // Throws EBriskoError when the help index or the libraries cannot be read
  // or bound.
  explicit TForm1(Dialogs* dialogs = nullptr, QWidget* parent = nullptr,
                  const QString& appDir = QString());
  ~TForm1() override;

  // The program behind the window (store, folders, the steps).
  BriskoSession& Session() { return *Session_; }
  // True once the welcome page has closed.
  bool IsReady() const { return Ready_; }

protected:
  // Every way the window closes (Exit, the title bar, the window manager,
  // the session ending) asks first when the project has changes; Cancel,
  // or a save that does not happen, keeps the window.
  void closeEvent(QCloseEvent* event) override;

private:
  // ---- building ----
  void BuildMenus();
  void Connect();
  // Runs a handler, showing any error it throws; false when it threw.
  template <class F> bool Guarded(F&& f);
  void ShowError(const QString& text);
  Dialogs& Dlg() { return *Dialogs_; }

  // ---- handlers: window, project files, run, help ----
  void Timer1Timer();
  void exit1Click();
  void About1Click();
  void CheckBox1Click();
  // The browse buttons of the three data files: a chosen file's name
  // replaces the file part of the field's text.
  void BrowseDataFile(InputField field);
  void SpeedButtonOpenTempFileClick() { BrowseDataFile(&InputFields::TempFile); }
  void SpeedButtonOpenPrecFileClick() { BrowseDataFile(&InputFields::PrecFile); }
  void SpeedButtonOpenSunFileClick() { BrowseDataFile(&InputFields::SunFile); }
  void SpeedButtonOpenClick() { MOpenClick(); }
  void SpeedButtonSaveClick() { MSaveClick(); }
  void SpeedButtonRunClick() { ButtonRunModelClick(); }
  void SpeedButtonHelpClick() { Help2Click(); }
  void SpeedButtonMergeClick() { MergeresultsintoQVZdatafile1Click(); }
  void SetAppDirectory();
  // Runs a step of the session on the page's fields and shows the fields it changed.
  template <class Step> void PageStep(Step&& step);
  // Before the fields are left (closing the window, Open): when the project
  // has changes, asks "Save Changes to File ?" and saves on Yes. True when
  // the command may go on: No, or Yes and the project was saved.
  bool SaveChangesFirst();
  // Writes a project; false when the save dialog was cancelled. The page
  // has no changes after a save.
  bool MSaveClick();
  void MOpenClick();
  void RadioGroupSunClick();
  void ComboBoxSunshineUnitsChange(int index);
  void ButtonRunModelClick();
  // The label of missing data says what a run takes from the climate normals.
  void ShowMissingData();
  // The result fields show the session's results of the last run (none
  // after an open or a failed run).
  void ShowResults();
  // The results and graphs say whether they are those of the inputs shown.
  void ShowResultsState();
  // What they say when the inputs of the run have changed since; empty when not.
  QString OutdatedResults() const;
  void HelpOnKeyword(const QString& keyword);
  void Help2Click();

  // ---- page "Graphs" and the merge ----
  void PlotSelectedVariable();
  void RadioGroupMetVarClick() { PlotSelectedVariable(); }
  void CheckBoxAutoAxisClick() { PlotSelectedVariable(); }
  void Button4Click();  // export time series
  void Button5Click();  // print graph
  void Button6Click();  // save graph
  void MergeresultsintoQVZdatafile1Click();

  // ---- soil helpers ----
  void Button3Click();   // texture triangle
  void Button1Click();   // compute water contents
  void ButtonBdClick();  // compute bulk density

  Dialogs* Dialogs_ = nullptr;
  std::unique_ptr<Dialogs> OwnDialogs_;
  std::unique_ptr<BriskoSession> Session_;
  bool Ready_ = false;
  QString AppDir_;   // folder of the program, when not the executable's
  QString ExeDir_;   // folder of the executable, ending in "/"
  QString DataDir_;  // data folder from the settings, ending in "/", or empty

  // menus and tool bar
  QAction* MSave_ = nullptr;
  QAction* MOpen_ = nullptr;
  QAction* Merge_ = nullptr;
  QAction* Exit_ = nullptr;
  QAction* About_ = nullptr;
  QAction* Help_ = nullptr;
  QToolButton* SpeedButtonOpen_ = nullptr;
  QToolButton* SpeedButtonSave_ = nullptr;
  QToolButton* SpeedButtonRun_ = nullptr;
  QToolButton* SpeedButtonMerge_ = nullptr;
  QToolButton* SpeedButtonHelp_ = nullptr;
  // welcome page over the pages, and its timer
  QStackedLayout* Stack_ = nullptr;
  QTextBrowser* WebBrowser1_ = nullptr;
  QTimer* Timer1_ = nullptr;
  // pages
  QTabWidget* PageControl1_ = nullptr;
  InputPage* Input_ = nullptr;
  ResultsPage* Results_ = nullptr;
  GraphsPage* Graphs_ = nullptr;
  // dialogs, made on first use and kept (they keep their choices)
  TFormAbout* FormAbout_ = nullptr;
  THelpWindow* HelpWindow_ = nullptr;
  TForm2* Form2_ = nullptr;
  TFormTransFunc* FormTransFunc_ = nullptr;
  TFormSelectedMergePars* SelectPars_ = nullptr;
  TFormAvgRes* AvgRes_ = nullptr;
  // The printer of "Print graph": what the user chose stays chosen for the
  // next print.
  std::unique_ptr<QPrinter> Printer_;
};
