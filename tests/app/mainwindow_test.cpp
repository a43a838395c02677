// The main window under the offscreen platform: splash to ready, the exit
// question, opening and running the example projects through the real
// libraries, saving, errors that restore the cursor, help on labels and
// start-up failures.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QImage>
#include <QStyle>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <fstream>
#include <sstream>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/Results.h"
#include "core/THydrology.h"
#include "ui/BriskoMain.h"
#include "ui/Dialogs.h"
#include "ui/HelpWindow.h"
#include "ui/InputPage.h"
#include "ui/MainBrisko.h"
#include "ui/UFAbout.h"
#include "ui/RadioGroup.h"

namespace {

QApplication& App() {
  EnsureTestApplication<QApplication>("app_mainwindow_test");
  return *static_cast<QApplication*>(QCoreApplication::instance());
}

// The message of a save into <folder>/no/such/folder/p.txt: the file, and why.
QString NoFolder(const QString& folder) {
  return "Cannot write " + folder + "/no/such/folder/p.txt: the folder " + folder + "/no/such/folder does not exist !";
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
    Fire(*w, "Timer1");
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
  // Merge with every box ticked into the data file, the dialogs' answers
  // and what they showed cleared first.
  void MergeAll(TForm1& w, const QString& data) {
    dlg.messages.clear();
    dlg.errors.clear();
    dlg.executed = 0;
    dlg.onExecute = [](QDialog& d) {
      for (QCheckBox* box : d.findChildren<QCheckBox*>()) box->setChecked(true);
      return int(QDialog::Accepted);
    };
    dlg.files = {data};
    Trigger(w, "MergeresultsintoQVZdatafile1");
  }

  QTemporaryDir settingsDir, work;
  FakeDialogs dlg;
};

// Whether the window holds a change that Open and closing ask about.
bool Changed(const TForm1& w) { return Control<InputPage>(w, "TabSheetInput")->Changed(); }


TEST_F(Window, SplashPageThenReady) {
  setDataDir("DataInstallDir=/srv/brisko");
  TForm1 w(&dlg, nullptr, exeDir());
  w.show();
  EXPECT_EQ(w.windowTitle(), "Brisko v1.9");
  EXPECT_EQ(w.Session().DataDir(), "/srv/brisko/");
  EXPECT_EQ(w.Session().ExeDir(), exeDir());
  EXPECT_STREQ(w.Session().Hydrology().MetFile, "/srv/brisko/Cliav.new");
  EXPECT_TRUE(Control<QTextBrowser>(w, "WebBrowser1")->isVisible());
  EXPECT_TRUE(Control<QTextBrowser>(w, "WebBrowser1")->source().toLocalFile().endsWith("html/hyd_text.html"));
  EXPECT_FALSE(Control<QAction>(w, "MOpen")->isEnabled());
  EXPECT_FALSE(Control<QAction>(w, "MSave")->isEnabled());
  EXPECT_TRUE(Control<QAction>(w, "MergeresultsintoQVZdatafile1")->isEnabled());
  for (QToolButton* b : {Control<QToolButton>(w, "SpeedButtonOpen"), Control<QToolButton>(w, "SpeedButtonSave"), Control<QToolButton>(w, "SpeedButtonMerge"), Control<QToolButton>(w, "SpeedButtonRun")})
    EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
  EXPECT_TRUE(Control<QToolButton>(w, "SpeedButtonHelp")->isEnabled());
  EXPECT_EQ(Control<QTimer>(w, "Timer1")->interval(), 4000);
  EXPECT_TRUE(Control<QTimer>(w, "Timer1")->isActive());
  EXPECT_FALSE(Control<QTabWidget>(w, "PageControl1")->isTabVisible(2)) << "no graphs before a run";
  EXPECT_EQ(Control<QTabWidget>(w, "PageControl1")->currentIndex(), 0);
  EXPECT_EQ(Control<QLabel>(w, "StatusPanel")->text(), "Click on input parameter name for help !");
  EXPECT_EQ(Control<QComboBox>(w, "ComboBoxSunshineUnits")->count(), 3);
  EXPECT_EQ(Control<QLineEdit>(w, "EditSSUnits")->text(), "Monthly average sunshine %");

  ASSERT_TRUE(QTest::qWaitFor([&] { return w.IsReady(); }, 6000));
  EXPECT_FALSE(Control<QTimer>(w, "Timer1")->isActive()) << "the timer fires once";
  EXPECT_FALSE(Control<QTextBrowser>(w, "WebBrowser1")->isVisible());
  EXPECT_TRUE(Control<QAction>(w, "MOpen")->isEnabled());
  EXPECT_TRUE(Control<QAction>(w, "MSave")->isEnabled());
  for (QToolButton* b : {Control<QToolButton>(w, "SpeedButtonOpen"), Control<QToolButton>(w, "SpeedButtonSave"), Control<QToolButton>(w, "SpeedButtonMerge"), Control<QToolButton>(w, "SpeedButtonRun")})
    EXPECT_TRUE(b->isEnabled());
  auto* about = w.findChild<TFormAbout*>();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(Control<QLabel>(*about, "Label2")->text(), "Data installed in directory: /srv/brisko/");
  EXPECT_TRUE(Control<QLabel>(*about, "Label1")->text().startsWith("Brisko Version 1.9.1\nBuilt: "));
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
    EXPECT_EQ(w.Session().DataDir(), r.dataDir) << r.line.toStdString();
    EXPECT_STREQ(w.Session().Hydrology().MetFile, r.metFile);
    EXPECT_EQ(dlg.messages, r.message ? QStringList{"No install directory found in registry!"} : QStringList{});
  }
  EXPECT_EQ(QDir::currentPath() + "/", exeDir()) << "the program's folder is the current directory";
  EXPECT_TRUE(QFile::exists("Cliav.new")) << "the bundled climate normals lie beside the program";
}

