// The page "Graphs" and the merge through the main window, offscreen: the
// selector redraws the chart, export and picture files, the two merge dialogs,
// and whole merges with the modal questions answered by the test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/THydrology.h"
#include "ui/ChartBrisko.h"
#include "ui/RadioGroup.h"
#include "ui/MainBrisko.h"
#include "ui/UFAvgRes.h"
#include "ui/UFSelectMergePars.h"

namespace {

void EnsureApp() { EnsureTestApplication<QApplication>("charts_window_test"); }

void WriteAll(const QString& name, const std::string& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class ChartsWindow : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<TForm1>(&dialogs, nullptr, BRISKO_PROGRAM_DIR);
    window->resize(1100, 720);
    Fire(*window, "Timer1");
    dialogs.messages.clear();
  }

  // Three years of results as a run leaves them in the store.
  void FillStore(int years = 3) {
    THydrology& h = window->Session().Hydrology();
    h.NYears = years;
    h.NDays = 365 * years;
    h.NMonths = 12 * years;
    h.IRESV = {1, 0, 1};
    h.ThetaSat = 0.45f;
    h.ThetaFC = 0.30f;
    h.ThetaWP = 0.12f;
    h.Thickness = 1.0f;
    for (int k = 0; k < h.NDays; ++k) {
      const auto i = static_cast<size_t>(k);
      h.TEMPD[i] = static_cast<float>(k % 365) / 10.0f - 5.0f;  // -5 .. 31.4
      h.PRECD[i] = static_cast<float>(k % 7);
      h.THETAD[i] = 0.25f;
      h.ENED[i] = static_cast<float>(k);
    }
    for (int m = 0; m < h.NMonths; ++m) h.RFMIRM[static_cast<size_t>(m)] = 0.5f;
    for (int y = 0; y < years; ++y) {
      const auto i = static_cast<size_t>(y);
      h.RFMIAV[i] = 0.5f;
      h.RFNIAV[i] = 0.75f;
      h.RFDEAV[i] = 0.125f;
      h.RFMIRAV[i] = 0.375f;
      h.PSAV[i] = 100.0f;
      h.QFAV[i] = 50.0f + static_cast<float>(y);
      h.THETAV[i] = 0.25f;
      h.TEMPAV[i] = 8.5f;
      h.PRECAV[i] = 800.0f;
    }
  }

  QChart* Chart() { return Control<QChartView>(*window, "ChartView1")->chart(); }
  QLineSeries* Series(const char* name) { return Control<QLineSeries>(*Chart(), name); }
  QLineSeries* YearLine(int i) { return Control<QLineSeries>(*Chart(), QString("YearLine%1").arg(i + 1)); }
  TRadioGroup* Variable() { return Control<TRadioGroup>(*window, "RadioGroupMetVar"); }
  QValueAxis* Axis(Qt::Orientation o) { return qobject_cast<QValueAxis*>(Chart()->axes(o).value(0)); }
  int Separators() {
    int n = 0;
    for (int i = 0; i < 50; ++i) n += YearLine(i)->count() > 0 ? 1 : 0;
    return n;
  }
  // Draws the chart of the store as it stands (the check box, off and on).
  void Redraw() {
    Click(*window, "CheckBoxAutoAxis");
    Click(*window, "CheckBoxAutoAxis");
  }

  QTemporaryDir dir;
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> window;
};

TEST_F(ChartsWindow, PageControls) {
  ASSERT_NE(Variable(), nullptr);
  EXPECT_EQ(Variable()->ItemCount(), 13);
  EXPECT_EQ(Variable()->ItemIndex(), 0);
  EXPECT_EQ(Variable()->title(), "Select variable");
  EXPECT_EQ(Variable()->Button(5)->text(), "Actual  Evapotranspiration (AET)");
  EXPECT_TRUE(Control<QCheckBox>(*window, "CheckBoxAutoAxis")->isChecked());
  EXPECT_EQ(Control<QCheckBox>(*window, "CheckBoxAutoAxis")->text(), "Automatic scaling of graph axes");
  EXPECT_EQ(Control<QPushButton>(*window, "Button4")->text(), "Export timeseries to file");
  EXPECT_EQ(Control<QPushButton>(*window, "Button5")->text(), "Print graph");
  EXPECT_EQ(Control<QPushButton>(*window, "Button6")->text(), "Save graph");
  EXPECT_EQ(Chart()->title(), "Meteo Data Used");
}

