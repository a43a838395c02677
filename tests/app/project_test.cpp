// Project files as written, TimeResolution and the data-file sources of the
// fields (file, unit flag, column) in letters and in bytes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>

#include "TempFolder.h"
#include "core/DataFileSource.h"
#include "core/Errors.h"
#include "core/Project.h"

namespace {

TEST(ProjectWriter, ExactBytes) {
  const std::array<std::string, 17> values = {
      "Test site", "52.3", "9.7", "0.2", "0.45", "0.32", "0.12", "", "met\\temp.dat;2",
      "", "  sun.dat;3 ", "10", "Monthly average sunshine %", "1.4", "15", "40", "2.1"};
  // Hand-written expectation: "%s %s\n" per keyword, an empty value as one
  // blank (keyword and two blanks), values unchanged, then the resolutions.
  const std::string expected =
      "SiteInfo Test site\n"
      "Latitude 52.3\n"
      "Longitude 9.7\n"
      "Albedo 0.2\n"
      "ThetaSat 0.45\n"
      "ThetaFC 0.32\n"
      "ThetaWP 0.12\n"
      "Theta1bar  \n"
      "TempFile met\\temp.dat;2\n"
      "PrecFile  \n"
      "SunFile   sun.dat;3 \n"
      "MetYears 10\n"
      "SunshineUnits Monthly average sunshine %\n"
      "bulkdens 1.4\n"
      "Clay_ct 15\n"
      "Sand_ct 40\n"
      "OrgC_ct 2.1\n"
      "TimeResolution 0 1 1\n";
  EXPECT_EQ(ProjectFileText(values, {0, 1, 1}, {}), expected);
  EXPECT_EQ(ProjectFileText(values, {0, 1, 1}, {{"DefMetFile", "normals/Cliav.new"}, {"BegYear", "1961"}}),
            expected + "DefMetFile normals/Cliav.new\nBegYear 1961\n")
      << "keywords the window does not show are written back after the rest";
  // A value longer than 63 characters is kept whole.
  std::array<std::string, 17> longValues{};
  longValues[8] = std::string(200, 'x') + ".dat;1";
  EXPECT_NE(ProjectFileText(longValues, {1, 1, 1}, {}).find("TempFile " + longValues[8] + "\n"), std::string::npos);
}

TEST(ProjectWriter, ReplacesOnlyWhenAllWasWritten) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/site.txt";
  WriteProjectFile(path, "old\n");
  WriteProjectFile(path, "SiteInfo new\n");
  EXPECT_EQ(read_bytes(path.toStdString()), "SiteInfo new\n");
  // A folder that cannot be written: the user's own file in it is written
  // in place; a new file cannot be made there, and the message says why.
  // (As root every folder can be written; file_owners_test runs this as
  // another user.)
  const QString locked = dir.path() + "/locked";
  ASSERT_TRUE(QDir().mkdir(locked));
  WriteProjectFile(locked + "/p.txt", "kept\n");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  if (!QFile(locked + "/probe").open(QIODevice::WriteOnly)) {  // not when running as root
    WriteProjectFile(locked + "/p.txt", "written in place\n");
    EXPECT_EQ(read_bytes((locked + "/p.txt").toStdString()), "written in place\n");
    try {
      WriteProjectFile(locked + "/new.txt", "x\n");
      ADD_FAILURE() << "a new file in a read-only folder cannot be made";
    } catch (const EBriskoError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write " + (locked + "/new.txt").toStdString() + ": the folder " +
                                           locked.toStdString() + " is not writable !");
    }
  }
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A name that is a folder cannot be replaced.
  EXPECT_THROW(WriteProjectFile(locked, "x"), EBriskoError);
}