TEST_F(Window, ExitAsksOnlyAfterAnEdit) {
  {
    auto w = ready();
    Trigger(*w, "exit1");
    EXPECT_TRUE(dlg.questions.isEmpty());
    EXPECT_FALSE(w->isVisible());
  }
  {
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditAlbedo"), "0.3");
    dlg.answers = {Dialogs::Answer::No};
    Trigger(*w, "exit1");
    EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
    EXPECT_FALSE(w->isVisible()) << "No: the window closes without saving";
  }
  {
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditAlbedo"), "0.3");
    dlg.answers = {Dialogs::Answer::Cancel};
    dlg.captions.clear();
    Trigger(*w, "exit1");
    EXPECT_TRUE(w->isVisible()) << "Cancel: the user goes on working";
    EXPECT_TRUE(dlg.captions.isEmpty()) << "nothing is saved";
    EXPECT_EQ(Control<QLineEdit>(*w, "EditAlbedo")->text(), "0.3");
    EXPECT_TRUE(Changed(*w));
  }
  {
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditSiteInfo"), "x");
    dlg.answers = {Dialogs::Answer::Yes};
    dlg.files.clear();  // the save dialog is cancelled
    Trigger(*w, "exit1");
    EXPECT_TRUE(w->isVisible()) << "Yes and a cancelled save dialog cancel the exit";
  }
  {
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditSiteInfo"), "Saved site");
    const QString path = work.path() + "/saved.txt";
    dlg.answers = {Dialogs::Answer::Yes};
    dlg.files = {path};
    Trigger(*w, "exit1");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(read_bytes(path.toStdString()).substr(0, 20), "SiteInfo Saved site\n");
  }
  {
    // After a save there is nothing to lose: Exit asks no more, until the
    // next change.
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditLatitude"), "50");
    dlg.files = {work.path() + "/first.txt"};
    Trigger(*w, "MSave");
    ASSERT_TRUE(QFile::exists(work.path() + "/first.txt"));
    dlg.questions.clear();
    Trigger(*w, "exit1");
    EXPECT_TRUE(dlg.questions.isEmpty());
    EXPECT_FALSE(w->isVisible());
  }
  {
    auto w = ready();
    QTest::keyClicks(Control<QLineEdit>(*w, "EditSiteInfo"), "x");
    dlg.answers = {Dialogs::Answer::Yes};
    dlg.files = {work.path() + "/no/such/folder/p.txt"};
    Trigger(*w, "exit1");
    EXPECT_EQ(dlg.messages, QStringList{NoFolder(work.path())});
    EXPECT_TRUE(w->isVisible()) << "an error while saving keeps the window";
    dlg.messages.clear();
    dlg.answers = {Dialogs::Answer::Yes};
    dlg.files = {work.path() + "/no/such/folder/p.txt"};
    Trigger(*w, "exit1");
    EXPECT_EQ(dlg.messages, QStringList{NoFolder(work.path())}) << "shown by the menu command, again";
  }
}

// Every way the window closes asks as Exit does (the window manager's close
// request, Alt+F4 and the title bar's button all come as a close event);
// Cancel keeps the window, and Exit asks once.
TEST_F(Window, EveryWayOfClosingAsksFirst) {
  auto w = ready();
  QTest::keyClicks(Control<QLineEdit>(*w, "EditLatitude"), "5");
  dlg.answers = {Dialogs::Answer::Cancel};
  EXPECT_FALSE(w->close());
  EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
  EXPECT_TRUE(w->isVisible()) << "Cancel keeps the window";
  EXPECT_EQ(Control<QLineEdit>(*w, "EditLatitude")->text(), "5");

  // Yes and a save that fails: the error, and the window stays.
  dlg.questions.clear();
  dlg.answers = {Dialogs::Answer::Yes};
  dlg.files = {work.path() + "/no/such/folder/p.txt"};
  QCloseEvent event;
  QApplication::sendEvent(w.get(), &event);
  EXPECT_FALSE(event.isAccepted());
  EXPECT_EQ(dlg.errors, QStringList{NoFolder(work.path())});

  // Exit asks once, the window then closes.
  dlg.questions.clear();
  dlg.answers = {Dialogs::Answer::No};
  Trigger(*w, "exit1");
  EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
  EXPECT_FALSE(w->isVisible());

  // Yes saves first, then the window closes.
  auto v = ready();
  QTest::keyClicks(Control<QLineEdit>(*v, "EditSiteInfo"), "Closed by the title bar");
  dlg.answers = {Dialogs::Answer::Yes};
  dlg.files = {work.path() + "/closed.txt"};
  EXPECT_TRUE(v->close());
  EXPECT_EQ(read_bytes((work.path() + "/closed.txt").toStdString()).substr(0, 33), "SiteInfo Closed by the title bar\n");
  // Nothing changed: no question.
  auto u = ready();
  dlg.questions.clear();
  EXPECT_TRUE(u->close());
  EXPECT_TRUE(dlg.questions.isEmpty());
}

// A change is whatever a save would keep, by whatever road it came: typing,
// a browse button, a radio group, the unit list, a soil helper or the
// texture triangle. Open and closing ask after each; opening a project and
// a successful save, and nothing else, clear it.
TEST_F(Window, EveryRoadOfAChangeCounts) {
  auto w = ready();
  auto field = [&](const char* name) { return Control<QLineEdit>(*w, name); };
  auto soil = [&] {
    field("EditBD")->setText("1.4");
    field("EditClay")->setText("20");
    field("EditSand")->setText("40");
    field("EditOrgC")->setText("2");
  };
  struct Road { const char* name; std::function<void()> walk; };
  const Road roads[] = {
      {"typing", [&] { QTest::keyClicks(field("EditAlbedo"), "1"); }},
      {"browse button", [&] {
         dlg.files = {work.path() + "/t.dat"};
         Click(*w, "SpeedButtonOpenTempFile");
       }},
      {"radio group daily", [&] { Control<TRadioGroup>(*w, "RadioGroupTemp")->Button(0)->click(); }},
      {"sunshine resolution", [&] { Control<TRadioGroup>(*w, "RadioGroupSun")->Button(0)->click(); }},
      {"sunshine unit list", [&] {
         auto* list = Control<QComboBox>(*w, "ComboBoxSunshineUnits");
         list->setCurrentIndex(1);
         emit list->activated(1);
       }},
      {"Compute water contents", [&] { Click(*w, "Button1"); }},
      {"bulk density", [&] {
         dlg.onExecute = [](QDialog&) { return int(QDialog::Accepted); };
         Click(*w, "ButtonBd");
       }},
      {"texture triangle", [&] {
         dlg.onExecute = [](QDialog& d) {
           Control<QLineEdit>(d, "EditClay")->setText("11.00");
           Control<QLineEdit>(d, "EditSand")->setText("22.00");
           return int(QDialog::Accepted);
         };
         Click(*w, "Button3");
       }},
  };
  const QString project = exeDir() + "example_monthly.txt";
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    dlg.files = {project};
    Trigger(*w, "MOpen");  // the project as it stands in its file
    if (!Control<QCheckBox>(*w, "CheckBox1")->isChecked()) Click(*w, "CheckBox1");  // the soil helpers show
    soil();
    dlg.files = {work.path() + "/saved.txt"};
    Trigger(*w, "MSave");
    ASSERT_FALSE(Changed(*w)) << "a save clears the change";
    dlg.questions.clear();
    r.walk();
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
    EXPECT_TRUE(Changed(*w));
    // Open asks; Cancel keeps the change.
    dlg.answers = {Dialogs::Answer::Cancel};
    dlg.files = {project};
    Trigger(*w, "MOpen");
    EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
    // Closing asks too.
    dlg.answers = {Dialogs::Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dlg.questions.size(), 2);
    // What the save writes is the change.
    dlg.answers = {Dialogs::Answer::Yes};
    dlg.files = {work.path() + "/changed.txt", project};
    Trigger(*w, "MOpen");
    EXPECT_NE(read_bytes((work.path() + "/changed.txt").toStdString()), read_bytes((work.path() + "/saved.txt").toStdString()));
    EXPECT_FALSE(Changed(*w)) << "opening a project clears the change";
    dlg.messages.clear();
  }
  // A run, the charts, the results and the help change nothing a save keeps.
  dlg.questions.clear();
  Click(*w, "ButtonRunModel");
  Control<TRadioGroup>(*w, "RadioGroupMetVar")->Button(3)->click();
  Click(*w, "CheckBox1");
  EXPECT_FALSE(Changed(*w));
  dlg.files = {project};
  Trigger(*w, "MOpen");
  EXPECT_TRUE(dlg.questions.isEmpty());
}