// Choosing another variable redraws the chart with its titles, points and
// separators; the check box switches automatic scaling.
TEST_F(ChartsWindow, SelectorRedraws) {
  FillStore();
  Redraw();
  EXPECT_EQ(Chart()->title(), "Daily  from monthly data");  // temperature is monthly
  EXPECT_GT(Series("Series1")->count(), 0);
  EXPECT_EQ(Series("Series2")->count(), 0);
  EXPECT_EQ(Separators(), 2);
  EXPECT_EQ(YearLine(0)->at(0).x(), 365);
  EXPECT_EQ(YearLine(1)->at(1).x(), 730);

  Variable()->Button(1)->click();  // precipitation, daily: bars
  EXPECT_EQ(Chart()->title(), "Daily Meteo");
  EXPECT_EQ(Axis(Qt::Vertical)->titleText(), "Precipitation (mm)");
  EXPECT_EQ(Series("Series1")->count(), 0);
  EXPECT_GT(Series("Series2")->count(), 0);
  EXPECT_FALSE(Chart()->legend()->isVisible());

  Variable()->Button(6)->click();  // soil water: levels and legend
  EXPECT_EQ(Chart()->title(), "Daily hydrology");
  EXPECT_TRUE(Chart()->legend()->isVisible());
  EXPECT_TRUE(Series("Series3")->isVisible());
  ASSERT_EQ(Series("Series3")->count(), 2);
  EXPECT_FLOAT_EQ(static_cast<float>(Series("Series3")->at(0).y()), 0.45f);
  EXPECT_EQ(Series("Series5")->at(1).x(), 1095);

  Variable()->Button(12)->click();  // monthly
  EXPECT_EQ(Chart()->title(), "Monthly values");
  EXPECT_EQ(Axis(Qt::Horizontal)->titleText(), "Month number");
  EXPECT_FALSE(Series("Series3")->isVisible());
  EXPECT_FALSE(Chart()->legend()->isVisible());
  EXPECT_EQ(Series("Series1")->count(), 36);
  EXPECT_EQ(Separators(), 2);
  EXPECT_EQ(YearLine(1)->at(0).x(), 24);

  // Energy input up to 1094 with the set maximum 30000: automatic scaling
  // still spans the separators (0 .. 30000); one year without separators
  // fits the data.
  Variable()->Button(11)->click();
  EXPECT_EQ(Axis(Qt::Vertical)->max(), 30000);
  FillStore(1);
  Redraw();
  EXPECT_EQ(Axis(Qt::Vertical)->max(), 364);
  Control<QCheckBox>(*window, "CheckBoxAutoAxis")->click();  // off: the set limits
  EXPECT_FALSE(Control<QCheckBox>(*window, "CheckBoxAutoAxis")->isChecked());
  EXPECT_EQ(Axis(Qt::Vertical)->min(), 0);
  EXPECT_EQ(Axis(Qt::Vertical)->max(), 30000);
}

// A 1001-year series is drawn reduced to the plot's pixel columns.
TEST_F(ChartsWindow, LongSeriesIsReduced) {
  FillStore(1001);
  window->show();
  Redraw();
  EXPECT_GT(Series("Series1")->count(), 0);
  EXPECT_LT(Series("Series1")->count(), 20000);
  EXPECT_EQ(Series("Series1")->at(Series("Series1")->count() - 1).x(), 365365);
  EXPECT_EQ(Separators(), 50);
}

TEST_F(ChartsWindow, ExportSeries) {
  FillStore();
  Variable()->SetItemIndex(12);
  const QString name = dir.filePath("rothc.txt");
  dialogs.files = {name};
  Control<QPushButton>(*window, "Button4")->click();
  std::string want = "!TimeStep(month),Reduction fraction mineralisation (RothC)\n";
  for (int i = 1; i <= 36; ++i) want += std::to_string(i) + ",0.500000\n";
  EXPECT_EQ(read_bytes(name.toStdString()), want);
  EXPECT_TRUE(dialogs.messages.empty());

  Variable()->SetItemIndex(11);  // one line per day
  dialogs.files = {name};
  Control<QPushButton>(*window, "Button4")->click();
  const std::string daily = read_bytes(name.toStdString());
  EXPECT_EQ(std::count(daily.begin(), daily.end(), '\n'), 1096);
  EXPECT_EQ(daily.substr(0, 39), "!TimeStep(day),Energy Input\n1,0.000000\n");

  // cancelled: nothing happens
  Control<QPushButton>(*window, "Button4")->click();
  EXPECT_TRUE(dialogs.messages.empty());
  // a folder that does not exist
  dialogs.files = {dir.filePath("none/x.txt")};
  Control<QPushButton>(*window, "Button4")->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            "Cannot write " + dir.filePath("none/x.txt") + ": the folder " + dir.filePath("none") + " does not exist !");
  // no variable chosen: the error, and no file is created
  dialogs.messages.clear();
  Variable()->SetItemIndex(-1);
  dialogs.files = {dir.filePath("unknown.txt")};
  Control<QPushButton>(*window, "Button4")->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "unknown parameter to export");
  EXPECT_FALSE(QFile::exists(dir.filePath("unknown.txt")));
}

