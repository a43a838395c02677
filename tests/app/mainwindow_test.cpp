// The main window under the offscreen platform: splash to ready, the exit
// question, opening and running the example projects through the real
// libraries, saving, errors that restore the cursor, help on labels and
// start-up failures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <fstream>
#include <sstream>

#include "core/THydrology.h"
#include "ui/BriskoMain.h"
#include "ui/Dialogs.h"
#include "ui/HelpWindow.h"
#include "ui/MainBrisko.h"
#include "ui/UFAbout.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "app_mainwindow_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Answers every modal question from queues; records what was asked.
struct FakeDialogs : Dialogs {
  std::deque<bool> answers;      // yes/no answers; No when empty
  std::deque<QString> files;     // chosen files; "" (cancel) when empty
  QStringList messages, questions, chooserDirs;
  int executed = 0;
  bool AskYesNo(QWidget*, const QString& title, const QString& text) override {
    questions << title + "|" + text;
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessage(QWidget*, const QString& text) override { messages << text; }
  QString next(const QString& dir) {
    chooserDirs << dir;
    if (files.empty()) return {};
    const QString f = files.front();
    files.pop_front();
    return f;
  }
  QString ChooseOpenFile(QWidget*, const QString&, const QString& dir, const QString&) override { return next(dir); }
  QString ChooseSaveFile(QWidget*, const QString&, const QString& dir, const QString&) override { return next(dir); }
  int Execute(QDialog&) override {
    ++executed;
    return QDialog::Accepted;
  }
};

std::string ReadAll(const QString& path) {
  std::ifstream f(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  }
  void setDataDir(const QByteArray& line) {
    QDir().mkpath(settingsDir.path() + "/Fennimoral");
    QFile f(settingsDir.path() + "/Fennimoral/Brisko.conf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[1.9.1]\n" + line + "\n");
  }
  // A window past its splash page.
  std::unique_ptr<TForm1> ready() {
    auto w = std::make_unique<TForm1>(&dlg, nullptr, exeDir());
    w->Timer1Timer();
    w->show();
    return w;
  }
  // The program folder (the test program itself lies elsewhere).
  static QString exeDir() { return QString::fromUtf8(BRISKO_PROGRAM_DIR); }
  QString write(const char* name, const std::string& text) {
    const QString p = work.path() + "/" + name;
    std::ofstream(p.toStdString(), std::ios::binary) << text;
    return p;
  }
  static double number(const QLineEdit* e) { return e->text().toDouble(); }

  QTemporaryDir settingsDir, work;
  FakeDialogs dlg;
};

TEST_F(Window, SplashPageThenReady) {
  setDataDir("DataInstallDir=/srv/brisko");
  TForm1 w(&dlg, nullptr, exeDir());
  w.show();
  EXPECT_EQ(w.windowTitle(), "Brisko v1.9");
  EXPECT_EQ(w.DataDir, "/srv/brisko/");
  EXPECT_EQ(w.ExeDir, exeDir());
  EXPECT_STREQ(w.Hydrology().MetFile, "/srv/brisko/Cliav.new");
  EXPECT_TRUE(w.WebBrowser1->isVisible());
  EXPECT_TRUE(w.WebBrowser1->source().toLocalFile().endsWith("html/hyd_text.html"));
  EXPECT_FALSE(w.MOpen->isEnabled());
  EXPECT_FALSE(w.MSave->isEnabled());
  EXPECT_TRUE(w.MergeresultsintoQVZdatafile1->isEnabled());
  for (QToolButton* b : {w.SpeedButtonOpen, w.SpeedButtonSave, w.SpeedButtonMerge, w.SpeedButtonRun})
    EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
  EXPECT_TRUE(w.SpeedButtonHelp->isEnabled());
  EXPECT_EQ(w.Timer1->interval(), 4000);
  EXPECT_TRUE(w.Timer1->isActive());
  EXPECT_FALSE(w.PageControl1->isTabVisible(2)) << "no graphs before a run";
  EXPECT_EQ(w.PageControl1->currentIndex(), 0);
  EXPECT_EQ(w.StatusPanel->text(), "Click on input parameter name for help !");
  EXPECT_EQ(w.ComboBoxSunshineUnits->count(), 3);
  EXPECT_EQ(w.EditSSUnits->text(), "Monthly average sunshine %");

  ASSERT_TRUE(QTest::qWaitFor([&] { return w.IsReady(); }, 6000));
  EXPECT_FALSE(w.Timer1->isActive()) << "the timer fires once";
  EXPECT_FALSE(w.WebBrowser1->isVisible());
  EXPECT_TRUE(w.MOpen->isEnabled());
  EXPECT_TRUE(w.MSave->isEnabled());
  for (QToolButton* b : {w.SpeedButtonOpen, w.SpeedButtonSave, w.SpeedButtonMerge, w.SpeedButtonRun})
    EXPECT_TRUE(b->isEnabled());
  EXPECT_EQ(w.FormAbout->Label2->text(), "Data installed in directory: /srv/brisko/");
  EXPECT_TRUE(w.FormAbout->Label1->text().startsWith("Brisko Version 1.9.1\nBuilt: "));
  EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(Window, DataFolderFromTheSettings) {
  struct Row { QByteArray line; QString dataDir; const char* metFile; bool message; };
  const Row rows[] = {
      {"", "", "Cliav.new", false},                       // no value: empty, found beside the program
      {"DataInstallDir=0", "", "Cliav.new", false},      // "0" means none
      {"DataInstallDir=", "", "Cliav.new", false},       // empty value
      {"DataInstallDir=/d/", "/d//", "/d//Cliav.new", false},  // a separator is always appended
      {"DataInstallDir=a, b", "", "Cliav.new", true},    // not a text: the reader fails
  };
  for (const Row& r : rows) {
    setDataDir(r.line);
    dlg.messages.clear();
    TForm1 w(&dlg, nullptr, exeDir());
    EXPECT_EQ(w.DataDir, r.dataDir) << r.line.toStdString();
    EXPECT_STREQ(w.Hydrology().MetFile, r.metFile);
    EXPECT_EQ(dlg.messages, r.message ? QStringList{"No install directory found in registry!"} : QStringList{});
  }
  EXPECT_EQ(QDir::currentPath() + "/", exeDir()) << "the program's folder is the current directory";
  EXPECT_TRUE(QFile::exists("Cliav.new")) << "the bundled climate normals lie beside the program";
}

TEST_F(Window, ExitAsksOnlyAfterAnEdit) {
  {
    auto w = ready();
    w->exit1Click();
    EXPECT_TRUE(dlg.questions.isEmpty());
    EXPECT_FALSE(w->isVisible());
  }
  {
    auto w = ready();
    QTest::keyClicks(w->EditAlbedo, "0.3");
    dlg.answers = {false};
    w->exit1Click();
    EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
    EXPECT_FALSE(w->isVisible()) << "No: the window closes without saving";
  }
  {
    auto w = ready();
    QTest::keyClicks(w->EditSiteInfo, "x");
    dlg.answers = {true};
    dlg.files.clear();  // the save dialog is cancelled
    w->exit1Click();
    EXPECT_TRUE(w->isVisible()) << "Yes and a cancelled save dialog cancel the exit";
  }
  {
    auto w = ready();
    QTest::keyClicks(w->EditSiteInfo, "Saved site");
    const QString path = work.path() + "/saved.txt";
    dlg.answers = {true};
    dlg.files = {path};
    w->exit1Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ReadAll(path).substr(0, 20), "SiteInfo Saved site\n");
  }
  {
    // A field counts as modified until the program next sets its text;
    // saving does not set it, so Exit still asks.
    auto w = ready();
    QTest::keyClicks(w->EditLatitude, "50");
    dlg.files = {work.path() + "/first.txt"};
    ASSERT_TRUE(w->MSaveClick());
    dlg.questions.clear();
    dlg.answers = {false};
    w->exit1Click();
    EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
    EXPECT_FALSE(w->isVisible());
  }
  {
    auto w = ready();
    QTest::keyClicks(w->EditSiteInfo, "x");
    dlg.answers = {true};
    dlg.files = {work.path() + "/no/such/folder/p.txt"};
    EXPECT_THROW(w->exit1Click(), EBriskoError);
    EXPECT_TRUE(w->isVisible()) << "an error while saving keeps the window";
    dlg.messages.clear();
    dlg.answers = {true};
    dlg.files = {work.path() + "/no/such/folder/p.txt"};
    w->exit1->trigger();
    EXPECT_EQ(dlg.messages, QStringList{"Cannot open output file !"}) << "shown by the menu command";
  }
}

TEST_F(Window, OpenAndRunTheMonthlyExample) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  w->MOpen->trigger();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(dlg.chooserDirs, QStringList{""}) << "the open dialog starts in the data folder";
  EXPECT_EQ(w->ProjectDir, exeDir());
  EXPECT_EQ(w->EditSiteInfo->text(), "Synthetic example site, monthly data");
  EXPECT_EQ(w->EditLatitude->text(), "52.3");
  EXPECT_EQ(w->EditTempFileName->text(), "met/temp_monthly.dat;Temp");
  EXPECT_EQ(w->EditMetYears->text(), "10");
  EXPECT_EQ(w->RadioGroupTemp->ItemIndex(), 1);
  EXPECT_EQ(w->RadioGroupSun->ItemIndex(), 1);
  EXPECT_EQ(w->ComboBoxSunshineUnits->currentText(), "Monthly average sunshine %");
  EXPECT_TRUE(w->LabelBGFile->isHidden()) << "every variable has its file";
  EXPECT_FALSE(w->CheckBox1->isChecked());
  EXPECT_FALSE(w->ParamsModified());