// Opening clears the fields: after an edit the user is asked first, as on
// Exit, and may save, go on without saving or keep working.
TEST_F(Window, OpenAsksFirstAfterAnEdit) {
  auto w = ready();
  auto edited = [&] {
    if (Changed(*w)) dlg.answers = {Dialogs::Answer::No};  // the edit of the step before goes
    dlg.files = {exeDir() + "example_monthly.txt"};
    Trigger(*w, "MOpen");
    QTest::keyClicks(Control<QLineEdit>(*w, "EditSiteInfo"), " edited");
    dlg.questions.clear();
    dlg.captions.clear();
    dlg.messages.clear();
  };
  const QString site = "Synthetic example site, monthly data";
  const QString normals = exeDir() + "example_normals.txt";

  // Nothing edited: no question.
  dlg.files = {normals};
  Trigger(*w, "MOpen");
  EXPECT_TRUE(dlg.questions.isEmpty());
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, climate normals");

  // Cancel: no open dialog, the edit stays.
  edited();
  Click(*w, "ButtonRunModel");
  ASSERT_TRUE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2));
  dlg.answers = {Dialogs::Answer::Cancel};
  dlg.files = {normals};
  Click(*w, "SpeedButtonOpen");
  EXPECT_EQ(dlg.questions, QStringList{"Save Changes|Save Changes to File ?"});
  EXPECT_TRUE(dlg.captions.isEmpty()) << dlg.captions.join("; ").toStdString();
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), site + " edited");
  EXPECT_TRUE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2)) << "nothing of the open was done";

  // No: the project opens, the edit is dropped.
  edited();
  dlg.answers = {Dialogs::Answer::No};
  dlg.files = {normals};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.captions, QStringList{"Open project"});
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, climate normals");

  // Yes: the edit is saved, then the project opens.
  edited();
  const QString saved = work.path() + "/saved.txt";
  dlg.answers = {Dialogs::Answer::Yes};
  dlg.files = {saved, normals};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.captions, (QStringList{"Save project as", "Open project"}));
  EXPECT_EQ(read_bytes(saved.toStdString()).substr(0, 53), ("SiteInfo " + site + " edited\n").toStdString());
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, climate normals");

  // Yes and a cancelled save dialog, or a save that fails: nothing opens.
  edited();
  dlg.answers = {Dialogs::Answer::Yes};
  dlg.files = {""};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.captions, QStringList{"Save project as"});
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), site + " edited");
  dlg.captions.clear();
  dlg.answers = {Dialogs::Answer::Yes};
  dlg.files = {work.path() + "/no/such/folder/p.txt", normals};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.messages, QStringList{NoFolder(work.path())});
  EXPECT_EQ(dlg.captions, QStringList{"Save project as"});
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), site + " edited");

  // No, and a file that does not load: the fields stay empty, as after any
  // failed open (the user was asked).
  edited();
  dlg.answers = {Dialogs::Answer::No};
  dlg.files = {write("garbage.txt", "Latitude abc\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(Control<QLineEdit>(*w, "EditSiteInfo")->text().isEmpty());
}

// The numbers shown and merged are those of the project shown: opening a
// project drops the results of the one before, a failed run leaves none of
// another run on show, and Merge without results says so and writes nothing.
TEST_F(Window, ResultsBelongToTheProjectShown) {
  auto w = ready();
  auto rfMin = [&] { return Control<QLineEdit>(*w, "Editrf_min")->text(); };
  auto noResults = [&] {
    for (const ResultRow& row : kResultRows)
      if (!Control<QLineEdit>(*w, row.editName)->text().isEmpty()) return false;
    return true;
  };
  auto graphs = [&] { return Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2); };
  const std::string original = "rf_min 0.3\n";
  const QString data = write("qvz.dat", original);
  auto merge = [&] { MergeAll(*w, data); };
  auto refused = [&](const char* when) {
    merge();
    EXPECT_EQ(dlg.errors, QStringList{"No results of this project yet: run the model before merging !"}) << when;
    EXPECT_EQ(dlg.executed, 0) << when << ": nothing is asked";
    EXPECT_EQ(read_bytes(data.toStdString()), original) << when;
  };
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  Click(*w, "ButtonRunModel");
  const QString monthly = rfMin();
  ASSERT_FALSE(monthly.isEmpty()) << dlg.messages.join("; ").toStdString();

  // Another project opened and not run: nothing of the first shows or merges.
  dlg.files = {exeDir() + "example_normals.txt"};
  Trigger(*w, "MOpen");
  EXPECT_TRUE(noResults());
  EXPECT_FALSE(graphs());
  refused("after opening another project");

  // Its own run: its own numbers, and they merge.
  Click(*w, "ButtonRunModel");
  const QString normals = rfMin();
  ASSERT_FALSE(normals.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_NE(normals, monthly);
  merge();
  EXPECT_EQ(dlg.messages, QStringList{"Results saved in " + data});
  EXPECT_NE(read_bytes(data.toStdString()).find("\nrf_min      " + normals.left(4).toStdString()), std::string::npos)
      << read_bytes(data.toStdString());
  write("qvz.dat", original);

  // A run that fails in the engine leaves nothing of the run before.
  QLineEdit* temp = Control<QLineEdit>(*w, "EditTempFileName");
  temp->setText("met/absent.dat;Temp");
  dlg.messages.clear();
  Click(*w, "ButtonRunModel");
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(noResults());
  EXPECT_FALSE(graphs()) << "the charts would show the run before";
  refused("after a run that failed in the engine");

  // Nor does a run that stops at a check.
  temp->clear();
  Click(*w, "ButtonRunModel");
  ASSERT_EQ(rfMin(), normals);
  Control<QLineEdit>(*w, "EditLatitude")->clear();
  dlg.messages.clear();
  Click(*w, "ButtonRunModel");
  EXPECT_EQ(dlg.messages, QStringList{"No value for latitude !"});
  EXPECT_TRUE(noResults());
  EXPECT_FALSE(graphs());
  refused("after a run that stopped at a check");
}

// Results belong to the inputs of their run: after an input of the run
// changes, the results and the graphs on show say that they are the last
// run's; Merge refuses them and the series export asks first. Inputs the
// run does not read (the site text, the soil properties of the helpers)
// leave them current, and so does an input changed back.
TEST_F(Window, ResultsOfChangedInputsAreMarkedAndNotMergedSilently) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  Click(*w, "ButtonRunModel");
  ASSERT_TRUE(w->Session().LastResults().has_value()) << dlg.messages.join("; ").toStdString();
  QLabel* onResults = Control<QLabel>(*w, "LabelResultsOfLastRun");
  QLabel* onGraphs = Control<QLabel>(*w, "LabelGraphsOfLastRun");
  EXPECT_TRUE(onResults && onGraphs);
  auto marked = [&] {
    if (!onResults || !onGraphs) return false;
    EXPECT_EQ(onResults->isHidden(), onGraphs->isHidden());
    return !onResults->isHidden();
  };
  EXPECT_FALSE(marked());

  struct Edit { const char* field; bool run; };
  const Edit edits[] = {
      {"EditLatitude", true},  {"EditLongitude", true}, {"EditAlbedo", true},       {"EditThetaSat", true},
      {"EditThetaFC", true},   {"EditThetaWP", true},   {"EditTheta1bar", true},    {"EditTempFileName", true},
      {"EditPrecFileName", true}, {"EditSunFileName", true}, {"EditMetYears", true},
      {"EditSiteInfo", false}, {"EditBD", false},       {"EditClay", false},        {"EditSand", false},
      {"EditOrgC", false},
  };
  for (const Edit& e : edits) {
    QLineEdit* f = Control<QLineEdit>(*w, e.field);
    const QString was = f->text();
    QTest::keyClicks(f, "1");
    EXPECT_EQ(marked(), e.run) << e.field;
    f->setText(was);
    EXPECT_FALSE(marked()) << e.field << " changed back";
  }
  Control<TRadioGroup>(*w, "RadioGroupPrec")->Button(0)->click();
  EXPECT_TRUE(marked()) << "a resolution";
  Control<TRadioGroup>(*w, "RadioGroupPrec")->Button(1)->click();
  EXPECT_FALSE(marked());
  auto* units = Control<QComboBox>(*w, "ComboBoxSunshineUnits");
  units->setCurrentIndex(1);
  emit units->activated(1);
  EXPECT_TRUE(marked()) << "the sunshine unit";
  units->setCurrentIndex(0);
  emit units->activated(0);
  EXPECT_FALSE(marked());

  // Latitude changed, not run: the merge refuses and writes nothing.
  const std::string original = "rf_min 0.3\n";
  const QString data = write("qvz.dat", original);
  QTest::keyClicks(Control<QLineEdit>(*w, "EditLatitude"), "1");
  EXPECT_TRUE(marked());
  MergeAll(*w, data);
  EXPECT_EQ(dlg.errors.size(), 1);
  EXPECT_TRUE(dlg.errors.value(0).contains("Latitude") && dlg.errors.value(0).contains("run the model again"))
      << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(dlg.executed, 0);
  EXPECT_EQ(read_bytes(data.toStdString()), original);

  // The export asks; No writes nothing, Yes writes the last run's series.
  const QString series = work.path() + "/series.txt";
  for (const Dialogs::Answer a : {Dialogs::Answer::No, Dialogs::Answer::Cancel, Dialogs::Answer::Yes}) {
    dlg.questions.clear();
    dlg.answers = {a};
    dlg.files = {series};
    Click(*w, "Button4");
    EXPECT_EQ(dlg.questions.size(), 1);
    EXPECT_TRUE(dlg.questions.value(0).contains("last run")) << dlg.questions.value(0).toStdString();
    EXPECT_EQ(QFile::exists(series), a == Dialogs::Answer::Yes);
  }

  // Run again: current, merged without a word.
  Click(*w, "ButtonRunModel");
  EXPECT_FALSE(marked());
  MergeAll(*w, data);
  EXPECT_EQ(dlg.messages, QStringList{"Results saved in " + data});
}