TEST_F(ChartsWindow, SaveAndPrintGraph) {
  FillStore();
  window->show();
  Redraw();
  // The picture is what its name's ending says; a name without a picture
  // ending is of the type chosen in the dialog and gets its ending.
  const QString bmp = "bitmap (*.bmp)", png = "PNG image (*.png)";
  const std::string bm = "BM", pngSignature = "\x89PNG\r\n\x1a\n";
  struct Picture { const char* name; QString type; const char* file; std::string signature; } pictures[] = {
      {"graph", bmp, "graph.bmp", bm},                {"graph.png", bmp, "graph.png", pngSignature},
      {"graph.PNG", bmp, "graph.PNG", pngSignature},  {"graph.bmp", png, "graph.bmp", bm},
      {"graph_noext", png, "graph_noext.png", pngSignature}, {"graph.v2", png, "graph.v2.png", pngSignature},
      {"graphs.d/graph", bmp, "graphs.d/graph.bmp", bm}};
  QDir(dir.path()).mkdir("graphs.d");
  for (const Picture& p : pictures) {
    dialogs.files = {dir.filePath(p.name)};
    dialogs.chosenFilters = {p.type};
    Control<QPushButton>(*window, "Button6")->click();
    EXPECT_EQ(dialogs.filters.back(), "bitmap (*.bmp);;PNG image (*.png)");
    EXPECT_EQ(read_bytes(dir.filePath(p.file).toStdString()).substr(0, p.signature.size()), p.signature) << p.name;
    if (QString(p.name) != p.file) {
      EXPECT_FALSE(QFile::exists(dir.filePath(p.name))) << p.name;
    }
  }
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.join("; ").toStdString();
  // The chooser is handed the file written, the name with its picture's
  // ending, to refuse or to ask about (the real chooser does: RealDialogs);
  // the window then writes it and asks nothing more.
  dialogs.questions.clear();
  dialogs.files = {dir.filePath("graph_noext")};
  dialogs.chosenFilters = {png};
  Control<QPushButton>(*window, "Button6")->click();
  EXPECT_TRUE(dialogs.questions.isEmpty()) << dialogs.questions.join("; ").toStdString();
  EXPECT_EQ(read_bytes(dir.filePath("graph_noext.png").toStdString()).substr(0, 8), pngSignature);
  // To look at the page: BRISKO_GRAB_DIR=<folder> writes it as a PNG.
  const QString grabDir = qEnvironmentVariable("BRISKO_GRAB_DIR");
  if (!grabDir.isEmpty()) {
    Control<QTabWidget>(*window, "PageControl1")->setTabVisible(2, true);
    Control<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    Control<QTextBrowser>(*window, "WebBrowser1")->hide();
    QApplication::processEvents();
    QApplication::processEvents();
    Control<QWidget>(*window, "TabSheetGraphs")->grab().save(grabDir + "/graphs_page.png");
    Variable()->Button(6)->click();
    QApplication::processEvents();
    Control<QWidget>(*window, "TabSheetGraphs")->grab().save(grabDir + "/graphs_page_theta.png");
    Variable()->Button(1)->click();
    QApplication::processEvents();
    Control<QWidget>(*window, "TabSheetGraphs")->grab().save(grabDir + "/graphs_page_prec.png");
  }

  // The print dialog is cancelled (as on a machine without a printer where
  // the user does not choose a PDF file): nothing is printed, and no message.
  Control<QPushButton>(*window, "Button5")->click();
  EXPECT_EQ(dialogs.printDialogs, 1);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.join("; ").toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("graph.pdf")));

  // Printing into a PDF file, chosen in the print dialog: the chart is
  // printed, reduced for the printer, and drawn for the screen again
  // afterwards. The next print starts with the printer chosen.
  dialogs.messages.clear();
  QApplication::processEvents();
  const int screenPoints = Series("Series1")->count();
  dialogs.pdfFile = dir.filePath("graph.pdf");
  Click(*window, "Button5");
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.join("; ").toStdString();
  const std::string pdf = read_bytes(dialogs.pdfFile.toStdString());
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_GT(pdf.size(), 2000u) << "the chart is drawn, not an empty page";
  QApplication::processEvents();
  EXPECT_EQ(Series("Series1")->count(), screenPoints);
  dialogs.pdfFile.clear();  // the next dialog is cancelled
  Click(*window, "Button5");
  EXPECT_EQ(dialogs.printerFiles, (QStringList{"", "", dir.filePath("graph.pdf")}))
      << "each print dialog opens on the printer chosen before";
}

