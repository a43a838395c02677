// The program's steps without windows (no QApplication): the table of
// parameter rows, opening and saving projects into and from plain fields,
// the checks of a run in their order, the sunshine units, the merge rows and
// the help topics, through the real libraries beside the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "TempFolder.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/MergeQVZ.h"
#include "core/Project.h"
#include "core/THydrology.h"

namespace {

QString ExeDir() { return QString::fromUtf8(BRISKO_PROGRAM_DIR); }

// The message of a step as the window shows it (TextOfBytes: a name in it
// as the file system's bytes), or "" when it worked.
template <class Step> QString MessageOf(Step&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return TextOfBytes(e.what());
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
            "Cannot write " + work.path() + "/no/such/folder/p.txt: the folder " + work.path() +
                "/no/such/folder does not exist !");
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
      // The albedo is a fraction of the radiation (checked before the files).
      {&InputFields::Albedo, "-5", "Albedo must be between 0 and 1 !"},
      {&InputFields::Albedo, "1.01", "Albedo must be between 0 and 1 !"},
      {&InputFields::Albedo, "1e39", "Albedo must be between 0 and 1 !"},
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

// ------------------------------------------------------ letters and names

// A project file in the order and form a save writes it, with the given
// site text and temperature source (bytes).
std::string SavedForm(const std::string& site, const std::string& tempFile) {
  return "SiteInfo " + site + "\nLatitude 52.3\nLongitude 9.7\nAlbedo 0.2\nThetaSat 0.45\nThetaFC 0.32\n"
         "ThetaWP 0.12\nTheta1bar 0.27\nTempFile " + tempFile + "\nPrecFile  \nSunFile  \nMetYears 10\n"
         "SunshineUnits Monthly average sunshine %\nbulkdens 1.4\nClay_ct 15\nSand_ct 40\nOrgC_ct 2.1\n"
         "TimeResolution 1 1 1\n";
}

// Every text of a project file: one written by an 8-bit program (Latin-1)
// opens with its letters and, saved untouched, keeps its bytes; one in
// UTF-8 shows its letters; what the user types opens again the same.
TEST_F(Session, ProjectTextsKeepTheirLetters) {
  struct Read { const char* source; std::string site, temp; QString siteText, tempText; };
  const Read reads[] = {
      {"Latin-1, as the 8-bit program wrote it", "Gr\xF6\xDF" "e Stra\xDF" "e am S\xFC" "dhang",
       "Gr\xF6\xDF" "e.dat;Temp\xB0",
       QString::fromUtf8("Gr\u00f6\u00dfe Stra\u00dfe am S\u00fcdhang"), QString::fromUtf8("Gr\u00f6\u00dfe.dat;Temp\u00b0")},
      {"UTF-8", "\xC3\x91" "and\xC3\xBA-H\xC3\xB6he \xCE\x98\xCE\xAD\xCF\x83\xCE\xB7", "t.dat;\xCE\x98\xCE\xB5\xCF\x81\xCE\xBC",
       QString::fromUtf8("\u00d1and\u00fa-H\u00f6he \u0398\u03ad\u03c3\u03b7"), QString::fromUtf8("t.dat;\u0398\u03b5\u03c1\u03bc")},
      {"UTF-8 of letters Latin-1 also has", "S\xC3\xBC" "dhang", "t.dat;Temp\xC2\xB0",
       QString::fromUtf8("S\u00fcdhang"), QString::fromUtf8("t.dat;Temp\u00b0")},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.source);
    const std::string bytes = SavedForm(r.site, r.temp);
    EXPECT_EQ(MessageOf([&] { session->OpenProject(write("read.txt", bytes)); }), "");
    EXPECT_EQ(session->Input().SiteInfo, r.siteText);
    EXPECT_EQ(session->Input().TempFile, r.tempText);
    // The run hands the engine the column as the project file spells it, so
    // that it names the same header of the data file.
    EXPECT_EQ(MessageOf([&] { session->CheckRunFields(); }), "");
    const std::string engine = session->Hydrology().TempFile, column = r.temp.substr(r.temp.find(';'));
    EXPECT_EQ(engine.substr(std::min(engine.find(';'), engine.size())), column);
    const QString out = work.path() + "/untouched.txt";
    EXPECT_EQ(MessageOf([&] { session->SaveProject(out); }), "");
    EXPECT_EQ(read_bytes(out.toStdString()), bytes) << "saved untouched, byte for byte";
    // Saved into another folder, the file is named from there and the
    // column keeps its bytes.
    ASSERT_TRUE(QDir().mkpath(work.path() + "/sub"));
    EXPECT_EQ(MessageOf([&] { session->SaveProject(work.path() + "/sub/moved.txt"); }), "");
    EXPECT_NE(read_bytes((work.path() + "/sub/moved.txt").toStdString()).find(".dat" + column + "\n"),
              std::string::npos);
  }