// Open, then Cancel in the file dialog: everything stays as it was.
TEST_F(Window, OpenCancelledLeavesAllAsItWas) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  Click(*w, "ButtonRunModel");
  ASSERT_TRUE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2));
  const QString rfMin = Control<QLineEdit>(*w, "Editrf_min")->text();
  const QString site = Control<QLineEdit>(*w, "EditSiteInfo")->text();
  for (const char* open : {"MOpen", "SpeedButtonOpen"}) {
    dlg.files.clear();  // cancelled
    if (QString(open) == "MOpen") Trigger(*w, open);
    else Click(*w, open);
    EXPECT_TRUE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2)) << open;
    EXPECT_EQ(Control<QLineEdit>(*w, "Editrf_min")->text(), rfMin);
    EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), site);
    EXPECT_FALSE(w->Session().MergeRefusal().has_value()) << "the results still merge";
  }
}

// The label of missing data says what a run will take from the climate
// normals, whenever the data-file fields change.
TEST_F(Window, MissingDataLabelFollowsTheFields) {
  auto w = ready();
  auto* label = Control<QLabel>(*w, "LabelBGFile");
  dlg.files = {exeDir() + "example_normals.txt"};
  Trigger(*w, "MOpen");
  ASSERT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), "Missing data taken from: Cliav.new");
  QTest::keyClicks(Control<QLineEdit>(*w, "EditTempFileName"), "met/temp_monthly.dat;Temp");
  Control<QLineEdit>(*w, "EditPrecFileName")->setText("met/prec_monthly.dat;#3");
  EXPECT_FALSE(label->isHidden()) << "the sunshine still comes from the normals";
  dlg.files = {exeDir() + "met/sun_monthly.dat"};
  Click(*w, "SpeedButtonOpenSunFile");
  EXPECT_TRUE(label->isHidden()) << label->text().toStdString();
  Control<QLineEdit>(*w, "EditPrecFileName")->setText("   ");
  EXPECT_FALSE(label->isHidden()) << "a field of blanks names no file";
  EXPECT_EQ(label->text(), "Missing data taken from: Cliav.new");
  // And the run takes what the label says.
  Click(*w, "ButtonRunModel");
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_STREQ(w->Session().Hydrology().PrecFile, "");
}

// A question the test did not answer fails it, rather than passing as No.
TEST(FakeDialogsTest, AnUnansweredQuestionFails) {
  FakeDialogs d;
  EXPECT_NONFATAL_FAILURE(d.AskYesNoCancel(nullptr, "Save Changes", "Save Changes to File ?"),
                          "a question nobody expected: Save Changes|Save Changes to File ?");
  d.answers = {Dialogs::Answer::No};
  EXPECT_EQ(d.AskYesNoCancel(nullptr, "Save Changes", "Save Changes to File ?"), Dialogs::Answer::No);
}