// ------------------------------------------------------------------ dialogs

TEST(MergeParsDialog, EnablingAndSelectAll) {
  EnsureApp();
  TFormSelectedMergePars dlg;
  auto box = [&](int i) { return Control<QCheckBox>(dlg, QString("CheckBox%1").arg(i + 1)); };
  EXPECT_EQ(Control<QLabel>(dlg, "Label1")->text(), "Select the  parameters to merge in the file");
  EXPECT_EQ(box(5)->text(), "Theta, ThetaSat, ThetaWP");
  EXPECT_EQ(box(7)->text(), "Prec");
  EXPECT_EQ(box(9)->text(), "Clay content");
  std::array<int, 11> enable{1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1};
  dlg.EnableBoxes(enable);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(box(i)->isEnabled(), enable[static_cast<size_t>(i)] == 1) << i;
  Click(dlg, "Button2");  // "Select All": the enabled boxes only
  std::array<int, 11> sel{};
  dlg.GetSelection(sel);
  EXPECT_EQ(sel, enable);
  // ticks stay; a box disabled later keeps its tick
  dlg.EnableBoxes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  dlg.GetSelection(sel);
  EXPECT_EQ(sel, enable);
  Click(dlg, "Button1");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(AvgResDialog, FieldsAndOk) {
  EnsureApp();
  FakeDialogs answers;
  TFormAvgRes dlg(answers);
  auto* file = Control<QLineEdit>(dlg, "EditFile");
  auto* firstYear = Control<QLineEdit>(dlg, "EditFirstYear");
  auto* choice = Control<TRadioGroup>(dlg, "RadioGroup1");
  EXPECT_EQ(dlg.windowTitle(), "Output resolution");
  EXPECT_EQ(dlg.GetResolution(), 0);
  EXPECT_TRUE(file->isHidden());
  EXPECT_TRUE(firstYear->isHidden());
  Click(dlg, "Button1");  // item 0: closes at once
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(answers.messages.empty());

  dlg.setResult(QDialog::Rejected);
  choice->Button(1)->click();
  EXPECT_EQ(dlg.GetResolution(), 1);
  EXPECT_FALSE(file->isHidden());
  EXPECT_FALSE(Control<QLabel>(dlg, "LabelFirstYear")->isHidden());
  Click(dlg, "Button1");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  ASSERT_EQ(answers.messages.size(), 1u);
  EXPECT_EQ(answers.messages[0], "No output file specified !!");
  file->setText("yearly.txt");
  Click(dlg, "Button1");
  ASSERT_EQ(answers.messages.size(), 2u);
  EXPECT_EQ(answers.messages[1], "No first year specified !!");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  firstYear->setText("19x");
  Click(dlg, "Button1");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_THROW(dlg.GetFirstYear(), EConvertError);
  firstYear->setText(" 1990");
  EXPECT_EQ(dlg.GetFirstYear(), 1990);
  EXPECT_EQ(dlg.GetTimeSeriesFile(), "yearly.txt");

  choice->Button(0)->click();
  EXPECT_TRUE(file->isHidden());
}

// The dialog grows for the two fields of a time series and shrinks back to
// its natural size without them.
TEST(AvgResDialog, ShrinksBackWithoutTheSeriesFields) {
  EnsureApp();
  FakeDialogs answers;
  TFormAvgRes dlg(answers);
  dlg.show();
  QApplication::processEvents();
  const QSize natural = dlg.size();
  auto* choice = Control<TRadioGroup>(dlg, "RadioGroup1");
  choice->Button(1)->click();
  QApplication::processEvents();
  EXPECT_GT(dlg.height(), natural.height());
  choice->Button(0)->click();
  QApplication::processEvents();
  EXPECT_EQ(dlg.size(), natural);
  dlg.hide();
}

// ------------------------------------------------------------------- merges

class MergeWindow : public ChartsWindow {
protected:
  // Answers the two dialogs: the boxes to tick, the resolution and its fields.
  void Answer(std::vector<int> boxes, int resolution, QString file = {}, QString year = {}) {
    dialogs.onExecute = [=](QDialog& d) {
      if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
        for (int b = 0; b < 11; ++b) Control<QCheckBox>(*p, QString("CheckBox%1").arg(b + 1))->setChecked(false);
        for (int b : boxes) Control<QCheckBox>(*p, QString("CheckBox%1").arg(b + 1))->setChecked(true);
      } else if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
        Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(resolution);
        Control<QLineEdit>(*r, "EditFile")->setText(file);
        Control<QLineEdit>(*r, "EditFirstYear")->setText(year);
      }
      return int(QDialog::Accepted);
    };
  }
  // A run of the bundled example: the results merged are those of the
  // project shown, so every merge needs one (the store and the result
  // fields are then set as each test needs them).
  void RunExample() {
    dialogs.files = {window->Session().ExeDir() + "example_monthly.txt"};
    Trigger(*window, "MOpen");
    Click(*window, "ButtonRunModel");
    ASSERT_TRUE(window->Session().LastResults().has_value()) << dialogs.messages.join("; ").toStdString();
    dialogs.messages.clear();
  }
  void FillResults() {
    for (QLineEdit* e : Control<QWidget>(*window, "TabSheetResults")->findChildren<QLineEdit*>()) e->clear();
    Control<QLineEdit>(*window, "Editrf_min")->setText("0.5432");
    Control<QLineEdit>(*window, "EditTemp")->setText("1.3000");
    Control<QLineEdit>(*window, "EditPrec")->setText("800.0000");
    Control<QLineEdit>(*window, "EditPercol")->setText("743.7000");
  }
  std::string Date() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
  }
};

