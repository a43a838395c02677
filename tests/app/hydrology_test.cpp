// The computation store: binding of the libraries, reading a project, the
// run and the soil helpers through the real libraries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "core/Errors.h"
#include "core/THydrology.h"

namespace {

// The program folder, where the real libraries lie.
std::string ExeDir() { return BRISKO_PROGRAM_DIR; }

// Message builds a THydrology on the folder and returns its error text, or "(bound)" when
// construction succeeds. The object is destroyed again at once.
std::string Message(const std::string& dir) {
  try {
    THydrology h(dir);
  } catch (const EBriskoError& e) {
    return e.what();
  }
  return "(bound)";
}

// Each folder lacks some library or routine. The expected message names the first one missing in
// the order listed. no_GETMET_SEASON lacks both GetMet and Season but reports only GetMet, the
// earlier of the two.
TEST(Binding, FirstApplicableMessageInOrder) {
  // Folder texts end in a separator, as ExeDir does, because names are joined to them directly
  // (see ExeDir() + "Cliav.new" below).
  const std::string base = BRISKO_STANDIN_DIR "/";
  struct Row { const char* folder; const char* message; };
  const Row rows[] = {
      {"no_dravlin", "Cannot load dravlin.dll"},
      {"no_DRAVLIN", "Cannot find routine DRAVLIN in dravlin.dll"},
      {"no_READMET", "Cannot find routine ReadMet in dravlin.dll"},
      {"no_GETMET", "Cannot find routine GetMet in dravlin.dll"},
      {"no_GRNDENE", "Cannot find routine grndEne in dravlin.dll"},
      {"no_TOPPAR", "Cannot find routine topPAR in dravlin.dll"},
      {"no_SEASON", "Cannot find routine Season in dravlin.dll"},
      {"no_SWHCAP", "Cannot find routine swhcap in dravlin.dll"},
      {"no_MUALVGEN", "Cannot find routine MUALVGEN in dravlin.dll"},
      {"no_PEDO_RHO", "Cannot find routine PEDO_RHO in dravlin.dll"},
      {"no_plimsek", "Cannot load plimsek.dll"},
      {"no_GETSCAFICOL", "Cannot find routine GETSCAFICOL in plimsek.dll"},
      {"no_GETMET_SEASON", "Cannot find routine GetMet in dravlin.dll"},  // the first one missing
      {"complete", "(bound)"},
  };
  for (const Row& r : rows) EXPECT_EQ(Message(base + r.folder + "/"), r.message) << r.folder;
  EXPECT_EQ(Message(ExeDir()), "(bound)") << "the real libraries beside the program";
}

// All tests of the suite share one THydrology, made once before the first test and deleted after
// the last. Fields left by one test therefore carry over, which is why most tests read their own
// project first. Each test still gets a fresh TempFolder.
class Store : public ::testing::Test {
protected:
  static void SetUpTestSuite() { h = new THydrology(ExeDir()); }
  static void TearDownTestSuite() {
    delete h;
    h = nullptr;
  }
  std::string write(const char* name, const std::string& text) { return dir.write(name, text); }
  static THydrology* h;
  TempFolder dir{"app_hydrology"};
};
THydrology* Store::h = nullptr;

// The site text is longer than 63 characters, to test the cut list value. Clay 15 and sand 40 give
// silt 100 - 15 - 40 = 45.
const char* const Project =
    "SiteInfo A site with a rather long description that goes on past sixty-three characters\n"
    "Latitude 52.3\nLongitude 9.7\nAlbedo 0.2\nThetaSat 0.45\nThetaFC 0.32\nThetaWP 0.12\n"
    "Theta1bar 0.27\nMetYears 3\nSunshineUnits Monthly average sunshine %\nClay_ct 15\n"
    "Sand_ct 40\nOrgC_ct 2.1\nbulkdens 1.4\nTimeResolution 1 1 1\n";

TEST_F(Store, ReadInputFileFillsTheStoreAndTheList) {
  h->ReadInputFile(write("p.txt", Project));
  EXPECT_FLOAT_EQ(h->Latitude, 52.3f);
  EXPECT_FLOAT_EQ(h->Longitude, 9.7f);
  EXPECT_EQ(h->NYears, 3);
  EXPECT_FLOAT_EQ(h->ThetaSat, 0.45f);
  EXPECT_FLOAT_EQ(h->Silt, 45.0f) << "100 - clay - sand";
  EXPECT_STREQ(h->List().PROG, "Brisko");
  bool read = false;
  std::string value;
  h->GetKeywordValue("SiteInfo", read, value);
  EXPECT_TRUE(read);
  // Two readers give different results: GetKeywordValue returns the engine list's value cut to 63
  // characters, while GetKeywordText returns the whole text.
  EXPECT_EQ(value.size(), 63u) << "the value of the engine's list is cut to 63 characters";
  h->GetKeywordText("SiteInfo", read, value);
  EXPECT_EQ(value, "A site with a rather long description that goes on past sixty-three characters")
      << "the whole value for the window";
  h->GetKeywordValue("DefMetFile", read, value);
  EXPECT_FALSE(read);
  EXPECT_EQ(value, "");
  h->GetKeywordValue("latitude", read, value);
  EXPECT_FALSE(read) << "keys are compared with letter case";
  const std::string names[] = {"SiteInfo", "Latitude", "TempFile", "Nothing"};
  // Only the first n names are counted, and only if the project set them. SiteInfo and Latitude
  // were read, TempFile and Nothing were not, which gives 2; with n = 0 the count is 0.
  EXPECT_EQ(h->CountKnownKeywords(4, names), 2);
  EXPECT_EQ(h->CountKnownKeywords(0, names), 0);
  // Variables without a data file: the engine returns blank names.
  EXPECT_EQ(std::string(h->TempFile, 3), "   ");
}

// A site text longer than the engine's 127 characters: the engine says that
// its own copy is cut; the program takes the whole text from the list.
TEST_F(Store, SiteTextLongerThanTheEngineHandsOutOpens) {
  // The site text is 200 characters, more than the 127 the engine keeps.
  const std::string site = std::string(100, 'a') + std::string(100, 'b');
  // The project's first line is dropped, so only the SiteInfo line is replaced and the other
  // keywords stay.
  const std::string rest = std::string(Project).substr(std::string(Project).find('\n') + 1);
  h->ReadInputFile(write("p.txt", "SiteInfo " + site + "\n" + rest));
  EXPECT_FLOAT_EQ(h->Latitude, 52.3f);
  bool read = false;
  std::string value;
  h->GetKeywordText("SiteInfo", read, value);
  EXPECT_EQ(value, site);
}

TEST_F(Store, EngineMessagesLoseTheirMarkerLetter) {
  try {
    h->ReadInputFile(dir.path("absent.txt"));
    ADD_FAILURE();
  } catch (const EBriskoError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Fil2List: File ", 0), 0u) << e.what();
  }
  try {
    h->ReadInputFile(write("bad.txt", std::string(Project) + "Colour blue\n"));
    ADD_FAILURE();
  } catch (const EBriskoError& e) {
    EXPECT_NE(std::string(e.what()).find("Unknown input parameter"), std::string::npos) << e.what();
    // The unknown-keyword message must not begin with the engine's marker letter 'x'.
    EXPECT_NE(e.what()[0], 'x');
  }
  // A 300-character name does not fit the record's file field and is refused.
  EXPECT_THROW(h->ReadInputFile(std::string(300, 'a')), EBriskoError) << "longer than the record's field";
}

// A project "file" that is a FIFO or a device is reported as no file, at
// once (the reader used to block on a FIFO and read /dev/zero until memory
// ran out); it is there, so it is not called missing. The alarm ends a test
// that hangs.
TEST_F(Store, OnlyARegularFileIsAProject) {
  // mkfifo makes a FIFO. alarm(20) sends SIGALRM, whose default action ends the process, in case a
  // read blocks. alarm(0) cancels it once both names have been tried.
  const std::string fifo = dir.path("fifo.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    try {
      h->ReadInputFile(name);
      ADD_FAILURE() << name;
    } catch (const EBriskoError& e) {
      // The engine's message, blank-padded to its buffer.
      EXPECT_EQ(std::string(e.what()).rfind("Fil2List: File  " + name + "  cannot be opened: not a file! ", 0), 0u)
          << e.what();
    }
  }
  alarm(0);
}