  // Typed: letters of any language, in the site text and a column name.
  const QString typed[] = {QString::fromUtf8("Gr\u00f6\u00dfe Stra\u00dfe"), QString::fromUtf8("\u0398\u03ad\u03c3\u03b7 \u03a3"),
                           QString::fromUtf8("\u89b3\u6e2c\u6240"), QString::fromUtf8("Regen \U0001F327 \u00d1and\u00fa"),
                           QString::fromUtf8("Ã¤ as two letters")};
  for (const QString& t : typed) {
    SCOPED_TRACE(t.toStdString());
    session->OpenProject(write("read.txt", SavedForm("Site", "t.dat;Temp")));
    InputFields f = session->Input();
    f.SiteInfo = t;
    f.TempFile = "t.dat;" + QString(t).remove(' ');
    session->SetInput(f);
    const QString out = work.path() + "/typed.txt";
    EXPECT_EQ(MessageOf([&] { session->SaveProject(out); }), "");
    EXPECT_EQ(MessageOf([&] { session->OpenProject(out); }), "");
    EXPECT_EQ(session->Input().SiteInfo, t);
    EXPECT_EQ(session->Input().TempFile, "t.dat;" + QString(t).remove(' '));
  }
}

// A text that a project file cannot give back is not saved: the save names
// the field, and no file is written.
TEST_F(Session, TextsAProjectCannotHoldAreNotSaved) {
  struct Row { InputField field; QString text; const char* says; };
  const Row rows[] = {
      {&InputFields::SiteInfo, "Site ! north slope", "\"!\""},  // the rest of the line is a comment
      {&InputFields::TempFile, "data!/t.dat;Temp", "\"!\""},
      {&InputFields::SiteInfo, QString(257, 'x'), "257 bytes"},  // a value holds 256 bytes
      {&InputFields::SiteInfo, QString(129, QChar(0x00fc)), "258 bytes"},  // two bytes each in UTF-8
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.says);
    session->OpenProject(write("read.txt", SavedForm("Site", "t.dat;Temp")));
    InputFields f = session->Input();
    f.*r.field = r.text;
    session->SetInput(f);
    const QString out = work.path() + "/refused.txt";
    const QString m = MessageOf([&] { session->SaveProject(out); });
    EXPECT_TRUE(m.startsWith(QString(ParamRowOf(r.field).keyword) + ": ")) << m.toStdString();
    EXPECT_TRUE(m.contains("cannot be stored") && m.contains(r.says)) << m.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  // 256 bytes are kept whole.
  InputFields f = session->Input();
  f.SiteInfo = QString(128, QChar(0x00fc));
  session->SetInput(f);
  const QString out = work.path() + "/longest.txt";
  EXPECT_EQ(MessageOf([&] { session->SaveProject(out); }), "");
  session->OpenProject(out);
  EXPECT_EQ(session->Input().SiteInfo, QString(128, QChar(0x00fc)));
}