TEST_F(MergeWindow, YearlySeriesAndValues) {
  RunExample();
  FillStore(2);
  FillResults();
  Control<QLineEdit>(*window, "EditBD")->setText("1.35");
  const QString data = dir.filePath("qvz.dat");
  WriteAll(data, "rf_min 0.3\r\n\r\nTempC 8\r\n");
  dialogs.files = {data};
  Answer({0, 6, 8}, 1, "yearly.txt", "2000");
  Trigger(*window, "MergeresultsintoQVZdatafile1");

  const std::string yearly = QFile::encodeName(dir.filePath("yearly.txt")).toStdString();
  const std::string d = Date();
  EXPECT_EQ(read_bytes(data.toStdString()),
            "!rf_min 0.3 ! commented out by Brisko\r\n"
            "rf_min      " + yearly + ";rf_min ! from Brisko " + d + "\r\n"
            "\r\n"
            "!TempC 8 ! commented out by Brisko\r\n"
            "TempC      " + yearly + ";TempC ! from Brisko " + d + "\r\n"
            "bulkdens      1.35000002384186  ! from Brisko " + d + "\r\n");
  EXPECT_EQ(read_bytes(dir.filePath("yearly.txt").toStdString()),
            "!Year,rf_min,rf_nit,rf_denit,rf_miR,percol,Theta,TempC,Precip\n"
            "2000,0.500000,0.750000,0.125000,0.375000,0.150000,0.250000,8.500000,0.800000\n"
            "2001,0.500000,0.750000,0.125000,0.375000,0.151000,0.250000,8.500000,0.800000\n");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Results saved in " + data);
  // the dialog keeps its fields and ticks for the next merge
}

// A relative name of the yearly file is the data file's folder's, also one
// that starts with "./" or "../" (or a point), and one of one letter; the
// data file refers to the file written.
TEST_F(MergeWindow, ARelativeYearlyFileIsTheDataFolders) {
  RunExample();
  FillStore(2);
  FillResults();
  ASSERT_TRUE(QDir().mkpath(dir.filePath("sub")));
  const QString data = dir.filePath("sub/qvz.dat");
  struct Row { const char* typed; const char* written; } const rows[] = {
      {"./y1.txt", "sub/y1.txt"}, {"../y2.txt", "y2.txt"}, {".y3", "sub/.y3"}, {"y", "sub/y"}, {"a/../y5.txt", "sub/y5.txt"},
  };
  ASSERT_TRUE(QDir().mkpath(dir.filePath("sub/a")));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    WriteAll(data, "rf_min 0.3\n");
    dialogs.messages.clear();
    dialogs.files = {data};
    Answer({0}, 1, r.typed, "2000");
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    EXPECT_EQ(dialogs.messages, QStringList{"Results saved in " + data});
    EXPECT_EQ(read_bytes(dir.filePath(r.written).toStdString()).substr(0, 6), "!Year,");
    const std::string named = QFile::encodeName(dir.filePath("sub/") + r.typed).toStdString();
    EXPECT_NE(read_bytes(data.toStdString()).find("rf_min      " + named + ";rf_min ! from Brisko"), std::string::npos)
        << read_bytes(data.toStdString());
  }
}