TEST_F(Store, ClimateNormalsFileFromTheProject) {
  // SetFileField writes the name into the fixed char field. Reading a project without DefMetFile
  // keeps that preset. With DefMetFile, the name is joined to the project's folder.
  THydrology::SetFileField(h->MetFile, "Cliav.new");
  h->ReadInputFile(write("p.txt", Project));
  EXPECT_STREQ(h->MetFile, "Cliav.new") << "no DefMetFile keeps the name";
  h->ReadInputFile(write("q.txt", std::string(Project) + "DefMetFile normals.grd\n"));
  EXPECT_EQ(std::string(h->MetFile), dir.path("normals.grd"))
      << "made absolute with the project's folder";
}

TEST_F(Store, YearsOutsideTheStoreAreRefusedBeforeTheEngine) {
  h->ReadInputFile(write("p.txt", Project));
  // 1002 and -1 lie outside 0 to 1001. ReadMeteo refuses both with its own message, and
  // RunHydrology throws as well.
  for (int years : {1002, -1}) {
    h->NYears = years;
    try {
      h->ReadMeteo();
      ADD_FAILURE() << years;
    } catch (const EBriskoError& e) {
      EXPECT_STREQ(e.what(), "Number of meteo years must be between 0 and 1001 !");
    }
    EXPECT_THROW(h->RunHydrology(), EBriskoError);
  }
}

