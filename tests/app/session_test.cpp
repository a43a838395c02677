// The program's steps without windows (no QApplication): the table of
// parameter rows, opening and saving projects into and from plain fields,
// the checks of a run in their order, the sunshine units, the merge rows and
// the help topics, through the real libraries beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>

#include "TempFolder.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/MergeQVZ.h"
#include "core/Project.h"
#include "core/THydrology.h"

namespace {

QString ExeDir() { return QString::fromUtf8(BRISKO_PROGRAM_DIR); }

// The message of a step, or "" when it worked.
template <class Step> QString MessageOf(Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return QString::fromLatin1(e.what());
  }
  return {};
}

class Session : public ::testing::Test {
protected:
  void SetUp() override {
    // The program's folder is the current directory while it runs (the
    // default climate normals "Cliav.new" are found there).
    QDir::setCurrent(ExeDir());
    session = std::make_unique<BriskoSession>(ExeDir(), "");
    session->FillSunshineUnits();  // as the window does at start
  }
  QString write(const char* name, const std::string& text) {
    const QString p = work.path() + "/" + name;
    std::ofstream(p.toStdString(), std::ios::binary) << text;
    return p;
  }
  QTemporaryDir work;
  std::unique_ptr<BriskoSession> session;
};

// ------------------------------------------------------- the table of rows

TEST(ParamRows, OneTableForSavingHelpAndMerging) {
  // The save order is the project file's keyword order.
  const char* const order[] = {"SiteInfo", "Latitude", "Longitude", "Albedo",        "ThetaSat", "ThetaFC",
                               "ThetaWP",  "Theta1bar", "TempFile", "PrecFile",      "SunFile",  "MetYears",
                               "SunshineUnits", "bulkdens", "Clay_ct", "Sand_ct", "OrgC_ct"};
  ASSERT_EQ(kParamRows.size(), std::size(order));
  for (size_t i = 0; i < kParamRows.size(); ++i) EXPECT_STREQ(kParamRows[i].keyword, order[i]) << i;
  EXPECT_EQ(SunFileIndex, 10);
  EXPECT_EQ(SunshineUnitsIndex, 12);
  // A project is told from other files by its first fifteen keywords
  // (SiteInfo to Clay_ct).
  for (size_t i = 0; i < kParamRows.size(); ++i) EXPECT_EQ(kParamRows[i].marksProject, i < 15) << i;
  // Each field has its row, and each row its own field.
  for (const ParamRow& row : kParamRows) EXPECT_STREQ(ParamRowOf(row.field).keyword, row.keyword);
  // The captions and help topics of the labels.
  struct Row { InputField field; const char* caption; const char* topic; } rows[] = {
      {&InputFields::Latitude, "Latitude of site", "Latitude"},
      {&InputFields::Theta1bar, "Water content at -1 bar", "Watercontentatwiltingpoint"},
      {&InputFields::SunshineUnits, "Units of sunshine data", "Unitsofsunshinedata"},
      {&InputFields::BulkDens, "Bulkdensity (g/cm3)", "Bulkdensity"},
  };
  for (const Row& r : rows) {
    EXPECT_STREQ(ParamRowOf(r.field).caption, r.caption);
    EXPECT_STREQ(ParamRowOf(r.field).helpTopic, r.topic);
  }
}

TEST(MergeRows, FieldsOfEachRow) {
  InputFields in;
  Results res;
  in.BulkDens = "1.35";
  in.ThetaWP = "0.1";
  in.ThetaSat = "0.4";
  in.Theta1bar = "0.2";
  res.rf_min = "0.5";
  res.Percol = "743.7";
  res.Theta = "0.25";
  res.Prec = "800";
  res.PARtop = "90";
  res.Aet = "400";  // not a merge row
  const auto texts = BriskoSession::MergeFieldTexts(in, res);
  const std::array<std::string, 14> want{"0.5", "", "", "", "743.7", "0.25", "", "800", "1.35", "", "90",
                                         "0.1", "0.4", "0.2"};
  EXPECT_EQ(texts, want);
  const std::array<bool, 11> enabled{true, false, false, false, true, true, false, true, true, false, true};
  EXPECT_EQ(BriskoSession::MergeBoxesEnabled(in, res), enabled);
}

