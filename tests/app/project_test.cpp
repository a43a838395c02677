// Project files as written, TimeResolution and the sunshine source text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <fstream>
#include <sstream>

#include "TempFolder.h"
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
  // A folder that cannot be written: the message, and the old file stays.
  const QString locked = dir.path() + "/locked";
  ASSERT_TRUE(QDir().mkdir(locked));
  WriteProjectFile(locked + "/p.txt", "kept\n");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  if (!QFile(locked + "/probe").open(QIODevice::WriteOnly)) {  // not when running as root
    try {
      WriteProjectFile(locked + "/p.txt", "lost?\n");
      ADD_FAILURE() << "writing into a read-only folder must fail";
    } catch (const EBriskoError& e) {
      EXPECT_STREQ(e.what(), "Cannot open output file !");
    }
    EXPECT_EQ(read_bytes((locked + "/p.txt").toStdString()), "kept\n");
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

TEST(SunshineSource, FlagAfterTheFilePart) {
  struct Row { const char* field; int unit; const char* dir; const char* spec; const char* source; };
  const Row rows[] = {
      {"/data/sun.dat;3", 1, "/p/", "/data/sun.dat/h;3", "example: absolute name, column 3, hours"},
      {"sun.dat", 2, "/p/", "/p/sun.dat/E", "relative name without column, energy"},
      {"sun.dat;3;x", 0, "/p/", "/p/sun.dat;3", "a third piece is lost; percent has no flag"},
      {"", 1, "/p/", "", "empty field: climate normals"},
      {"/home/Eva/sun.dat;Hours", 1, "/p/", "/home/Eva/sun.dat/h;Hours", "a folder /home is not a flag"},
      {"/Eval/h/sun.dat;2", 2, "/p/", "/Eval/h/sun.dat/E;2", "folders /E... and /h are part of the name"},
      {"met/sun_daily.dat/h;Hours", 1, "/p/", "/p/met/sun_daily.dat/h;Hours", "a flag already there is not doubled"},
      {"met/sun.dat/E;2", 0, "/p/", "/p/met/sun.dat/E;2", "percent adds no flag: the field's own one stays"},
      {"met/sun.dat/E;2", 1, "/p/", "/p/met/sun.dat/h;2", "a chosen flag replaces the field's, never two"},
      {"met\\sun.dat;2", 1, "/p/", "/p/met\\sun.dat/h;2", "Windows relative name"},
  };
  for (const Row& r : rows) EXPECT_EQ(SunshineSpec(r.field, r.unit, r.dir), r.spec) << r.source;
}

TEST(SunshineSource, FlagOfAProjectValue) {
  struct Row { const char* spec; char flag; const char* source; };
  const Row rows[] = {
      {"sun.dat/h;3", 'h', "before the column"},
      {"sun.dat/E", 'E', "at the end"},
      {"sun.dat;3", 0, "no flag"},
      {"/home/user/sun.dat;3", 0, "a folder starting with h"},
      {"/Eval/sun.dat;3", 0, "a folder starting with E"},
      {"sun.dat/x;3", 0, "another letter"},
      {"sun.dat/h ", 'h', "trailing blanks of the value"},
  };
  for (const Row& r : rows) EXPECT_EQ(SunshineFlagOf(r.spec), r.flag) << r.source;
}

}  // namespace