// A project saved into another folder names the same data files from there
// (and the same climate normals); saved into its own folder it keeps its
// bytes.
TEST_F(Session, SaveIntoAnotherFolderNamesTheSameFiles) {
  const QString a = work.path() + "/A/";
  ASSERT_TRUE(QDir().mkpath(a + "met"));
  for (const char* v : {"temp", "prec", "sun"})
    ASSERT_TRUE(QFile::copy(ExeDir() + "met/" + v + "_monthly.dat", a + "met/" + v + "_monthly.dat"));
  ASSERT_TRUE(QFile::copy(ExeDir() + "Cliav.new", a + "normals.new"));
  const std::string original = read_bytes((ExeDir() + "example_monthly.txt").toStdString()) +
                               "DefMetFile normals.new\noutfile res/brisko.out/x\n";
  const QString project = write("A/p.txt", original);
  ASSERT_EQ(MessageOf([&] { session->OpenProject(project); }), "");

  session->SaveProject(a + "same.txt");
  EXPECT_EQ(read_bytes((a + "same.txt").toStdString()), original) << "the same folder: the same bytes";

  struct Row { const char* to; const char* tempFile; const char* defMetFile; const char* outfile; };
  const std::string abs = QFile::encodeName(a).toStdString();
  const Row rows[] = {
      {"/B/moved.txt", "", "", ""},  // a folder beside: whole names
      {"/A/sub/down.txt", "", "", ""},  // a folder below: whole names (no "../")
      {"/A/met/in.txt", "temp_monthly.dat;Temp", "", ""},  // the data files' folder
      {"/up.txt", "A/met/temp_monthly.dat;Temp", "A/normals.new", "A/res/brisko.out/x"},  // above: relative
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.to);
    ASSERT_EQ(MessageOf([&] { session->OpenProject(project); }), "");
    const QString to = work.path() + r.to;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    EXPECT_EQ(MessageOf([&] { session->SaveProject(to); }), "");
    const std::string saved = read_bytes(to.toStdString());
    const std::string temp = *r.tempFile ? std::string(r.tempFile) : abs + "met/temp_monthly.dat;Temp";
    const std::string normals = *r.defMetFile ? std::string(r.defMetFile) : abs + "normals.new";
    EXPECT_NE(saved.find("\nTempFile " + temp + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nDefMetFile " + normals + "\n"), std::string::npos) << saved;
    const std::string outfile = *r.outfile ? std::string(r.outfile) : abs + "res/brisko.out/x";
    EXPECT_NE(saved.find("\noutfile " + outfile + "\n"), std::string::npos) << "the flag stays: " << saved;
    // Opened from there it finds its data and runs.
    auto other = std::make_unique<BriskoSession>(ExeDir(), "");
    other->FillSunshineUnits();
    EXPECT_EQ(MessageOf([&] {
                other->OpenProject(to);
                other->CheckRunFields();
                other->BuildWeather();
                other->RunModel();
              }),
              "");
    EXPECT_EQ(std::string(other->Hydrology().MetFile), abs + "normals.new");
  }
}

// Every relative data-file name of a project is its folder's, whatever the
// working folder holds: also one that starts with "./" or "../", and the
// climate normals. A file that is not there is named where it was looked for.
TEST_F(Session, RelativeDataFileNamesAreTheProjectFolders) {
  const QString w = work.path();
  const std::string example = read_bytes((ExeDir() + "example_monthly.txt").toStdString());
  auto copyMet = [&](const QString& to, bool warmer) {
    ASSERT_TRUE(QDir().mkpath(to));
    for (const char* v : {"temp", "prec", "sun"}) {
      std::string bytes = read_bytes((ExeDir() + "met/" + v + "_monthly.dat").toStdString());
      // The working folder's files under the same names: another climate.
      if (warmer && std::string(v) == "temp") bytes = std::regex_replace(bytes, std::regex(" -?\\d+\\.\\d+\n"), " 20.00\n");
      std::ofstream(QFile::encodeName(to + v + "_monthly.dat").toStdString(), std::ios::binary) << bytes;
    }
  };
  copyMet(w + "/data/", false);
  copyMet(w + "/proj/data/", false);
  ASSERT_TRUE(QDir().mkpath(w + "/proj/sub"));
  // The working folder stands for the program's: it holds the default
  // climate normals (whose wet days monthly precipitation takes), and other
  // data under the names of the project's.
  ASSERT_TRUE(QDir().mkpath(w + "/decoy/bin"));
  ASSERT_TRUE(QFile::copy(ExeDir() + "Cliav.new", w + "/decoy/bin/Cliav.new"));
  copyMet(w + "/decoy/data/", true);
  copyMet(w + "/decoy/bin/data/", true);
  ASSERT_TRUE(QFile::copy(ExeDir() + "Cliav.new", w + "/normals.new"));
  auto run = [&](const QString& project) {
    return MessageOf([&] {
      session->OpenProject(project);
      session->CheckRunFields();
      session->BuildWeather();
      session->RunModel();
    });
  };
  // What the example gives from its own folder, as every name must give.
  ASSERT_EQ(run(ExeDir() + "example_monthly.txt"), "");
  const Results expected = *session->LastResults();
  ASSERT_NE(read_bytes((w + "/decoy/data/temp_monthly.dat").toStdString()),
            read_bytes((w + "/data/temp_monthly.dat").toStdString()));

  for (const char* folder : {"../data/", "./data/", "data/", "sub/../data/", ".//data/", "../proj/data/"}) {
    SCOPED_TRACE(folder);
    std::string text = example;
    for (size_t at; (at = text.find("met/")) != std::string::npos;) text.replace(at, 4, folder);
    const QString project = write("proj/p.txt", text);
    QDir::setCurrent(w + "/decoy/bin");
    ASSERT_EQ(run(project), "");
    const Results& got = *session->LastResults();
    for (const ResultRow& row : kResultRows)
      EXPECT_EQ((got.*row.field).toStdString(), (expected.*row.field).toStdString()) << row.mergeName;
  }
  // A file that is not there: the message says where it was looked for,
  // the name's "." and ".." resolved (the name handed on stays as built);
  // also where the name fills the engine's message.
  for (const char* name : {"../nodata/temp", "./nodata/temp", "sub/../nodata/temp"}) {
    SCOPED_TRACE(name);
    std::string text = example;
    text.replace(text.find("met/temp"), 8, name);
    const QString missing = run(write("proj/p.txt", text));
    const QString where = std::string(name).starts_with("../") ? w + "/nodata/temp_monthly.dat"
                                                               : w + "/proj/nodata/temp_monthly.dat";
    EXPECT_TRUE(missing.contains("File  " + where + "  does not exist")) << missing.toStdString();
    EXPECT_EQ(std::string(session->Hydrology().TempFile),
              (w + "/proj/" + name + "_monthly.dat;Temp").toStdString()) << "the name handed on";
  }
  {
    // Folders below the project's to a name of 120 bytes: the engine's
    // message holds at most 127.
    const QString deep = "proj/" + QString(84 - w.size(), 'd');
    ASSERT_GT(deep.size(), 6);
    ASSERT_TRUE(QDir().mkpath(w + "/" + deep));
    std::string text = example;
    text.replace(text.find("met/temp"), 8, "./../missing/temp");
    const QString missing = run(write((deep + "/p.txt").toUtf8().constData(), text));
    const QString built = w + "/" + deep + "/./../missing/temp_monthly.dat";
    ASSERT_EQ(built.size(), 120);
    EXPECT_TRUE(missing.contains(w + "/proj/missing/temp_monthly.dat")) << missing.toStdString();
    EXPECT_FALSE(missing.contains("/./")) << missing.toStdString();
  }

  // The climate normals of a project, named from its folder.
  const std::string normals = read_bytes((ExeDir() + "example_normals.txt").toStdString());
  for (const char* name : {"../normals.new", "./../normals.new"}) {
    SCOPED_TRACE(name);
    const QString project = write("proj/n.txt", normals + "DefMetFile " + name + "\n");
    EXPECT_EQ(run(project), "");
    EXPECT_EQ(std::string(session->Hydrology().MetFile), (w + "/proj/" + name).toStdString());
    EXPECT_EQ(session->MissingDataLabel(session->Input()), "Missing data taken from: " + w + "/normals.new");
  }
  QDir::setCurrent(ExeDir());
}

// Saved into another folder, a project names the files its "./" and "../"
// names named, as it does its other relative names (and opened from there
// it runs on them).
TEST_F(Session, SaveIntoAnotherFolderRewritesDotNames) {
  const QString w = work.path();
  ASSERT_TRUE(QDir().mkpath(w + "/data"));
  ASSERT_TRUE(QDir().mkpath(w + "/A/met"));
  for (const char* v : {"temp", "prec", "sun"}) {
    ASSERT_TRUE(QFile::copy(ExeDir() + "met/" + v + "_monthly.dat", w + "/data/" + v + "_monthly.dat"));
    ASSERT_TRUE(QFile::copy(ExeDir() + "met/" + v + "_monthly.dat", w + "/A/met/" + v + "_monthly.dat"));
  }
  std::string text = read_bytes((ExeDir() + "example_monthly.txt").toStdString());
  text.replace(text.find("met/temp"), 4, "../data/");
  text.replace(text.find("met/prec"), 4, "./met/");
  const QString project = write("A/p.txt", text);
  const std::string W = QFile::encodeName(w).toStdString();
  struct Row { const char* to; std::string temp, prec; } const rows[] = {
      {"/B/C/q.txt", W + "/data/temp_monthly.dat;Temp", W + "/A/met/prec_monthly.dat;#3"},  // elsewhere: whole names
      {"/q.txt", "data/temp_monthly.dat;Temp", "A/met/prec_monthly.dat;#3"},                // above: relative
      {"/A/met/q.txt", W + "/data/temp_monthly.dat;Temp", "prec_monthly.dat;#3"},           // below
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.to);
    ASSERT_EQ(MessageOf([&] { session->OpenProject(project); }), "");
    const QString to = w + r.to;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    ASSERT_EQ(MessageOf([&] { session->SaveProject(to); }), "");
    const std::string saved = read_bytes(to.toStdString());
    EXPECT_NE(saved.find("\nTempFile " + r.temp + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nPrecFile " + r.prec + "\n"), std::string::npos) << saved;
    EXPECT_EQ(MessageOf([&] {
                session->OpenProject(to);
                session->CheckRunFields();
                session->BuildWeather();
                session->RunModel();
              }),
              "");
  }
  // Saved into its own folder it keeps its bytes.
  ASSERT_EQ(MessageOf([&] { session->OpenProject(project); }), "");
  session->SaveProject(w + "/A/same.txt");
  EXPECT_EQ(read_bytes((w + "/A/same.txt").toStdString()), text);
}

// A project written by an 8-bit program names its files by their 8-bit
// bytes (Latin-1 "Größe.dat" is F6 DF): the run opens the file whose name
// has exactly those bytes, also where a file of the UTF-8 name is there too;
// only where no file has the project's bytes does the UTF-8 name stand in.
TEST_F(Session, ALatin1NameNamesTheFileOfItsBytes) {
  const QString w = work.path();
  const std::string W = QFile::encodeName(w).toStdString();
  const std::string latin1 = "Gr\xF6\xDF" "e.dat", utf8 = "Gr\xC3\xB6\xC3\x9F" "e.dat";
  const std::string real = read_bytes((ExeDir() + "met/temp_monthly.dat").toStdString());
  const std::string warmer = std::regex_replace(real, std::regex(" -?\\d+\\.\\d+\n"), " 20.00\n");
  ASSERT_NE(warmer, real);
  std::string text = read_bytes((ExeDir() + "example_monthly.txt").toStdString());
  text.replace(text.find("TempFile met/temp_monthly.dat"), 29, "TempFile " + latin1);
  for (const char* v : {"prec", "sun"}) text.replace(text.find(std::string("met/") + v), 4, ExeDir().toStdString() + "met/");
  auto run = [&] {
    return MessageOf([&] {
      session->OpenProject(QString::fromStdString(W + "/p.txt"));
      session->CheckRunFields();
      session->BuildWeather();
      session->RunModel();
    });
  };
  ASSERT_EQ(MessageOf([&] {
              session->OpenProject(ExeDir() + "example_monthly.txt");
              session->CheckRunFields();
              session->BuildWeather();
              session->RunModel();
            }),
            "");
  const QString expected = session->LastResults()->Temp;
  std::ofstream(W + "/p.txt", std::ios::binary) << text;
  struct Row { const char* what; const char* latin1File; const char* utf8File; QString temp; } const rows[] = {
      {"the file of the project's bytes", "real", nullptr, expected},
      {"both: the project's bytes win", "real", "warmer", expected},
      {"only the UTF-8 name", nullptr, "real", expected},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (const std::string& f : {latin1, utf8}) ::unlink((W + "/" + f).c_str());
    if (r.latin1File) std::ofstream(W + "/" + latin1, std::ios::binary) << (std::string(r.latin1File) == "real" ? real : warmer);
    if (r.utf8File) std::ofstream(W + "/" + utf8, std::ios::binary) << (std::string(r.utf8File) == "real" ? real : warmer);
    ASSERT_EQ(run(), "");
    EXPECT_EQ(session->LastResults()->Temp.toStdString(), r.temp.toStdString());
    EXPECT_EQ(session->Input().TempFile, QString::fromUtf8("Gr\u00f6\u00dfe.dat;Temp")) << "shown with its letters";
  }
  // Neither: the message names the file of the project's bytes.
  for (const std::string& f : {latin1, utf8}) ::unlink((W + "/" + f).c_str());
  const QString missing = run();
  EXPECT_TRUE(missing.contains(w + QString::fromUtf8("/Gr\u00f6\u00dfe.dat"))) << missing.toStdString();
  // Saved untouched, into its own folder and into another, the name keeps its bytes.
  ASSERT_EQ(MessageOf([&] { session->OpenProject(QString::fromStdString(W + "/p.txt")); }), "");
  session->SaveProject(w + "/same.txt");
  EXPECT_EQ(read_bytes(W + "/same.txt"), text);
  ASSERT_TRUE(QDir().mkpath(w + "/sub"));
  session->SaveProject(w + "/sub/moved.txt");
  EXPECT_NE(read_bytes(W + "/sub/moved.txt").find("\nTempFile " + W + "/" + latin1 + ";Temp\n"), std::string::npos);
}

// A data-file name that does not fit the engine's 128-byte field is refused
// with its whole name, the number of bytes it takes, and the folder that
// makes it too long.
TEST_F(Session, TooLongDataFileNamesSayWhy) {
  // A short relative name in a folder that makes it too long, when the
  // project is opened (the engine joins the name to the project's folder).
  const QString deep = work.path() + "/" + QString(60, 'd') + "/" + QString(50, 'e') + "/";
  ASSERT_TRUE(QDir().mkpath(deep));
  const std::string name = "temp_monthly.dat;Temp";
  const std::string bytes = read_bytes((ExeDir() + "example_monthly.txt").toStdString());
  {
    std::ofstream(QFile::encodeName(deep + "p.txt").toStdString(), std::ios::binary)
        << std::string(bytes).replace(bytes.find("met/temp_monthly.dat;Temp"), 25, name);
  }
  const QString joined = deep + QString::fromStdString(name);
  ASSERT_GT(QFile::encodeName(joined).size(), 127);
  QString m = MessageOf([&] { session->OpenProject(deep + "p.txt"); });
  EXPECT_TRUE(m.contains(joined)) << "the whole name: " << m.toStdString();
  EXPECT_TRUE(m.contains(QString::number(QFile::encodeName(joined).size()) + " bytes")) << m.toStdString();
  EXPECT_TRUE(m.contains("127 bytes")) << m.toStdString();
  EXPECT_TRUE(m.contains("folder " + deep)) << m.toStdString();

  // The same at a run: a name typed into a project of a deep folder (which
  // still holds the engine's own output name, "brisko.out").
  const QString dir2 = work.path() + "/" + QString(112 - work.path().size() - 2, 'f') + "/";
  ASSERT_EQ(dir2.size(), 112);
  ASSERT_TRUE(QDir().mkpath(dir2));
  ASSERT_TRUE(QFile::copy(ExeDir() + "example_normals.txt", dir2 + "p.txt"));
  ASSERT_EQ(MessageOf([&] { session->OpenProject(dir2 + "p.txt"); }), "");
  InputFields f = session->Input();
  f.TempFile = QString::fromUtf8("temp_monthly_\u00fc.dat;Temp");
  session->SetInput(f);
  const QString joined2 = dir2 + f.TempFile;
  m = MessageOf([&] { session->CheckRunFields(); });
  EXPECT_TRUE(m.startsWith("TempFile: ")) << m.toStdString();
  EXPECT_TRUE(m.contains(joined2)) << m.toStdString();
  EXPECT_TRUE(m.contains(QString::number(QFile::encodeName(joined2).size()) + " bytes")) << m.toStdString();
  EXPECT_TRUE(m.contains("folder " + dir2)) << m.toStdString();

  // An absolute name of 120 letters with umlauts takes more bytes than letters.
  const QString longName = "/" + QString(60, QChar(0x00fc)) + "/" + QString(58, 'x');
  ASSERT_EQ(longName.size(), 120);
  f.TempFile = longName;
  session->SetInput(f);
  m = MessageOf([&] { session->CheckRunFields(); });
  EXPECT_TRUE(m.contains(longName)) << m.toStdString();
  EXPECT_TRUE(m.contains("180 bytes")) << m.toStdString();
  EXPECT_TRUE(m.contains("127 bytes")) << m.toStdString();

  // The project file's own name, which the parameter list holds in 256 bytes.
  const QString project = "/" + QString(150, QChar(0x00e4)) + "/p.txt";
  m = MessageOf([&] { session->OpenProject(project); });
  EXPECT_TRUE(m.contains(project) && m.contains("307 bytes") && m.contains("255 bytes")) << m.toStdString();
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