  w->ButtonRunModel->click();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(w->PageControl1->isTabVisible(2));
  EXPECT_EQ(w->PageControl1->currentIndex(), 1);
  for (QLineEdit* e : {w->Editrf_min, w->Editrf_nit, w->Editrf_denit, w->Editrf_miR, w->EditTheta, w->EditPercol,
                       w->EditTemp, w->EditPrec, w->EditPet, w->EditAet, w->EditPARtop})
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d{4}$").match(e->text()).hasMatch()) << e->text().toStdString();
  EXPECT_GT(number(w->EditTemp), 0);
  EXPECT_LT(number(w->EditTemp), 20);
  EXPECT_GT(number(w->EditPrec), 200);
  EXPECT_LT(number(w->EditPrec), 3000);
  EXPECT_LE(number(w->EditAet), number(w->EditPet));
  EXPECT_GT(number(w->EditPercol), 0);
  EXPECT_LT(number(w->EditPercol), number(w->EditPrec));
  EXPECT_GT(number(w->EditTheta), 0.12 - 1e-4) << "between wilting point and saturation";
  EXPECT_LT(number(w->EditTheta), 0.45);
  for (QLineEdit* e : {w->Editrf_min, w->Editrf_nit, w->Editrf_denit, w->Editrf_miR}) {
    EXPECT_GE(number(e), 0);
    EXPECT_LE(number(e), 2);
  }
  EXPECT_GT(number(w->EditPARtop), 0);
  EXPECT_EQ(w->Hydrology().NYears, 10);
  EXPECT_EQ(std::string(w->Hydrology().SunFile), (exeDir() + "met/sun_monthly.dat;Percent").toStdString());
  EXPECT_EQ(std::string(w->Hydrology().TempFile), (exeDir() + "met/temp_monthly.dat;Temp").toStdString());
}