TEST_F(Window, OpenAndRunTheMonthlyExample) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Control<QAction>(*w, "MOpen")->trigger();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(dlg.dirs, QStringList{""}) << "the open dialog starts in the data folder";
  EXPECT_EQ(w->Session().ProjectDir(), exeDir());
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, monthly data");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditLatitude")->text(), "52.3");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditTempFileName")->text(), "met/temp_monthly.dat;Temp");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditMetYears")->text(), "10");
  EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupTemp")->ItemIndex(), 1);
  EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupSun")->ItemIndex(), 1);
  EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentText(), "Monthly average sunshine %");
  EXPECT_TRUE(Control<QLabel>(*w, "LabelBGFile")->isHidden()) << "every variable has its file";
  EXPECT_FALSE(Control<QCheckBox>(*w, "CheckBox1")->isChecked());
  EXPECT_FALSE(Changed(*w)) << "an opened project holds no change";

  Control<QPushButton>(*w, "ButtonRunModel")->click();
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2));
  EXPECT_EQ(Control<QTabWidget>(*w, "PageControl1")->currentIndex(), 1);
  for (QLineEdit* e : {Control<QLineEdit>(*w, "Editrf_min"), Control<QLineEdit>(*w, "Editrf_nit"), Control<QLineEdit>(*w, "Editrf_denit"), Control<QLineEdit>(*w, "Editrf_miR"), Control<QLineEdit>(*w, "EditTheta"), Control<QLineEdit>(*w, "EditPercol"),
                       Control<QLineEdit>(*w, "EditTemp"), Control<QLineEdit>(*w, "EditPrec"), Control<QLineEdit>(*w, "EditPet"), Control<QLineEdit>(*w, "EditAet"), Control<QLineEdit>(*w, "EditPARtop")})
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d{4}$").match(e->text()).hasMatch()) << e->text().toStdString();
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditTemp")), 0);
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditTemp")), 20);
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditPrec")), 200);
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditPrec")), 3000);
  EXPECT_LE(number(Control<QLineEdit>(*w, "EditAet")), number(Control<QLineEdit>(*w, "EditPet")));
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditPercol")), 0);
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditPercol")), number(Control<QLineEdit>(*w, "EditPrec")));
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditTheta")), 0.12 - 1e-4) << "between wilting point and saturation";
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditTheta")), 0.45);
  for (QLineEdit* e : {Control<QLineEdit>(*w, "Editrf_min"), Control<QLineEdit>(*w, "Editrf_nit"), Control<QLineEdit>(*w, "Editrf_denit"), Control<QLineEdit>(*w, "Editrf_miR")}) {
    EXPECT_GE(number(e), 0);
    EXPECT_LE(number(e), 2);
  }
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditPARtop")), 0);
  // The results are the run's: typing into them changes nothing.
  for (const ResultRow& row : kResultRows) {
    QLineEdit* e = Control<QLineEdit>(*w, row.editName);
    const QString shown = e->text();
    e->setFocus();
    QTest::keyClicks(e, "9");
    EXPECT_EQ(e->text(), shown) << row.editName;
    EXPECT_TRUE(e->isReadOnly()) << row.editName;
  }
  EXPECT_EQ(w->Session().Hydrology().NYears, 10);
  EXPECT_EQ(std::string(w->Session().Hydrology().SunFile), (exeDir() + "met/sun_monthly.dat;Percent").toStdString());
  EXPECT_EQ(std::string(w->Session().Hydrology().TempFile), (exeDir() + "met/temp_monthly.dat;Temp").toStdString());
}