TEST_F(MergeWindow, OverallAverages) {
  RunExample();
  FillStore(2);
  FillResults();
  Control<QLineEdit>(*window, "EditClay")->clear();
  const QString data = dir.filePath("qvz.dat");
  WriteAll(data, "Precip 0.7\nx 1");
  dialogs.files = {data};
  Answer({7, 4, 9}, 0);  // box 9: Clay content is empty, so skipped
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  const std::string d = Date();
  EXPECT_EQ(read_bytes(data.toStdString()),
            "!Precip 0.7 ! commented out by Brisko\n"
            "Precip      0.800000011920929  ! from Brisko " + d + "\n"
            "x 1\n"
            "percol      0.74370002746582  ! from Brisko " + d + "\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("yearly.txt")));
}

TEST_F(MergeWindow, BoxesEnabledByFields) {
  RunExample();
  FillResults();
  Control<QLineEdit>(*window, "EditClay")->setText("");
  Control<QLineEdit>(*window, "EditBD")->setText("1.2");
  dialogs.onExecute = [&](QDialog& d) {
    if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
      EXPECT_TRUE(Control<QCheckBox>(*p, "CheckBox1")->isEnabled());    // rf_min
      EXPECT_FALSE(Control<QCheckBox>(*p, "CheckBox2")->isEnabled());   // rf_nit empty
      EXPECT_TRUE(Control<QCheckBox>(*p, "CheckBox9")->isEnabled());    // bulkdens
      EXPECT_FALSE(Control<QCheckBox>(*p, "CheckBox10")->isEnabled());  // Clay content empty
    }
    return int(QDialog::Accepted);
  };
  Trigger(*window, "MergeresultsintoQVZdatafile1");  // cancelled at the file chooser
  EXPECT_TRUE(dialogs.messages.empty());
}

// Both dialogs of the merge stop it, with nothing written and nothing more
// asked, by their Cancel button or by Esc; a merge of nothing says so.
TEST_F(MergeWindow, CancelEscAndNothingToMerge) {
  RunExample();
  FillResults();
  const QString data = dir.filePath("qvz.dat");
  const std::string original = "rf_min 0.3\nTempC 8\n";
  WriteAll(data, original);
  auto untouched = [&](const std::string& how) {
    EXPECT_EQ(read_bytes(data.toStdString()), original) << how;
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"qvz.dat"}) << how;
  };

  // The merge-parameter dialog, then the output-resolution dialog, each
  // left by Cancel or Esc (the other answered as a user would).
  for (const char* dialog : {"TFormSelectedMergePars", "TFormAvgRes"}) {
    for (const bool esc : {false, true}) {
      const std::string how = std::string(dialog) + (esc ? ", Esc" : ", Cancel");
      dialogs.messages.clear();
      dialogs.captions.clear();
      dialogs.onExecute = [&](QDialog& d) {
        if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
          for (int b = 0; b < 11; ++b) Control<QCheckBox>(*p, QString("CheckBox%1").arg(b + 1))->setChecked(b == 0);
        } else if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
          Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(1);
          Control<QLineEdit>(*r, "EditFile")->setText("yearly.txt");
          Control<QLineEdit>(*r, "EditFirstYear")->setText("2000");
        }
        if (d.metaObject()->className() != QString(dialog)) return int(QDialog::Accepted);
        d.setResult(QDialog::Accepted);
        d.show();
        if (esc) QTest::keyClick(&d, Qt::Key_Escape);
        else Click(d, "ButtonCancel");
        EXPECT_FALSE(d.isVisible()) << how;
        return d.result();
      };
      dialogs.files = {data};
      Trigger(*window, "MergeresultsintoQVZdatafile1");
      EXPECT_TRUE(dialogs.messages.isEmpty()) << how << ": " << dialogs.messages.join("; ").toStdString();
      EXPECT_EQ(dialogs.captions.size(), QString(dialog) == "TFormAvgRes" ? 1 : 0) << how << ": no file is asked for after it";
      untouched(how);
    }
  }

  // Nothing ticked, or only boxes whose fields are empty: nothing to merge,
  // said before the output resolution is asked for.
  for (const std::vector<int>& ticks : {std::vector<int>{}, std::vector<int>{1, 2}}) {
    dialogs.messages.clear();
    dialogs.captions.clear();
    dialogs.executed = 0;
    Answer(ticks, 0);
    dialogs.files = {data};
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    ASSERT_EQ(dialogs.messages.size(), 1) << ticks.size();
    EXPECT_TRUE(dialogs.messages[0].startsWith("Nothing to merge")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(dialogs.captions.size(), 1);
    EXPECT_EQ(dialogs.executed, 1) << "no output resolution is asked for";
    untouched("nothing ticked");
  }
  // The merge itself says so too when asked for no row.
  BriskoSession::MergeRequest request;
  request.dataFile = data;
  request.content = original;
  const BriskoSession::Message m = window->Session().Merge(request, window->Session().Input(), Results{});
  EXPECT_TRUE(m.text.startsWith("Nothing to merge")) << m.text.toStdString();
  untouched("the merge of no row");
}