TEST_F(Window, OpenAndRunTheDailyAndNormalsExamples) {
  auto w = ready();
  dlg.files = {exeDir() + "example_daily.txt"};
  w->MOpenClick();
  EXPECT_EQ(w->RadioGroupSun->ItemIndex(), 0);
  EXPECT_EQ(w->ComboBoxSunshineUnits->currentText(), "Daily sunshine hours");
  w->ButtonRunModelClick();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(std::string(w->Hydrology().SunFile), (exeDir() + "met/sun_daily.dat/h;Hours").toStdString());
  EXPECT_GT(number(w->EditPrec), 200);
  EXPECT_LE(number(w->EditAet), number(w->EditPet));

  dlg.files = {exeDir() + "example_normals.txt"};
  w->MOpenClick();
  EXPECT_FALSE(w->PageControl1->isTabVisible(2)) << "opening hides the graphs";
  EXPECT_FALSE(w->LabelBGFile->isHidden());
  EXPECT_EQ(w->LabelBGFile->text(), "Missing data taken from: Cliav.new");
  w->ButtonRunModelClick();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_GT(number(w->EditTemp), 0);
  EXPECT_LT(number(w->EditTemp), 20);
}

TEST_F(Window, OpeningMapsTheProjectOntoTheFields) {
  auto w = ready();
  const std::string base =
      "SiteInfo S\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaFC 0.3\nThetaWP 0.1\nTheta1bar 0.2\nMetYears 2\n";
  struct Row {
    std::string extra;
    int temp, prec, sun;
    const char* unit;
  };
  const Row rows[] = {
      {"SunshineUnits Daily sunshine %\nTimeResolution 0\n", 0, 0, 0, "Daily sunshine %"},
      {"SunshineUnits Total sunshine hours per month\nTimeResolution 0 1\n", 0, 1, 1, "Total sunshine hours per month"},
      {"SunshineUnits Total sunshine hours per month\nTimeResolution 0,1,1\n", 0, 1, 1, "Total sunshine hours per month"},
      {"SunshineUnits x\nTimeResolution 1 1 2\n", 1, 1, 0, "Daily sunshine %"},  // 2 is daily for the engine
      {"SunshineUnits Something else\n", 1, 1, 1, "Monthly average sunshine %"},  // unknown unit: item 0
  };
  for (const Row& r : rows) {
    dlg.files = {write("p.txt", base + r.extra)};
    w->MOpenClick();
    EXPECT_EQ(w->RadioGroupTemp->ItemIndex(), r.temp) << r.extra;
    EXPECT_EQ(w->RadioGroupPrec->ItemIndex(), r.prec) << r.extra;
    EXPECT_EQ(w->RadioGroupSun->ItemIndex(), r.sun) << r.extra;
    EXPECT_EQ(w->ComboBoxSunshineUnits->currentText(), r.unit) << r.extra;
  }
  EXPECT_TRUE(w->EditThetaSat->text().isEmpty());
  EXPECT_TRUE(w->CheckBox1->isChecked()) << "a missing water content ticks the soil computation";
  EXPECT_TRUE(w->GroupBoxSoilPhys->isVisible());
  EXPECT_TRUE(w->GroupBoxSoilPhys->isEnabled());

  // SunFile flags pick the unit when the project names none; the sunshine
  // resolution stays monthly, so the list is not refilled.
  ASSERT_EQ(w->RadioGroupSun->ItemIndex(), 1);
  dlg.files = {write("h.txt", base + "SunFile /home/Eva/sun.dat/h;3\nSunshineUnits Total sunshine hours per month\n")};
  w->MOpenClick();
  EXPECT_EQ(w->ComboBoxSunshineUnits->currentText(), "Total sunshine hours per month");
  // Without SunshineUnits the flag of the sunshine file picks the unit.
  dlg.files = {write("n.txt", base + "SunFile /home/Eva/sun.dat/E;3\n")};
  w->MOpenClick();
  EXPECT_EQ(w->ComboBoxSunshineUnits->currentText(), "Monthly average of daily radiation energy (kJ/m2/day)");
  EXPECT_TRUE(w->EditSSUnits->text().isEmpty()) << "a selection by the program is not a change by the user";
  dlg.files = {write("n2.txt", base + "SunFile /home/sun.dat;3\n")};
  w->MOpenClick();
  EXPECT_EQ(w->ComboBoxSunshineUnits->currentIndex(), 2)
      << "a folder /home is no flag, and no flag leaves the list as it was";
  EXPECT_EQ(w->ProjectDir, work.path() + "/");
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  // A project without DefMetFile goes back to the default climate normals.
  dlg.files = {write("d.txt", base + "SunshineUnits x\nDefMetFile own.grd\n")};
  w->MOpenClick();
  EXPECT_EQ(QString(w->Hydrology().MetFile), work.path() + "/own.grd");
  dlg.files = {write("e.txt", base + "SunshineUnits x\n")};
  w->MOpenClick();
  EXPECT_STREQ(w->Hydrology().MetFile, "Cliav.new");
  // A TimeResolution that is no number: an error, the fields stay empty.
  dlg.files = {write("t.txt", base + "SunshineUnits x\nTimeResolution 0 a\n")};
  EXPECT_THROW(w->MOpenClick(), EBriskoError);
  EXPECT_TRUE(w->EditLatitude->text().isEmpty());
}