TEST_F(Window, OpenAndRunTheDailyAndNormalsExamples) {
  auto w = ready();
  dlg.files = {exeDir() + "example_daily.txt"};
  Trigger(*w, "MOpen");
  EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupSun")->ItemIndex(), 0);
  EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentText(), "Daily sunshine hours");
  Click(*w, "ButtonRunModel");
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(std::string(w->Session().Hydrology().SunFile), (exeDir() + "met/sun_daily.dat/h;Hours").toStdString());
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditPrec")), 200);
  EXPECT_LE(number(Control<QLineEdit>(*w, "EditAet")), number(Control<QLineEdit>(*w, "EditPet")));

  dlg.files = {exeDir() + "example_normals.txt"};
  Trigger(*w, "MOpen");
  EXPECT_FALSE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2)) << "opening hides the graphs";
  EXPECT_FALSE(Control<QLabel>(*w, "LabelBGFile")->isHidden());
  EXPECT_EQ(Control<QLabel>(*w, "LabelBGFile")->text(), "Missing data taken from: Cliav.new");
  Click(*w, "ButtonRunModel");
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_GT(number(Control<QLineEdit>(*w, "EditTemp")), 0);
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditTemp")), 20);

  // A project that names all three data files takes nothing from the
  // climate normals: the label goes.
  dlg.files = {exeDir() + "example_daily.txt"};
  Trigger(*w, "MOpen");
  EXPECT_TRUE(Control<QLabel>(*w, "LabelBGFile")->isHidden())
      << Control<QLabel>(*w, "LabelBGFile")->text().toStdString();
  // A project that the engine refuses leaves the label as it was.
  dlg.files = {exeDir() + "example_normals.txt"};
  Trigger(*w, "MOpen");
  dlg.files = {write("bad.txt", "SiteInfo S\nLatitude abc\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.messages.size(), 1);
  EXPECT_FALSE(Control<QLabel>(*w, "LabelBGFile")->isHidden());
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
    Trigger(*w, "MOpen");
    EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupTemp")->ItemIndex(), r.temp) << r.extra;
    EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupPrec")->ItemIndex(), r.prec) << r.extra;
    EXPECT_EQ(Control<TRadioGroup>(*w, "RadioGroupSun")->ItemIndex(), r.sun) << r.extra;
    EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentText(), r.unit) << r.extra;
  }
  EXPECT_TRUE(Control<QLineEdit>(*w, "EditThetaSat")->text().isEmpty());
  EXPECT_TRUE(Control<QCheckBox>(*w, "CheckBox1")->isChecked()) << "a missing water content ticks the soil computation";
  EXPECT_TRUE(Control<QGroupBox>(*w, "GroupBoxSoilPhys")->isVisible());
  EXPECT_TRUE(Control<QGroupBox>(*w, "GroupBoxSoilPhys")->isEnabled());

  // SunFile flags pick the unit when the project names none; the sunshine
  // resolution stays monthly, so the list is not refilled.
  ASSERT_EQ(Control<TRadioGroup>(*w, "RadioGroupSun")->ItemIndex(), 1);
  dlg.files = {write("h.txt", base + "SunFile /home/Eva/sun.dat/h;3\nSunshineUnits Total sunshine hours per month\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentText(), "Total sunshine hours per month");
  // Without SunshineUnits the flag of the sunshine file picks the unit.
  dlg.files = {write("n.txt", base + "SunFile /home/Eva/sun.dat/E;3\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentText(), "Monthly average of daily radiation energy (kJ/m2/day)");
  EXPECT_TRUE(Control<QLineEdit>(*w, "EditSSUnits")->text().isEmpty()) << "a selection by the program is not a change by the user";
  dlg.files = {write("n2.txt", base + "SunFile /home/sun.dat;3\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(Control<QComboBox>(*w, "ComboBoxSunshineUnits")->currentIndex(), 2)
      << "a folder /home is no flag, and no flag leaves the list as it was";
  EXPECT_EQ(w->Session().ProjectDir(), work.path() + "/");
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  // A project without DefMetFile goes back to the default climate normals.
  dlg.files = {write("d.txt", base + "SunshineUnits x\nDefMetFile own.grd\n")};
  Trigger(*w, "MOpen");
  EXPECT_EQ(QString(w->Session().Hydrology().MetFile), work.path() + "/own.grd");
  dlg.files = {write("e.txt", base + "SunshineUnits x\n")};
  Trigger(*w, "MOpen");
  EXPECT_STREQ(w->Session().Hydrology().MetFile, "Cliav.new");
  // A TimeResolution that is no number: an error, the fields stay empty.
  dlg.files = {write("t.txt", base + "SunshineUnits x\nTimeResolution 0 a\n")};
  dlg.messages.clear();
  Trigger(*w, "MOpen");
  EXPECT_EQ(dlg.messages.size(), 1);
  EXPECT_TRUE(Control<QLineEdit>(*w, "EditLatitude")->text().isEmpty());
}

TEST_F(Window, SaveWritesWhatTheWindowShows) {
  auto w = ready();
  dlg.files = {write("in.txt",
                     "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\n"
                     "ThetaWP 0.1\nTheta1bar 0.2\nMetYears 2\nSunshineUnits Total sunshine hours per month\n"
                     "TempFile " + std::string(60, 't') + ".dat;1\n"
                     "DefMetFile own.grd\nBegYear 1961\nGDDlim 6\nTimeResolution 1 1 1\n")};
  Trigger(*w, "MOpen");
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  Control<TRadioGroup>(*w, "RadioGroupTemp")->SetItemIndex(0);  // saving writes the groups, not the last run's
  const QString out = work.path() + "/out.txt";
  dlg.files = {out};
  Trigger(*w, "MSave");
  EXPECT_EQ(read_bytes(out.toStdString()),
            "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\nThetaWP 0.1\n"
            "Theta1bar 0.2\nTempFile " + std::string(60, 't') + ".dat;1\nPrecFile  \nSunFile  \nMetYears 2\n"
            "SunshineUnits Total sunshine hours per month\nbulkdens  \nClay_ct  \nSand_ct  \nOrgC_ct  \n"
            "TimeResolution 0 1 1\nDefMetFile own.grd\nBegYear 1961\nGDDlim 6\n");
  // An empty unit field saves the list's text, so that the project opens
  // again (the engine refuses blank numbers, so the soil fields are filled).
  for (QLineEdit* e : {Control<QLineEdit>(*w, "EditBD"), Control<QLineEdit>(*w, "EditClay"), Control<QLineEdit>(*w, "EditSand"), Control<QLineEdit>(*w, "EditOrgC")}) e->setText("1");
  Control<QLineEdit>(*w, "EditSSUnits")->clear();
  dlg.files = {out};
  Trigger(*w, "MSave");
  EXPECT_NE(read_bytes(out.toStdString()).find("SunshineUnits Total sunshine hours per month\n"), std::string::npos);
  dlg.files = {out};
  Trigger(*w, "MOpen");
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Site");
  // A cancelled dialog writes nothing.
  dlg.files.clear();
  dlg.messages.clear();
  const std::string saved = read_bytes(out.toStdString());
  Trigger(*w, "MSave");
  EXPECT_EQ(read_bytes(out.toStdString()), saved);
  EXPECT_TRUE(dlg.messages.isEmpty());
}

// A project saved with empty soil fields writes "Clay_ct" and two blanks
// (an empty field is one blank) and must open again with those fields empty.
TEST_F(Window, SavedProjectWithEmptySoilFieldsOpensAgain) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  for (QLineEdit* e : {Control<QLineEdit>(*w, "EditBD"), Control<QLineEdit>(*w, "EditClay"), Control<QLineEdit>(*w, "EditSand"), Control<QLineEdit>(*w, "EditOrgC")}) e->clear();
  // The copy lies in another folder: its data files are named absolutely.
  for (QLineEdit* e : {Control<QLineEdit>(*w, "EditTempFileName"), Control<QLineEdit>(*w, "EditPrecFileName"), Control<QLineEdit>(*w, "EditSunFileName")})
    e->setText(exeDir() + e->text());
  const QString out = work.path() + "/empty_soil.txt";
  dlg.files = {out};
  Trigger(*w, "MSave");
  const std::string bytes = read_bytes(out.toStdString());
  for (const char* line : {"\nbulkdens  \n", "\nClay_ct  \n", "\nSand_ct  \n", "\nOrgC_ct  \n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  dlg.files = {out};
  Control<QAction>(*w, "MOpen")->trigger();
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, monthly data");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditLatitude")->text(), "52.3");
  for (QLineEdit* e : {Control<QLineEdit>(*w, "EditBD"), Control<QLineEdit>(*w, "EditClay"), Control<QLineEdit>(*w, "EditSand"), Control<QLineEdit>(*w, "EditOrgC")}) EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
  Click(*w, "ButtonRunModel");
  EXPECT_TRUE(dlg.messages.isEmpty()) << "the soil fields are not needed for a run: " << dlg.messages.join("; ").toStdString();
}

TEST_F(Window, RunErrorsRestoreTheCursor) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  struct Row { QLineEdit* field; QString text; QString message; };
  const Row rows[] = {
      {Control<QLineEdit>(*w, "EditMetYears"), "", "No value for number of meteo years !"},
      {Control<QLineEdit>(*w, "EditLatitude"), "", "No value for latitude !"},
      {Control<QLineEdit>(*w, "EditLongitude"), "", "No value for longitude !"},
      {Control<QLineEdit>(*w, "EditAlbedo"), "", "No value for albedo !"},
      {Control<QLineEdit>(*w, "EditThetaSat"), "", "No value for water content at saturation !"},
      {Control<QLineEdit>(*w, "EditThetaFC"), "", "No value for water content field capacity !"},
      {Control<QLineEdit>(*w, "EditThetaWP"), "", "No value for water content at wilting point !"},
      {Control<QLineEdit>(*w, "EditLatitude"), "   ", "Latitude: '   ' is not a valid number"},  // blanks are not empty
      {Control<QLineEdit>(*w, "EditTheta1bar"), "", "Theta1bar: '' is not a valid number"},
      {Control<QLineEdit>(*w, "EditMetYears"), "2000", "Number of meteo years must be between 1 and 1001 !"},
      {Control<QLineEdit>(*w, "EditMetYears"), "-1", "Number of meteo years must be between 1 and 1001 !"},
      {Control<QLineEdit>(*w, "EditMetYears"), "0", "Number of meteo years must be between 1 and 1001 !"},
      // Water contents are volume fractions, 0 <= wilting point <= -1 bar <=
      // field capacity <= saturation <= 1, saturation above 0 (the example:
      // 0.12, 0.27, 0.32, 0.45).
      {Control<QLineEdit>(*w, "EditThetaSat"), "1.1", "Water content at saturation must be above 0 and at most 1 !"},
      {Control<QLineEdit>(*w, "EditThetaSat"), "0", "Water content at saturation must be above 0 and at most 1 !"},
      {Control<QLineEdit>(*w, "EditThetaFC"), "1.5", "Water content at field capacity must be between 0 and 1 !"},
      {Control<QLineEdit>(*w, "EditThetaWP"), "-0.01", "Water content at wilting point must be between 0 and 1 !"},
      {Control<QLineEdit>(*w, "EditTheta1bar"), "2", "Water content at -1 bar must be between 0 and 1 !"},
      {Control<QLineEdit>(*w, "EditThetaFC"), "0.46",
       "Water content at field capacity must not be above water content at saturation !"},
      {Control<QLineEdit>(*w, "EditThetaWP"), "0.33",
       "Water content at wilting point must not be above water content at field capacity !"},
      {Control<QLineEdit>(*w, "EditTheta1bar"), "0.05",
       "Water content at -1 bar must not be below water content at wilting point !"},
      {Control<QLineEdit>(*w, "EditTheta1bar"), "0.33",
       "Water content at -1 bar must not be above water content at field capacity !"},
      {Control<QLineEdit>(*w, "EditThetaWP"), "0.28",
       "Water content at -1 bar must not be below water content at wilting point !"},
      {Control<QLineEdit>(*w, "EditThetaFC"), "0.26",
       "Water content at -1 bar must not be above water content at field capacity !"},
  };
  for (const Row& r : rows) {
    const QString old = r.field->text();
    r.field->setText(r.text);
    dlg.messages.clear();
    Control<QPushButton>(*w, "ButtonRunModel")->click();
    EXPECT_EQ(dlg.messages, QStringList{r.message});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << r.message.toStdString();
    EXPECT_FALSE(Control<QTabWidget>(*w, "PageControl1")->isTabVisible(2));
    r.field->setText(old);
  }
  // All four water contents 0: refused before the engine, naming saturation.
  for (const char* f : {"EditThetaSat", "EditThetaFC", "EditThetaWP", "EditTheta1bar"})
    Control<QLineEdit>(*w, f)->setText("0");
  dlg.messages.clear();
  Click(*w, "ButtonRunModel");
  EXPECT_EQ(dlg.messages, QStringList{"Water content at saturation must be above 0 and at most 1 !"});
  dlg.files = {exeDir() + "example_monthly.txt"};
  dlg.answers = {Dialogs::Answer::No};
  Trigger(*w, "MOpen");
  // An engine error after the hourglass: its message without the marker.
  Control<QLineEdit>(*w, "EditTempFileName")->setText("met/absent.dat;1");
  dlg.messages.clear();
  Control<QPushButton>(*w, "ButtonRunModel")->click();
  ASSERT_EQ(dlg.messages.size(), 1);
  EXPECT_NE(dlg.messages[0].front(), 'x') << dlg.messages[0].toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Window, HelpOnParameterLabels) {
  auto w = ready();
  QTest::mouseClick(Control<QLabel>(*w, "LabelAlbedo"), Qt::LeftButton);
  EXPECT_TRUE(dlg.messages.isEmpty());
  auto* help = w->findChild<THelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->CurrentPage().endsWith("BriskoHELP/40.html"));
  EXPECT_TRUE(Control<QTextBrowser>(*help, "Browser")->toPlainText().contains("Albedo"));
  // Every label that looks like a link has its page.
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (!label->property("helpKeyword").isValid()) continue;
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(dlg.messages.isEmpty()) << label->text().toStdString() << ": " << dlg.messages.join("; ").toStdString();
    EXPECT_TRUE(QFile::exists(help->CurrentPage())) << label->text().toStdString();
    dlg.messages.clear();
  }
  QTest::mouseClick(Control<QLabel>(*w, "LabelSunshineUnits"), Qt::LeftButton);
  EXPECT_TRUE(help->CurrentPage().endsWith("BriskoHELP/270.html"));
  EXPECT_TRUE(Control<QTextBrowser>(*help, "Browser")->toPlainText().contains("Daily sunshine hours"));
  // A keyword that the help index does not know: the message, then the
  // help window as it can.
  emit Control<InputPage>(*w, "TabSheetInput")->helpRequested("Nosuchtopic");
  EXPECT_EQ(dlg.messages, QStringList{"No such topic in help file !"});
  Control<QAction>(*w, "Help2")->trigger();
  EXPECT_TRUE(help->CurrentPage().endsWith("BriskoHELP/contents.html"));
  Control<QAction>(*w, "About1")->trigger();
  EXPECT_EQ(dlg.executed, 1);
}

// The tool buttons do what their menu commands and buttons do; the browse
// buttons beside the data-file fields put the chosen file's name in the
// field and keep the column after it.
TEST_F(Window, ToolButtonsAndBrowseButtons) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Click(*w, "SpeedButtonOpen");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditSiteInfo")->text(), "Synthetic example site, monthly data");
  EXPECT_EQ(dlg.dirs, QStringList{""}) << "projects are looked for in the data folder";

  struct Row { const char* button; const char* field; const char* column; const char* file; } rows[] = {
      {"SpeedButtonOpenTempFile", "EditTempFileName", ";Temp", "met/temp_monthly.dat"},
      {"SpeedButtonOpenPrecFile", "EditPrecFileName", ";#3", "met/prec_monthly.dat"},
      {"SpeedButtonOpenSunFile", "EditSunFileName", ";Percent", "met/sun_monthly.dat"},
  };
  for (const Row& r : rows) {
    const QString before = Control<QLineEdit>(*w, r.field)->text();
    ASSERT_TRUE(before.endsWith(r.column)) << before.toStdString();
    dlg.files.clear();  // cancelled: the field stays
    Click(*w, r.button);
    EXPECT_EQ(Control<QLineEdit>(*w, r.field)->text(), before) << r.button;
    EXPECT_EQ(dlg.dirs.back(), exeDir()) << "data files are looked for in the project's folder";
    dlg.files = {work.path() + "/" + r.field + ".dat"};
    Click(*w, r.button);
    EXPECT_EQ(Control<QLineEdit>(*w, r.field)->text(), work.path() + "/" + r.field + ".dat" + r.column) << r.button;
    EXPECT_TRUE(Changed(*w)) << "a file chosen with the browse button is a change";
  }
  // The example's own files again: the run reads the columns that the
  // fields still name (a temperature, not the year of the first column).
  for (const Row& r : rows) {
    dlg.files = {exeDir() + r.file};
    Click(*w, r.button);
    EXPECT_EQ(Control<QLineEdit>(*w, r.field)->text(), exeDir() + r.file + r.column);
  }

  Click(*w, "SpeedButtonRun");
  ASSERT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
  EXPECT_EQ(Control<QTabWidget>(*w, "PageControl1")->currentIndex(), 1);
  EXPECT_FALSE(Control<QLineEdit>(*w, "Editrf_min")->text().isEmpty());
  EXPECT_LT(number(Control<QLineEdit>(*w, "EditTemp")), 20);

  // (merged before an input changes: the results are those of the inputs shown)
  const QString data = write("qvz.dat", "rf_min 0.3\n");
  dlg.onExecute = [](QDialog& d) {
    if (auto* box = d.findChild<QCheckBox*>("CheckBox1")) box->setChecked(true);
    return int(QDialog::Accepted);
  };
  dlg.files = {data};
  Click(*w, "SpeedButtonMerge");
  EXPECT_EQ(dlg.messages, QStringList{"Results saved in " + data});
  EXPECT_EQ(read_bytes(data.toStdString()).rfind("!rf_min 0.3 ! commented out by Brisko\nrf_min      ", 0), 0u);

  // A field without a column takes the file's name alone.
  Control<QLineEdit>(*w, "EditTempFileName")->clear();
  dlg.files = {exeDir() + "met/temp_monthly.dat"};
  Click(*w, "SpeedButtonOpenTempFile");
  EXPECT_EQ(Control<QLineEdit>(*w, "EditTempFileName")->text(), exeDir() + "met/temp_monthly.dat");

  Click(*w, "SpeedButtonHelp");
  auto* help = w->findChild<THelpWindow*>();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->CurrentPage().endsWith("BriskoHELP/contents.html"));
}