// Three meteo years give 3 * 365 = 1095 days and 36 months. The bounds below only check that the
// results are plausible, not exact values.
TEST_F(Store, RunOnTheClimateNormals) {
  h->ReadInputFile(write("p.txt", Project));
  THydrology::SetFileField(h->MetFile, ExeDir() + "Cliav.new");
  h->IRESV = {1, 1, 1};
  h->ReadMeteo();
  EXPECT_EQ(h->NDays, 3 * 365);
  EXPECT_EQ(h->NMonths, 36);
  h->RunHydrology();
  // A temperate site at 52 N: plausible yearly means.
  EXPECT_GT(h->MeanTemp, 0.0f);
  EXPECT_LT(h->MeanTemp, 20.0f);
  EXPECT_GT(h->MeanPrec, 200.0f);
  EXPECT_LT(h->MeanPrec, 3000.0f);
  EXPECT_GT(h->MeanPET, 200.0f);
  EXPECT_LE(h->MeanAET, h->MeanPET + 1e-3f);
  EXPECT_GT(h->MeanTheta, 0.05f);
  EXPECT_LT(h->MeanTheta, 0.5f);
  EXPECT_FLOAT_EQ(h->MeanPercol, h->MeanPS + h->MeanQF);
  EXPECT_GT(h->MeanPAR, 0.0f);
  EXPECT_GT(h->MeanSeason, 100.0f);
  EXPECT_LE(h->MeanSeason, 365.0f);
  // Every day's surplus must equal PSD + QICKD exactly. ASSERT stops at the first day that differs
  // and reports its index.
  for (int d = 0; d < h->NDays; ++d) ASSERT_EQ(h->SURPD[d], h->PSD[d] + h->QICKD[d]) << d;
  // No years: the first mean has nothing to average.
  h->NYears = 0;
  try {
    h->RunHydrology();
    ADD_FAILURE();
  } catch (const ENoValues& e) {
    EXPECT_STREQ(e.what(), "No values");
  }
}

// Silt is derived as 100 - 20 - 30 = 50. The computed water contents must fall in the order
// saturation > field capacity > -1 bar > wilting point > 0. A function number the code does not
// know (9) gives a bulk density of 1.0.
TEST_F(Store, SoilHelpers) {
  h->Clay = 20;
  h->Sand = 30;
  h->OrgC = 2;
  h->BulkDens = 1.4f;
  h->ComputeWaterContents();
  EXPECT_FLOAT_EQ(h->Silt, 50.0f);
  EXPECT_GT(h->CompThetaSat, h->CompThetaFC);
  EXPECT_GT(h->CompThetaFC, h->CompTheta1bar);
  EXPECT_GT(h->CompTheta1bar, h->CompThetaWP);
  EXPECT_GT(h->CompThetaWP, 0.0f);
  const float bd = h->ComputeBulkDensity(1);
  EXPECT_GT(bd, 0.5f);
  EXPECT_LT(bd, 2.0f);
  EXPECT_FLOAT_EQ(h->ComputeBulkDensity(9), 1.0f) << "an unknown function gives 1.0";
}

}  // namespace