TEST_F(Window, SaveWritesWhatTheWindowShows) {
  auto w = ready();
  dlg.files = {write("in.txt",
                     "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\n"
                     "ThetaWP 0.1\nTheta1bar 0.2\nMetYears 2\nSunshineUnits Total sunshine hours per month\n"
                     "TempFile " + std::string(60, 't') + ".dat;1\n"
                     "DefMetFile own.grd\nBegYear 1961\nGDDlim 6\nTimeResolution 1 1 1\n")};
  w->MOpenClick();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  w->RadioGroupTemp->SetItemIndex(0);  // saving writes the groups, not the last run's
  const QString out = work.path() + "/out.txt";
  dlg.files = {out};
  EXPECT_TRUE(w->MSaveClick());
  EXPECT_EQ(ReadAll(out),
            "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\nThetaWP 0.1\n"
            "Theta1bar 0.2\nTempFile " + std::string(60, 't') + ".dat;1\nPrecFile  \nSunFile  \nMetYears 2\n"
            "SunshineUnits Total sunshine hours per month\nbulkdens  \nClay_ct  \nSand_ct  \nOrgC_ct  \n"
            "TimeResolution 0 1 1\nDefMetFile own.grd\nBegYear 1961\nGDDlim 6\n");
  // An empty unit field saves the list's text, so that the project opens
  // again (the engine refuses blank numbers, so the soil fields are filled).
  for (QLineEdit* e : {w->EditBD, w->EditClay, w->EditSand, w->EditOrgC}) e->setText("1");
  w->EditSSUnits->clear();
  dlg.files = {out};
  w->MSaveClick();
  EXPECT_NE(ReadAll(out).find("SunshineUnits Total sunshine hours per month\n"), std::string::npos);
  dlg.files = {out};
  w->MOpenClick();
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(w->EditSiteInfo->text(), "Site");
  // A cancelled dialog writes nothing.
  dlg.files.clear();
  EXPECT_FALSE(w->MSaveClick());
}