// Every file dialog says what it asks for.
TEST_F(Window, FileDialogTitles) {
  auto w = ready();
  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  Click(*w, "ButtonRunModel");  // a merge needs results
  struct Row { std::function<void()> open; const char* title; } rows[] = {
      {[&] { Trigger(*w, "MOpen"); }, "Open project"},
      {[&] { Trigger(*w, "MSave"); }, "Save project as"},
      {[&] { Click(*w, "SpeedButtonOpenTempFile"); }, "Temperature data file"},
      {[&] { Click(*w, "SpeedButtonOpenPrecFile"); }, "Precipitation data file"},
      {[&] { Click(*w, "SpeedButtonOpenSunFile"); }, "Sunshine data file"},
      {[&] { Click(*w, "Button4"); }, "Export time series"},
      {[&] { Click(*w, "Button6"); }, "Save graph as picture"},
      {[&] { Trigger(*w, "MergeresultsintoQVZdatafile1"); }, "Data file of the soil model to merge the results into"},
  };
  for (const Row& r : rows) {
    dlg.files.clear();  // each dialog is cancelled
    r.open();
    ASSERT_FALSE(dlg.captions.isEmpty()) << r.title;
    EXPECT_EQ(dlg.captions.back(), r.title);
  }
  EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
}

// Errors are shown as errors (a warning, not a note); the bytes of a binary
// file that a message quotes are shown escaped.
TEST_F(Window, ErrorsAreShownAsErrors) {
  const auto error = MessageBoxFor(nullptr, "No value for latitude !", true);
  EXPECT_EQ(error->icon(), QMessageBox::Warning);
  EXPECT_EQ(error->text(), "No value for latitude !");
  EXPECT_EQ(MessageBoxFor(nullptr, "Results saved in x", false)->icon(), QMessageBox::Information);

  auto w = ready();
  Click(*w, "ButtonRunModel");
  EXPECT_EQ(dlg.errors, QStringList{"No value for number of meteo years !"});

  dlg.messages.clear();
  dlg.errors.clear();
  dlg.files = {write("binary.txt", std::string("SiteInfo S\n\x01\x02" "Colour\x7f 5\n"))};
  Trigger(*w, "MOpen");
  ASSERT_EQ(dlg.errors.size(), 1);
  const QString shown = dlg.errors[0];
  EXPECT_TRUE(shown.contains("\\x01\\x02Colour\\x7F")) << shown.toStdString();
  for (const QChar c : shown) EXPECT_TRUE(c == '\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7F)) << int(c.unicode());

  dlg.files = {exeDir() + "example_monthly.txt"};
  Trigger(*w, "MOpen");
  Click(*w, "ButtonRunModel");
  dlg.messages.clear();
  dlg.errors.clear();
  dlg.files = {write("qvz.dat", "x 1\n")};
  Control<QLineEdit>(*w, "EditBD")->setText("1.4");
  dlg.onExecute = [](QDialog& d) {
    if (auto* box = d.findChild<QCheckBox*>("CheckBox9")) box->setChecked(true);
    return int(QDialog::Accepted);
  };
  Trigger(*w, "MergeresultsintoQVZdatafile1");
  EXPECT_EQ(dlg.messages, QStringList{"Results saved in " + work.path() + "/qvz.dat"});
  EXPECT_TRUE(dlg.errors.isEmpty()) << "a success is no error";
}

// While the welcome page shows, nothing of the pages beneath shows through:
// what the screen shows of it is the page as drawn on its own.
TEST_F(Window, WelcomePageCoversThePages) {
  TForm1 w(&dlg, nullptr, exeDir());
  w.show();
  QTest::qWait(200);
  auto* browser = Control<QTextBrowser>(w, "WebBrowser1");
  ASSERT_TRUE(browser->isVisible());
  const QImage screen = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage page = browser->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = browser->mapTo(&w, QPoint(0, 0));
  ASSERT_TRUE(screen.rect().contains(QRect(at, page.size())));
  int differing = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) differing += screen.pixel(at.x() + x, at.y() + y) != page.pixel(x, y);
  EXPECT_EQ(differing, 0) << "pixels of the welcome page covered by something else";
}