// Refusals: nothing is written, the data file keeps every byte.
TEST_F(MergeWindow, Refusals) {
  const QString data = dir.filePath("qvz.dat");
  const std::string original = "rf_min 0.3\nTempC 8";
  WriteAll(data, original);

  // before any run: no results of the project shown, neither yearly nor
  // overall averages (nor the typed soil parameters beside them); nothing
  // is asked
  Control<QLineEdit>(*window, "EditBD")->setText("1.35");
  for (int resolution : {1, 0}) {
    dialogs.messages.clear();
    dialogs.executed = 0;
    dialogs.files = {data};
    Answer({0, 8}, resolution, "yearly.txt", "2000");
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    EXPECT_EQ(dialogs.messages, QStringList{"No results of this project yet: run the model before merging !"});
    EXPECT_EQ(dialogs.executed, 0);
    EXPECT_EQ(dialogs.files.size(), 1u) << "no data file is asked for";
    EXPECT_EQ(read_bytes(data.toStdString()), original);
    EXPECT_FALSE(QFile::exists(dir.filePath("yearly.txt")));
  }

  dialogs.answers = {Dialogs::Answer::No};  // the typed bulk density goes with the project opened
  RunExample();
  Control<QLineEdit>(*window, "EditBD")->setText("1.35");
  FillStore(2);
  FillResults();
  // the yearly file would be the data file itself
  for (const QString& same : {QString("qvz.dat"), data, QString("sub/../qvz.dat")}) {
    dialogs.messages.clear();
    dialogs.files = {data};
    Answer({0}, 1, same, "2000");
    QDir(dir.path()).mkdir("sub");
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    ASSERT_EQ(dialogs.messages.size(), 1u) << same.toStdString();
    EXPECT_EQ(dialogs.messages[0], "The time series file cannot be the QVZ file itself !\nThe QVZ file is unchanged.");
    EXPECT_EQ(read_bytes(data.toStdString()), original);
  }

  // a first year that is no whole number
  dialogs.messages.clear();
  dialogs.files = {data};
  Answer({0}, 1, "yearly.txt", "20x0");
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "First year of timeseries: '20x0' is not a valid number");
  EXPECT_EQ(read_bytes(data.toStdString()), original);
  EXPECT_FALSE(QFile::exists(dir.filePath("yearly.txt")));

  // a field that is no number
  dialogs.messages.clear();
  Control<QLineEdit>(*window, "EditBD")->setText("1,35");
  dialogs.files = {data};
  Answer({8}, 0);
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "bulkdens: '1,35' is not a valid number");
  EXPECT_EQ(read_bytes(data.toStdString()), original);

  // the yearly file cannot be created
  dialogs.messages.clear();
  dialogs.files = {data};
  Answer({0}, 1, "nofolder/yearly.txt", "2000");
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Cannot write " + QFileInfo(data).path() + "/nofolder/yearly.txt: the folder " +
                                     QFileInfo(data).path() + "/nofolder does not exist !\nThe QVZ file is unchanged.");
  EXPECT_EQ(read_bytes(data.toStdString()), original);

  // a data file that cannot be read
  dialogs.messages.clear();
  dialogs.files = {dir.filePath("missing.dat")};
  Answer({0}, 0);
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Cannot open QVZ file for read...");
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.dat")));

  // a data file saved as UTF-16 (either byte order): lines written into it
  // would corrupt it; refused before anything is asked, every byte kept
  for (const std::string mark : {"\xFF\xFE", "\xFE\xFF"}) {
    const QString wide = dir.filePath("wide.dat");
    const std::string utf16 = utf16_text("rf_min 0.3\r\n", mark[0] == '\xFF');
    WriteAll(wide, utf16);
    dialogs.messages.clear();
    dialogs.executed = 0;
    dialogs.files = {wide};
    Answer({0}, 0);
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "The QVZ file " + wide + " is in UTF-16 (save it as UTF-8) !\nThe QVZ file is unchanged.");
    EXPECT_EQ(dialogs.executed, 1) << "only the choice of rows was asked";
    EXPECT_EQ(read_bytes(wide.toStdString()), utf16);
    QFile::remove(wide);
  }

  // a FIFO or a device is no data file: refused at once (a FIFO used to block
  // the open for ever, /dev/zero to be read until memory ran out); the alarm
  // ends a test that hangs
  const QString fifo = dir.filePath("fifo.dat");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  alarm(20);
  for (const QString& name : {fifo, QString("/dev/zero")}) {
    dialogs.messages.clear();
    dialogs.files = {name};
    Answer({0}, 0);
    Trigger(*window, "MergeresultsintoQVZdatafile1");
    ASSERT_EQ(dialogs.messages.size(), 1u) << name.toStdString();
    EXPECT_EQ(dialogs.messages[0], "Cannot open QVZ file for read...");
  }
  alarm(0);
  QFile::remove(fifo);

  // no stray temporary files
  QStringList files = QDir(dir.path()).entryList(QDir::Files);
  EXPECT_EQ(files, QStringList{"qvz.dat"});
}