// A project saved with empty soil fields writes "Clay_ct" and two blanks
// (an empty field is one blank) and must open again with those fields empty.
TEST_F(Window, SavedProjectWithEmptySoilFieldsOpensAgain) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  w->MOpenClick();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  for (QLineEdit* e : {w->EditBD, w->EditClay, w->EditSand, w->EditOrgC}) e->clear();
  // The copy lies in another folder: its data files are named absolutely.
  for (QLineEdit* e : {w->EditTempFileName, w->EditPrecFileName, w->EditSunFileName})
    e->setText(exeDir() + e->text());
  const QString out = work.path() + "/empty_soil.txt";
  dlg.files = {out};
  ASSERT_TRUE(w->MSaveClick());
  const std::string bytes = ReadAll(out);
  for (const char* line : {"\nbulkdens  \n", "\nClay_ct  \n", "\nSand_ct  \n", "\nOrgC_ct  \n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  dlg.files = {out};
  w->MOpen->trigger();
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(w->EditSiteInfo->text(), "Synthetic example site, monthly data");
  EXPECT_EQ(w->EditLatitude->text(), "52.3");
  for (QLineEdit* e : {w->EditBD, w->EditClay, w->EditSand, w->EditOrgC}) EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
  w->ButtonRunModelClick();
  EXPECT_TRUE(dlg.messages.isEmpty()) << "the soil fields are not needed for a run: " << dlg.messages.join("; ").toStdString();
}

TEST_F(Window, RunErrorsRestoreTheCursor) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  w->MOpenClick();
  struct Row { QLineEdit* field; QString text; QString message; };
  const Row rows[] = {
      {w->EditMetYears, "", "No value for number of meteo years !"},
      {w->EditLatitude, "", "No value for latitude !"},
      {w->EditLongitude, "", "No value for longitude !"},
      {w->EditAlbedo, "", "No value for albedo !"},
      {w->EditThetaSat, "", "No value for water content at saturation !"},
      {w->EditThetaFC, "", "No value for water content field capacity !"},
      {w->EditThetaWP, "", "No value for water content at wilting point !"},
      {w->EditLatitude, "   ", "'   ' is not a valid floating point value"},  // blanks are not empty
      {w->EditTheta1bar, "", "'' is not a valid floating point value"},
      {w->EditMetYears, "2000", "Number of meteo years must be between 0 and 1001 !"},
      {w->EditMetYears, "-1", "Number of meteo years must be between 0 and 1001 !"},
  };
  for (const Row& r : rows) {
    const QString old = r.field->text();
    r.field->setText(r.text);
    dlg.messages.clear();
    w->ButtonRunModel->click();
    EXPECT_EQ(dlg.messages, QStringList{r.message});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << r.message.toStdString();
    EXPECT_FALSE(w->PageControl1->isTabVisible(2));
    r.field->setText(old);
  }
  // An engine error after the hourglass: its message without the marker.
  w->EditTempFileName->setText("met/absent.dat;1");
  dlg.messages.clear();
  w->ButtonRunModel->click();
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_NE(dlg.messages[0].front(), 'x') << dlg.messages[0].toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Window, HelpOnParameterLabels) {
  auto w = ready();
  QTest::mouseClick(w->LabelAlbedo, Qt::LeftButton);
  EXPECT_TRUE(dlg.messages.isEmpty());
  EXPECT_TRUE(w->HelpWindow->isVisible());
  EXPECT_TRUE(w->HelpWindow->CurrentPage().endsWith("BriskoHELP/40.html"));
  EXPECT_TRUE(w->HelpWindow->Browser->toPlainText().contains("Albedo"));
  QTest::mouseClick(w->LabelSSUnits, Qt::LeftButton);
  EXPECT_EQ(dlg.messages, QStringList{"No such topic in help file !"});
  w->Help2->trigger();
  EXPECT_TRUE(w->HelpWindow->CurrentPage().endsWith("BriskoHELP/contents.html"));
  w->About1->trigger();
  EXPECT_EQ(dlg.executed, 1);
}

TEST_F(Window, StartUpFailuresEndWithoutTheWindow) {
  QTemporaryDir empty;
  EXPECT_EQ(BriskoMain(dlg, empty.path() + "/"), 1);
  EXPECT_EQ(dlg.messages, QStringList{"Cannot find help header file !"});
  QDir().mkpath(empty.path() + "/BriskoHELP");
  QFile::copy(exeDir() + "BriskoHELP/Brisko.h", empty.path() + "/BriskoHELP/Brisko.h");
  dlg.messages.clear();
  EXPECT_EQ(BriskoMain(dlg, empty.path() + "/"), 1);
  EXPECT_EQ(dlg.messages, QStringList{"Cannot load dravlin.dll"});
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TForm1*>(top), nullptr) << "no main window is left";
}

}  // namespace
