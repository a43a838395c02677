// Renders every page of the main window and every dialog, as the screen
// shows them at their default sizes, to PNG files: each must come out as a
// picture of the window's size. BRISKO_RENDER_DIR=<folder> keeps them there,
// for comparing the look of the program before and after a change pixel by
// pixel; otherwise they go to a temporary folder. Controls are found by their
// texts only, so that the same test runs on the window layer before and after
// a rebuild.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "FakeDialogs.h"
#include "TestApplication.h"
#include "ui/Dialogs.h"
#include "ui/HelpWindow.h"
#include "ui/MainBrisko.h"
#include "ui/UFAbout.h"
#include "ui/UFAvgRes.h"
#include "ui/UFSelectMergePars.h"
#include "ui/UFTexture.h"
#include "ui/UFTransFunc.h"

namespace {

template <class T> T* ByText(QWidget& top, const QString& text) {
  for (T* c : top.findChildren<T*>())
    if (c->text() == text) return c;
  return nullptr;
}

class Render : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureTestApplication<QApplication>("render_pages_test");
    dir = qEnvironmentVariable("BRISKO_RENDER_DIR");
    if (dir.isEmpty()) dir = scratch.path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  }
  void Save(QWidget& w, const char* name) {
    if (!w.isVisible()) w.show();
    // What the screen shows (the window's backing store), not a fresh
    // drawing of the widget tree: repaints that leak through show here.
    QTest::qWait(100);
    const QPixmap shot = w.screen()->grabWindow(w.winId());
    ASSERT_EQ(shot.size(), w.size()) << name;
    ASSERT_TRUE(shot.save(dir + "/" + name + ".png")) << name;
  }
  QString dir;
  QTemporaryDir settings, scratch;
  FakeDialogs answers;
};

TEST_F(Render, MainWindow) {
  const QString exe = QString::fromUtf8(BRISKO_PROGRAM_DIR);
  TForm1 w(&answers, nullptr, exe);
  w.show();
  Save(w, "main_splash");
  for (QTimer* t : w.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    if (t->interval() == 4000) t->start(0);
  QTest::qWait(50);
  Save(w, "main_input");
  ByText<QCheckBox>(w, "Compute water contents from soil properties ")->click();
  Save(w, "main_input_soil");
  const QSize normal = w.size();
  w.resize(w.minimumSizeHint());
  Save(w, "main_input_soil_minimum");
  w.resize(normal);
  ByText<QCheckBox>(w, "Compute water contents from soil properties ")->click();
  answers.files = {exe + "example_monthly.txt"};
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Open") a->trigger();
  Save(w, "main_input_example");
  ByText<QPushButton>(w, "Run hydrological model")->click();
  Save(w, "main_results");
  auto* tabs = w.findChild<QTabWidget*>();
  tabs->setCurrentIndex(2);
  Save(w, "main_graphs");
  QTest::qWait(50);
  Save(w, "main_graphs_later");
}

TEST_F(Render, Dialogs) {
  {
    TFormAbout d;
    d.SetDataDir("");
    Save(d, "about");
  }
  {
    TFormAvgRes d(answers);
    Save(d, "avgres_averages");
    ByText<QRadioButton>(d, "Output time series of annual averages of Brisko results (time series)")->click();
    Save(d, "avgres_series");
    ByText<QRadioButton>(d, "Output overall averages of Brisko results (single numbers)")->click();
    Save(d, "avgres_averages_again");
  }
  {
    TFormSelectedMergePars d;
    Save(d, "mergepars");
  }
  {
    TForm2 d(&answers);
    Save(d, "texture");
  }
  {
    TFormTransFunc d;
    Save(d, "transfunc");
  }
  {
    THelpWindow d(QString::fromUtf8(BRISKO_PROGRAM_DIR) + "BriskoHELP/");
    d.ShowTopic(40);
    Save(d, "help");
    d.ShowTopic(150);  // the number of years and the range the run accepts
    Save(d, "help_metyears");
  }
  {
    // An error as the program shows it.
    const auto box = MessageBoxFor(nullptr, "No value for latitude !", true);
    Save(*box, "message");
  }
}

}  // namespace