// At the smallest size the window allows, with the soil properties shown,
// every number field shows its whole value.
TEST_F(Window, FieldsShowTheirWholeValueAtTheMinimumSize) {
  auto w = ready();
  Click(*w, "CheckBox1");
  struct Row { const char* field; const char* text; } rows[] = {
      {"EditLatitude", "-52.3456"},  {"EditLongitude", "-179.9999"}, {"EditAlbedo", "0.2000"},
      {"EditThetaSat", "0.4307"},    {"EditThetaFC", "0.2815"},      {"EditThetaWP", "0.1475"},
      {"EditTheta1bar", "0.2325"},   {"EditBD", "1.1990"},           {"EditClay", "20.06"},
      {"EditSand", "40.07"},         {"EditOrgC", "2.1000"},         {"EditMetYears", "1001"},
      {"Editrf_min", "0.5432"},      {"EditPercol", "743.7000"},     {"EditTemp", "-12.3456"},
      {"EditPrec", "1.235E+0004"},   {"EditPARtop", "123.4000"},     {"Editrf_miR", "0.3750"},
  };
  for (const Row& r : rows) Control<QLineEdit>(*w, r.field)->setText(r.text);
  w->resize(1, 1);  // as small as the window allows
  for (int page : {0, 1}) {
    Control<QTabWidget>(*w, "PageControl1")->setCurrentIndex(page);
    QTest::qWait(50);
    for (const Row& r : rows) {
      const QLineEdit* e = Control<QLineEdit>(*w, r.field);
      if (!e->isVisible()) continue;
      // The text runs inside the frame and a margin of 2 pixels on each side.
      const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
      const int room = e->width() - 2 * frame - 4 - e->textMargins().left() - e->textMargins().right();
      EXPECT_GE(room, e->fontMetrics().horizontalAdvance(r.text))
          << r.field << " at the window size " << w->width() << "x" << w->height();
    }
  }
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