// ------------------------------------------------------------ open and save

TEST_F(Session, OpenTheMonthlyExample) {
  const auto outcome = session->OpenProject(ExeDir() + "example_monthly.txt");
  EXPECT_TRUE(outcome.message.isEmpty());
  EXPECT_TRUE(session->MissingDataLabel(session->Input()).isEmpty()) << "every variable has its file";
  EXPECT_FALSE(outcome.computeWaterContents);
  EXPECT_EQ(session->ProjectDir(), ExeDir());
  const InputFields& f = session->Input();
  EXPECT_EQ(f.SiteInfo, "Synthetic example site, monthly data");
  EXPECT_EQ(f.Latitude, "52.3");
  EXPECT_EQ(f.TempFile, "met/temp_monthly.dat;Temp");
  EXPECT_EQ(f.MetYears, "10");
  EXPECT_EQ(f.Resolutions, (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(f.SunshineUnitText(), "Monthly average sunshine %");
}

TEST_F(Session, OpeningMapsTheProjectOntoTheFields) {
  const std::string base =
      "SiteInfo S\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaFC 0.3\nThetaWP 0.1\nTheta1bar 0.2\nMetYears 2\n";
  struct Row {
    std::string extra;
    std::array<int, 3> res;
    const char* unit;
  };
  const Row rows[] = {
      {"SunshineUnits Daily sunshine %\nTimeResolution 0\n", {0, 0, 0}, "Daily sunshine %"},
      {"SunshineUnits Total sunshine hours per month\nTimeResolution 0 1\n", {0, 1, 1}, "Total sunshine hours per month"},
      {"SunshineUnits Total sunshine hours per month\nTimeResolution 0,1,1\n", {0, 1, 1}, "Total sunshine hours per month"},
      {"SunshineUnits x\nTimeResolution 1 1 2\n", {1, 1, 0}, "Daily sunshine %"},  // 2 is daily for the engine
      {"SunshineUnits Something else\n", {1, 1, 1}, "Monthly average sunshine %"},  // unknown unit: item 0
  };
  for (const Row& r : rows) {
    const auto outcome = session->OpenProject(write("p.txt", base + r.extra));
    EXPECT_EQ(session->Input().Resolutions, r.res) << r.extra;
    EXPECT_EQ(session->Input().SunshineUnitText(), r.unit) << r.extra;
    EXPECT_TRUE(outcome.computeWaterContents) << "a missing water content ticks the soil computation";
  }
  EXPECT_TRUE(session->Input().ThetaSat.isEmpty());

  // Without SunshineUnits the flag of the sunshine file picks the unit; the
  // sunshine resolution stays monthly, so the list is not refilled.
  session->OpenProject(write("n.txt", base + "SunFile /home/Eva/sun.dat/E;3\n"));
  EXPECT_EQ(session->Input().SunshineUnitText(), "Monthly average of daily radiation energy (kJ/m2/day)");
  EXPECT_TRUE(session->Input().SunshineUnits.isEmpty()) << "a selection by the program is not a change by the user";
  session->OpenProject(write("n2.txt", base + "SunFile /home/sun.dat;3\n"));
  EXPECT_EQ(session->Input().SunshineUnitIndex, 2) << "a folder /home is no flag, and no flag leaves the list";
  session->OpenProject(write("h.txt", base + "SunFile /home/Eva/sun.dat/h;3\n"));
  EXPECT_EQ(session->Input().SunshineUnitText(), "Total sunshine hours per month");
  EXPECT_EQ(session->ProjectDir(), work.path() + "/");

  // Variables without a data file come from the climate normals: the
  // default ones, or those the project names.
  session->OpenProject(write("e.txt", base + "SunshineUnits x\n"));
  EXPECT_EQ(session->MissingDataLabel(session->Input()), "Missing data taken from: Cliav.new");
  EXPECT_STREQ(session->Hydrology().MetFile, "Cliav.new");
  session->OpenProject(write("d.txt", base + "SunshineUnits x\nDefMetFile own.grd\n"));
  EXPECT_EQ(session->MissingDataLabel(session->Input()), "Missing data taken from: " + work.path() + "/own.grd");
}

TEST_F(Session, OpenRefusals) {
  InputFields typed;
  typed.Latitude = "50";
  // An engine error, or a TimeResolution that is no number: the error, the
  // fields cleared.
  for (const std::string& text : {std::string("SiteInfo S\nColour blue\n"),
                                  std::string("SiteInfo S\nLatitude 50\nSunshineUnits x\nTimeResolution 0 a\n")}) {
    session->SetInput(typed);
    EXPECT_FALSE(MessageOf([&] { session->OpenProject(write("bad.txt", text)); }).isEmpty()) << text;
    EXPECT_TRUE(session->Input().Latitude.isEmpty()) << text;
  }
}

TEST_F(Session, SavedBytes) {
  session->OpenProject(write("in.txt",
                             "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\n"
                             "ThetaWP 0.1\nTheta1bar 0.2\nMetYears 2\nSunshineUnits Total sunshine hours per month\n"
                             "TempFile " + std::string(60, 't') + ".dat;1\n"
                             "DefMetFile own.grd\nBegYear 1961\nGDDlim 6\nTimeResolution 1 1 1\n"));
  InputFields f = session->Input();
  f.Resolutions[0] = 0;  // saving writes the groups, not the last run's
  session->SetInput(f);
  const QString out = work.path() + "/out.txt";
  session->SaveProject(out);
  EXPECT_EQ(read_bytes(out.toStdString()),
            "SiteInfo Site\nLatitude 50\nLongitude 8\nAlbedo 0.2\nThetaSat 0.4\nThetaFC 0.3\nThetaWP 0.1\n"
            "Theta1bar 0.2\nTempFile " + std::string(60, 't') + ".dat;1\nPrecFile  \nSunFile  \nMetYears 2\n"
            "SunshineUnits Total sunshine hours per month\nbulkdens  \nClay_ct  \nSand_ct  \nOrgC_ct  \n"
            "TimeResolution 0 1 1\nDefMetFile own.grd\nBegYear 1961\nGDDlim 6\n");
  // An empty unit field saves the list's text, so that the project opens again.
  f.SunshineUnits.clear();
  session->SetInput(f);
  EXPECT_NE(session->ProjectText().find("SunshineUnits Total sunshine hours per month\n"), std::string::npos);
  EXPECT_EQ(MessageOf([&] { session->SaveProject(work.path() + "/no/such/folder/p.txt"); }),
            "Cannot open output file !");
}

TEST_F(Session, SunshineUnits) {
  InputFields f;
  f.Resolutions = {1, 1, 0};
  session->SetInput(f);
  session->FillSunshineUnits();
  EXPECT_EQ(session->Input().SunshineUnitItems,
            QStringList({"Daily sunshine %", "Daily sunshine hours", "Daily radiation energy (kJ/m2/day)"}));
  EXPECT_EQ(session->Input().SunshineUnits, "Daily sunshine %");
  session->ChooseSunshineUnit(2);
  EXPECT_EQ(session->Input().SunshineUnits, "Daily radiation energy (kJ/m2/day)");
  f.Resolutions = {1, 1, 1};
  session->SetInput(f);
  session->FillSunshineUnits();
  EXPECT_EQ(session->Input().SunshineUnitItems,
            QStringList({"Monthly average sunshine %", "Total sunshine hours per month",
                         "Monthly average of daily radiation energy (kJ/m2/day)"}));
  EXPECT_EQ(session->Input().SunshineUnitIndex, 0);
}

// A file chosen with a browse button replaces the file part of the field;
// what tells the engine how to read the file stays.
TEST_F(Session, ChosenDataFileKeepsTheColumn) {
  struct Row { InputField field; const char* before; const char* after; } rows[] = {
      {&InputFields::TempFile, "met/temp_monthly.dat;Temp", "/d/new.dat;Temp"},
      {&InputFields::PrecFile, "p.dat;#3;x", "/d/new.dat;#3;x"},          // all of the column part
      {&InputFields::TempFile, "", "/d/new.dat"},
      {&InputFields::TempFile, "t.dat", "/d/new.dat"},
      {&InputFields::SunFile, "sun.dat/h;Hours", "/d/new.dat/h;Hours"},   // the unit flag of the sunshine file
      {&InputFields::SunFile, "sun.dat/E", "/d/new.dat/E"},
      {&InputFields::SunFile, "/home/sun.dat;3", "/d/new.dat;3"},         // a folder is no flag
      {&InputFields::TempFile, "t.dat/h;Temp", "/d/new.dat;Temp"},        // only sunshine has units
  };
  for (const Row& r : rows) {
    InputFields f;
    f.*r.field = r.before;
    session->SetInput(f);
    EXPECT_EQ(session->ChooseDataFile(r.field, "/d/new.dat"), ChangedFields{r.field});
    EXPECT_EQ(session->Input().*r.field, r.after) << r.before;
  }
}

// A chart picture is what its name's ending says; a name without a picture
// ending gets the ending of the type chosen in the save dialog and is a
// picture of that type (a bitmap when no type was chosen).
TEST(PictureFiles, FormatFollowsTheEndingOrTheChosenType) {
  const QString bmp = "bitmap (*.bmp)", png = "PNG image (*.png)";
  struct Row { const char* name; QString filter; const char* file; const char* format; } rows[] = {
      {"graph.png", bmp, "graph.png", "PNG"},
      {"GRAPH.PNG", bmp, "GRAPH.PNG", "PNG"},
      {"/a/graph.bmp", png, "/a/graph.bmp", "BMP"},
      {"graph.jpg", bmp, "graph.jpg", "JPG"},
      {"graph", bmp, "graph.bmp", "BMP"},
      {"graph_noext", png, "graph_noext.png", "PNG"},
      {"/a.d/graph", png, "/a.d/graph.png", "PNG"},
      {"graph.", bmp, "graph.bmp", "BMP"},
      {"graph.v2", png, "graph.v2.png", "PNG"},
      {"graph.txt", bmp, "graph.txt.bmp", "BMP"},
      {"graph", "", "graph.bmp", "BMP"},
      {"graph", "All files (*)", "graph.bmp", "BMP"},
  };
  for (const Row& r : rows) {
    const BriskoSession::PictureFile p = BriskoSession::PictureFileOf(r.name, r.filter);
    EXPECT_EQ(p.fileName, r.file) << r.name << " " << r.filter.toStdString();
    EXPECT_EQ(p.format, r.format) << r.name << " " << r.filter.toStdString();
    EXPECT_EQ(p.endingAdded, p.fileName != r.name) << r.name;
  }
}

// --------------------------------------------------------------------- run

TEST_F(Session, RunTheMonthlyExample) {
  session->OpenProject(ExeDir() + "example_monthly.txt");
  session->CheckRunFields();
  session->BuildWeather();
  const Results r = session->RunModel();
  for (const ResultRow& row : kResultRows)
    EXPECT_TRUE(QRegularExpression("^-?\\d+\\.\\d{4}$").match(r.*row.field).hasMatch()) << row.caption;
  EXPECT_GT(r.Temp.toDouble(), 0);
  EXPECT_LT(r.Temp.toDouble(), 20);
  EXPECT_LE(r.Aet.toDouble(), r.Pet.toDouble());
  const THydrology& h = session->Hydrology();
  EXPECT_EQ(h.NYears, 10);
  EXPECT_EQ(std::string(h.SunFile), (ExeDir() + "met/sun_monthly.dat;Percent").toStdString());
  EXPECT_EQ(std::string(h.TempFile), (ExeDir() + "met/temp_monthly.dat;Temp").toStdString());
}

// Only the first failing check is reported, in the order of the run.
TEST_F(Session, RunChecksInTheirOrder) {
  session->OpenProject(ExeDir() + "example_monthly.txt");
  const InputFields example = session->Input();
  struct Row { InputField field; const char* text; const char* message; };
  const Row rows[] = {
      {&InputFields::MetYears, "", "No value for number of meteo years !"},
      {&InputFields::Latitude, "", "No value for latitude !"},
      {&InputFields::Longitude, "", "No value for longitude !"},
      {&InputFields::Albedo, "", "No value for albedo !"},
      {&InputFields::ThetaSat, "", "No value for water content at saturation !"},
      {&InputFields::ThetaFC, "", "No value for water content field capacity !"},
      {&InputFields::ThetaWP, "", "No value for water content at wilting point !"},
      // A number that does not convert names its field.
      {&InputFields::Latitude, "abc", "Latitude: 'abc' is not a valid number"},
      {&InputFields::Latitude, "   ", "Latitude: '   ' is not a valid number"},  // blanks are not empty
      {&InputFields::Longitude, "8,5", "Longitude: '8,5' is not a valid number"},
      {&InputFields::Albedo, "x", "Albedo: 'x' is not a valid number"},
      {&InputFields::ThetaSat, "0.4.5", "ThetaSat: '0.4.5' is not a valid number"},
      {&InputFields::ThetaFC, "a", "ThetaFC: 'a' is not a valid number"},
      {&InputFields::ThetaWP, "b", "ThetaWP: 'b' is not a valid number"},
      {&InputFields::Theta1bar, "", "Theta1bar: '' is not a valid number"},
      {&InputFields::MetYears, "ten", "MetYears: 'ten' is not a valid number"},
      // The years the store has room for, at least one: the program's own
      // range, before the engine names one of its own.
      {&InputFields::MetYears, "0", "Number of meteo years must be between 1 and 1001 !"},
      {&InputFields::MetYears, " 0 ", "Number of meteo years must be between 1 and 1001 !"},
      {&InputFields::MetYears, "2000", "Number of meteo years must be between 1 and 1001 !"},
      {&InputFields::MetYears, "1002", "Number of meteo years must be between 1 and 1001 !"},
      {&InputFields::MetYears, "-1", "Number of meteo years must be between 1 and 1001 !"},
  };
  for (const Row& r : rows) {
    InputFields f = example;
    f.*r.field = r.text;
    session->SetInput(f);
    EXPECT_EQ(MessageOf([&] {
                session->CheckRunFields();
                session->BuildWeather();
              }),
              r.message);
  }
  // Every missing value at once: the years are asked for first.
  InputFields empty = example;
  for (const ParamRow& row : kParamRows) empty.*row.field = "";
  session->SetInput(empty);
  EXPECT_EQ(MessageOf([&] { session->CheckRunFields(); }), "No value for number of meteo years !");
}

// Relative data-file names are taken from the project's folder; the chosen
// sunshine unit becomes the flag of the sunshine source.
TEST_F(Session, DataFilesOfARun) {
  session->OpenProject(ExeDir() + "example_daily.txt");
  session->CheckRunFields();
  session->BuildWeather();
  EXPECT_EQ(std::string(session->Hydrology().SunFile), (ExeDir() + "met/sun_daily.dat/h;Hours").toStdString());
}

// ------------------------------------------------------------------- help

TEST_F(Session, HelpTopicsOfLabels) {
  EXPECT_EQ(session->HelpContext("Albedo"), 40);
  EXPECT_EQ(session->HelpContext(" Albedo (of the site)"), 40) << "from \"(\" on and outer blanks are dropped";
  EXPECT_LE(session->HelpContext(""), 0);
  for (const ParamRow& row : kParamRows) {
    if (row.helpTopic[0] != '\0') {
      EXPECT_GT(session->HelpContext(row.helpTopic), 0) << row.helpTopic;
    }
  }
  for (const ResultRow& row : kResultRows) EXPECT_GT(session->HelpContext(row.helpTopic), 0) << row.helpTopic;
}

}  // namespace

// A field that holds line ends (pasted text keeps them) is saved on its one
// line, each line end as a blank, so that the project opens again with every
// other value in place.
TEST_F(Session, LineEndsInAFieldStayOnItsLine) {
  session->OpenProject(write("in.txt", "SiteInfo Site\nLatitude 50\nLongitude 8\nMetYears 2\n"
                                       "SunshineUnits Total sunshine hours per month\n"));
  InputFields f = session->Input();
  f.SiteInfo = "Hill\rside\nfarm\r\n";
  session->SetInput(f);
  const QString out = work.path() + "/out.txt";
  session->SaveProject(out);
  EXPECT_EQ(read_bytes(out.toStdString()).substr(0, 30), "SiteInfo Hill side farm  \nLati");
  EXPECT_EQ(MessageOf([&] { session->OpenProject(out); }).toStdString(), "");
  EXPECT_EQ(session->Input().SiteInfo.toStdString(), "Hill side farm");
  EXPECT_EQ(session->Input().Latitude.toStdString(), "50");
  EXPECT_EQ(session->Input().MetYears.toStdString(), "2");
}