TEST(TimeResolution, PiecesToThreeResolutions) {
  struct Row { const char* value; std::array<int32_t, 3> res; const char* source; };
  const Row rows[] = {
      {"0", {0, 0, 0}, "one number for all three"},
      {"0 1", {0, 1, 1}, "two numbers: the third takes the second's value, as the engine does"},
      {"0,1,1", {0, 1, 1}, "commas"},
      {"1 0 0 1", {1, 0, 0}, "the first three of more"},
      {"", {1, 1, 1}, "none"},
      {" , ", {1, 1, 1}, "separators only"},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseTimeResolution(r.value), r.res) << r.source;
  try {
    ParseTimeResolution("0 x");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

// The sunshine source of a run: the flag of the chosen unit after the file
// part, then the column.
TEST(DataFileSource, SunshineSourceOfARun) {
  struct Row { const char* field; int unit; const char* dir; const char* spec; const char* source; };
  const Row rows[] = {
      {"/data/sun.dat;3", 1, "/p/", "/data/sun.dat/h;3", "example: absolute name, column 3, hours"},
      {"sun.dat", 2, "/p/", "/p/sun.dat/E", "relative name without column, energy"},
      {"sun.dat;3;x", 0, "/p/", "/p/sun.dat;3", "a third piece is lost; percent has no flag"},
      {"", 1, "/p/", "", "empty field: climate normals"},
      {"   ", 1, "/p/", "", "a blank field as well, as for temperature and precipitation"},
      {"/home/Eva/sun.dat;Hours", 1, "/p/", "/home/Eva/sun.dat/h;Hours", "a folder /home is not a flag"},
      {"/Eval/h/sun.dat;2", 2, "/p/", "/Eval/h/sun.dat/E;2", "folders /E... and /h are part of the name"},
      {"met/sun_daily.dat/h;Hours", 1, "/p/", "/p/met/sun_daily.dat/h;Hours", "a flag already there is not doubled"},
      {"met/sun.dat/E;2", 0, "/p/", "/p/met/sun.dat/E;2", "percent adds no flag: the field's own one stays"},
      {"met/sun.dat/E;2", 1, "/p/", "/p/met/sun.dat/h;2", "a chosen flag replaces the field's, never two"},
      {"met\\sun.dat;2", 1, "/p/", "/p/met\\sun.dat/h;2", "Windows relative name"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(DataFileSource::FromText(r.field, true).SunshineSpec(r.unit, r.dir), r.spec) << r.source;
}

// The temperature and precipitation sources of a run.
TEST(DataFileSource, SourceOfARun) {
  struct Row { const char* field; const char* spec; const char* source; };
  const Row rows[] = {
      {"met/temp.dat;Temp", "/p/met/temp.dat;Temp", "a relative name lies in the project's folder"},
      {"/d/temp.dat;2", "/d/temp.dat;2", "an absolute name stays"},
      {"t.dat/h;3", "/p/t.dat/h;3", "no unit flag outside the sunshine source"},
      {"", "", "empty: the climate normals"},
      {"  ", "", "blank: the climate normals as well"},
  };
  for (const Row& r : rows) EXPECT_EQ(DataFileSource::FromText(r.field, false).RunSpec("/p/"), r.spec) << r.source;
}

// The pieces of a field, and the field whole again from them.
TEST(DataFileSource, PiecesOfAField) {
  struct Row { const char* text; bool sunshine; const char* file; char flag; const char* source; };
  const Row rows[] = {
      {"met/temp.dat;Temp", false, "met/temp.dat", 0, "file and column"},
      {"p.dat;#3;x", false, "p.dat", 0, "all after the first \";\" is the column part"},
      {"sun.dat/h;3", true, "sun.dat", 'h', "flag before the column"},
      {"sun.dat/E", true, "sun.dat", 'E', "flag at the end"},
      {"sun.dat/h ", true, "sun.dat", 'h', "trailing blanks of the value"},
      {"sun.dat/h  ;3", true, "sun.dat", 'h', "blanks before the column, as the engine reads them"},
      {"sun.dat;3", true, "sun.dat", 0, "no flag"},
      {"/home/user/sun.dat;3", true, "/home/user/sun.dat", 0, "a folder starting with h"},
      {"/Eval/sun.dat;3", true, "/Eval/sun.dat", 0, "a folder starting with E"},
      {"sun.dat/x;3", true, "sun.dat/x", 0, "another letter"},
      {"t.dat/h;Temp", false, "t.dat/h", 0, "only sunshine has units"},
      {"", true, "", 0, "empty"},
  };
  for (const Row& r : rows) {
    for (const DataFileSource& s : {DataFileSource::FromText(r.text, r.sunshine),
                                    DataFileSource::FromBytes(r.text, r.sunshine)}) {
      EXPECT_EQ(s.File(), r.file) << r.source;
      EXPECT_EQ(s.Flag(), r.flag) << r.source;
      EXPECT_EQ(s.Text(), r.text) << r.source;
      EXPECT_EQ(s.Bytes(), r.text) << r.source;
    }
  }
  // The browse button's file takes the file part's place.
  DataFileSource s = DataFileSource::FromText("old/sun.dat/h;Hours", true);
  s.SetFile("/d/new.dat");
  EXPECT_EQ(s.Text(), "/d/new.dat/h;Hours");
}

// A file name crosses as the file system's bytes and comes back as the same
// letters; the column names a header of the 8-bit data file (Latin-1).
TEST(DataFileSource, NamesBeyondAscii) {
  const QString text = QString::fromUtf8("/d/Me\u00df daten \u00d1and\u00fa/Gr\u00f6\u00dfe \u00fc.dat/h;Temp\u00b0");
  const DataFileSource s = DataFileSource::FromText(text, true);
  EXPECT_EQ(s.Flag(), 'h');
  const std::string bytes = "/d/Me\xC3\x9F daten \xC3\x91" "and\xC3\xBA/Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC.dat/h;Temp\xB0";
  EXPECT_EQ(s.Bytes(), bytes);
  EXPECT_EQ(DataFileSource::FromBytes(bytes, true).Text(), text);
  EXPECT_EQ(s.SunshineSpec(2, "/p/"), "/d/Me\xC3\x9F daten \xC3\x91" "and\xC3\xBA/Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC.dat/E;Temp\xB0");
  // A name written by an 8-bit program (Latin-1 bytes, no UTF-8) reads as
  // its letters.
  EXPECT_EQ(DataFileSource::FromBytes("Gr\xF6\xDF" "e.dat;2", false).Text(), QString::fromUtf8("Gr\u00f6\u00dfe.dat;2"));
}

}  // namespace