// The road of a user: run the bundled example, look through all 13 charts,
// export each series, save a picture and merge the yearly results.
TEST_F(MergeWindow, ExampleRunChartsExportAndMerge) {
  const QString project = window->Session().ExeDir() + "example_monthly.txt";
  if (!QFile::exists(project)) GTEST_SKIP() << "no bundled example beside the test";
  dialogs.files = {project};
  Trigger(*window, "MOpen");
  Click(*window, "ButtonRunModel");
  ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].toStdString();
  const THydrology& h = window->Session().Hydrology();
  ASSERT_EQ(h.NDays, 365 * 10);
  for (int item = 0; item < 13; ++item) {
    SCOPED_TRACE(item);
    Variable()->SetItemIndex(item);
    EXPECT_GT(Series("Series1")->count() + Series("Series2")->count(), 0);
    EXPECT_EQ(Separators(), 9);
    const QString name = dir.filePath(QString("item%1.txt").arg(item));
    dialogs.files = {name};
    Control<QPushButton>(*window, "Button4")->click();
    const std::string text = read_bytes(name.toStdString());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), (item == 12 ? 120 : 3650) + 1);
  }
  const QString grabDir = qEnvironmentVariable("BRISKO_GRAB_DIR");  // to look at the charts
  if (!grabDir.isEmpty()) {
    window->show();
    Control<QTextBrowser>(*window, "WebBrowser1")->hide();
    Control<QTabWidget>(*window, "PageControl1")->setCurrentIndex(2);
    for (int item : {0, 3, 6, 12}) {
      Variable()->SetItemIndex(item);
      QApplication::processEvents();
      Control<QWidget>(*window, "TabSheetGraphs")->grab().save(grabDir + QString("/example_%1.png").arg(item));
    }
  }
  dialogs.files = {dir.filePath("chart.bmp")};
  Control<QPushButton>(*window, "Button6")->click();
  EXPECT_EQ(read_bytes(dir.filePath("chart.bmp").toStdString()).substr(0, 2), "BM");

  const QString data = dir.filePath("qvz.dat");
  const std::string original = "! QVZ data\nrf_min 0.3\nPrecip 0.7\n";
  WriteAll(data, original);
  dialogs.files = {data};
  Answer({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, "yearly.txt", "1990");
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], "Results saved in " + data);
  const std::string merged = read_bytes(data.toStdString());
  EXPECT_EQ(merged.rfind("! QVZ data\n!rf_min 0.3 ! commented out by Brisko\n", 0), 0u);
  const std::string yearly = read_bytes(dir.filePath("yearly.txt").toStdString());
  EXPECT_EQ(std::count(yearly.begin(), yearly.end(), '\n'), 11);
  EXPECT_NE(yearly.find("\n1999,"), std::string::npos);
}

}  // namespace
