// Soil hydraulic properties: pedotransfer functions, van Genuchten retention
// and the soil-class table (exports through dravlin.h, the table reader also
// through dravlin_core).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "dravlin.h"
#include "flib/IOlib/units.h"
#include "soil.h"

namespace fs = std::filesystem;

namespace {

float pedo_rho(int32_t option, float oc, float clay, float silt) { return ::PEDO_RHO(&option, &oc, &clay, &silt); }

struct Theta {
  float thetas, theta;
};
Theta mualvgen(int32_t t, float d, float om, float clay, float silt, float h) {
  Theta r{-1.0f, -1.0f};
  ::MUALVGEN(&t, &d, &om, &clay, &silt, &h, &r.thetas, &r.theta);
  return r;
}

// A folder of its own for the table files of one test.
class SoilTable : public ::testing::Test {
 protected:
  void SetUp() override { dravlin::reset_soil_class_table(); }

  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }

  struct Result {
    int32_t ierr;
    float sat, fc, wp;
  };
  // SWHCAP through the export with sentinel outputs.
  Result call(int32_t& flag, const std::string& file, const char* code, int32_t cls, float clay = 20.0f,
              float silt = 40.0f, float oc = 1.0f) {
    char name[128] = {};
    std::strncpy(name, file.c_str(), sizeof name - 1);
    char c[2] = {};
    std::memcpy(c, code, std::min<std::size_t>(2, std::strlen(code)));
    Result r{99, -7.0f, -7.0f, -7.0f};
    ::SWHCAP(&flag, name, c, &cls, &clay, &silt, &oc, &r.sat, &r.fc, &r.wp, &r.ierr);
    return r;
  }

  static int open_files() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }

  TempFolder folder_{"dravlin_soil"};
};

const char* kTable =
    "! Soil classes: available water for class numbers 1, 2-3, 4+ and a fallback\n"
    "! code  awc1  awc2  awc3  awc4\n"
    "SL  120  300  -1  90\n"
    "LS,100,150,200,250\n"
    "\n"
    "'TT' 1 2\n"
    "   3 4\n"
    "A 11 12 13 14\n";

}  // namespace

// ---------------------------------------------------------------------------
// Pedotransfer functions.

TEST(PedoRho, EngineExamples) {
  struct Row {
    int option;
    double expected;
  } rows[] = {{1, 1.2103}, {2, 0.9883}, {3, 1.3030}, {4, 1.3164}, {5, 1.1179}, {0, 1.0}, {6, 1.0}};
  for (const auto& r : rows) {
    // OC = 2, clay 20, silt 40; four decimals.
    EXPECT_NEAR(pedo_rho(r.option, 2.0f, 20.0f, 40.0f), r.expected, 0.00005) << r.option;
    EXPECT_NEAR(dravlin::PEDO_RHO(r.option, 2.0f, 20.0f, 40.0f), r.expected, 0.00005) << r.option;
  }
}

TEST(PedoRho, UnguardedInputs) {
  // As documented in dravlin.h: no guard, the caller checks organic carbon.
  EXPECT_TRUE(std::isnan(pedo_rho(1, -1.0f, 20.0f, 40.0f)));
  EXPECT_TRUE(std::isinf(pedo_rho(4, 0.0f, 20.0f, 40.0f)));
  EXPECT_TRUE(std::isinf(pedo_rho(5, 0.0f, 20.0f, 40.0f)));
  EXPECT_TRUE(std::isnan(pedo_rho(4, -1.0f, 20.0f, 40.0f)));
  EXPECT_NEAR(pedo_rho(1, 0.0f, 20.0f, 40.0f), 1.66f, 1e-6f);
}

TEST(Mualvgen, EngineExamples) {
  struct Row {
    float h;
    double theta;
  } rows[] = {{316.0f, 0.2815}, {1000.0f, 0.2325}, {15000.0f, 0.1475}, {-316.0f, 0.2815}};
  for (const auto& r : rows) {
    const Theta t = mualvgen(1, 1.4f, 3.44f, 20.0f, 40.0f, r.h);
    EXPECT_NEAR(t.thetas, 0.4307, 0.00005) << r.h;
    EXPECT_NEAR(t.theta, r.theta, 0.00005) << r.h;
  }
  EXPECT_EQ(mualvgen(1, 1.4f, 3.44f, 20.0f, 40.0f, -316.0f).theta, mualvgen(1, 1.4f, 3.44f, 20.0f, 40.0f, 316.0f).theta);
  const Theta zero = mualvgen(1, 1.4f, 3.44f, 20.0f, 40.0f, 0.0f);
  EXPECT_EQ(zero.theta, zero.thetas);
}

TEST(Mualvgen, FloorsKeepBareMineralSoilFinite) {
  // C = S = OM = 0: the reciprocal and logarithmic terms use 1, 1 and 0.1.
  // Hand calculation of THETAS: 0.7919 - 0.29619*1.4 + 0.02427 + 0.01113.
  const Theta t = mualvgen(0, 1.4f, 0.0f, 0.0f, 0.0f, 316.0f);
  EXPECT_TRUE(std::isfinite(t.thetas));
  EXPECT_TRUE(std::isfinite(t.theta));
  EXPECT_NEAR(t.thetas, 0.7919 - 0.29619 * 1.4 + 0.02427 + 0.01113, 1e-6);
  EXPECT_GT(t.theta, 0.01f);
  EXPECT_LT(t.theta, t.thetas);
}

TEST(Mualvgen, ZeroBulkDensityIsNotFinite) {
  const Theta t = mualvgen(1, 0.0f, 3.44f, 20.0f, 40.0f, 316.0f);
  EXPECT_FALSE(std::isfinite(t.theta));
}

// ---------------------------------------------------------------------------
// Soil-class table.

TEST_F(SoilTable, EngineExamplesAndColumns) {
  const std::string file = write("classes.dat", kTable);
  int32_t flag = 1;
  // Table value 120 (class 1 of SL): WP 135.334, FC 255.334, SAT 400.184.
  Result r = call(flag, file, "SL", 1);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(r.wp, 135.334f, 0.0005f);
  EXPECT_NEAR(r.fc, 255.334f, 0.0005f);
  EXPECT_NEAR(r.sat, 400.184f, 0.0005f);
  // Table value 300 (classes 2 and 3 take column 2): FC wins over the regression.
  for (const int32_t cls : {2, 3}) {
    r = call(flag, file, "SL", cls);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_NEAR(r.fc, 435.334f, 0.0005f);
    EXPECT_NEAR(r.sat, 435.334f, 0.0005f);
  }
  // Class 7 takes column 3; its -1 sends it to column 4 (90).
  r = call(flag, file, "SL", 7);
  EXPECT_NEAR(r.fc, 135.334f + 90.0f, 0.0005f);
  // Comma-separated row, a quoted code with its numbers over two lines, a
  // one-character code (blank-padded).
  EXPECT_NEAR(call(flag, file, "LS", 4).fc, 135.334f + 200.0f, 0.0005f);
  EXPECT_NEAR(call(flag, file, "TT", 5).fc, 135.334f + 3.0f, 0.0005f);
  EXPECT_NEAR(call(flag, file, "A", 1).fc, 135.334f + 11.0f, 0.0005f);
}

TEST_F(SoilTable, MissingCodeAndBadClassLeaveOutputsAlone) {
  const std::string file = write("classes.dat", kTable);
  int32_t flag = 1;
  Result r = call(flag, file, "ZZ", 1);
  EXPECT_EQ(r.ierr, 1);
  EXPECT_EQ(flag, 0);  // the table was read all the same
  EXPECT_EQ(r.sat, -7.0f);
  EXPECT_EQ(r.fc, -7.0f);
  EXPECT_EQ(r.wp, -7.0f);
  for (const int32_t cls : {0, -4}) {
    r = call(flag, file, "SL", cls);
    EXPECT_EQ(r.ierr, -3);
    EXPECT_EQ(r.sat, -7.0f);
    EXPECT_EQ(r.fc, -7.0f);
    EXPECT_EQ(r.wp, -7.0f);
  }
}

TEST_F(SoilTable, KeptBetweenCallsWithoutOpeningTheFile) {
  const std::string file = write("classes.dat", kTable);
  int32_t flag = 1;
  ASSERT_EQ(call(flag, file, "SL", 1).ierr, 0);
  fs::remove(file);
  EXPECT_EQ(call(flag, file, "LS", 1).ierr, 0);
  EXPECT_EQ(flag, 0);
  // Setting the flag again reads anew: the file is gone now.
  flag = -1;
  EXPECT_EQ(call(flag, file, "LS", 1).ierr, -2);
  EXPECT_EQ(flag, -1);
  // A failed read leaves no table behind, not a mix of old and new rows.
  flag = 0;
  EXPECT_EQ(call(flag, file, "LS", 1).ierr, 1);
}

TEST_F(SoilTable, RowLimit) {
  std::string rows;
  for (int i = 0; i < 160; ++i) rows += std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('a' + i % 26) + " 1 2 3 4\n";
  const std::string full = write("full.dat", "! 160 rows\n" + rows);
  const std::string over = write("over.dat", "! 161 rows\n" + rows + "zz 1 2 3 4\n");
  int32_t flag = 1;
  EXPECT_EQ(call(flag, full, "Gd", 1).ierr, 0);  // row 160 = 6*26+3
  EXPECT_EQ(flag, 0);
  flag = 1;
  EXPECT_EQ(call(flag, over, "Aa", 1).ierr, -1);
  EXPECT_EQ(flag, 1);
}

TEST_F(SoilTable, FailedReads) {
  struct Row {
    std::string text;
    const char* what;
  } rows[] = {
      {"! only comments\n! nothing else\n", "no data line"},
      {"", "empty file"},
      // files without data whose lines are no comments
      {"\n", "one blank line"},
      {std::string(6, '\0'), "NUL bytes only"},
      {"\r\n  \t\r\n", "blank lines"},
      {"! codes\n\n\n", "a comment and blank lines"},
      {"\xEF\xBB\xBF\n", "a byte-order mark and a blank line"},
      {"SL 1 2 abc 4\n", "a record that is not a code and four numbers"},
      {"SL 1 2 3 4\nLS 1 2\n", "a record cut short by the end of the file"},
      {"SL 1 , , 3 4\n", "a record with null items"},
      {"SL 1 2 / \nLS 1 2 3 4\n", "a record ended by a slash"},
  };
  for (const auto& r : rows) {
    const std::string file = write("bad.dat", r.text);
    int32_t flag = 1;
    const Result res = call(flag, file, "SL", 1);
    EXPECT_EQ(res.ierr, -2) << r.what;
    EXPECT_EQ(flag, 1) << r.what;
    EXPECT_EQ(res.sat, -7.0f) << r.what;
  }
  int32_t flag = 1;
  EXPECT_EQ(call(flag, folder_.path("missing.dat"), "SL", 1).ierr, -2);
  EXPECT_EQ(flag, 1);
  // There but not to be read (a folder, a FIFO): a code of its own (no
  // descriptor free: -5, tests/threads/edges_test).
  const std::string fifo = folder_.path("fifo.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& f : {folder_.dir(), fifo}) {
    const Result res = call(flag, f, "SL", 1);
    EXPECT_EQ(res.ierr, -4) << f;
    EXPECT_EQ(res.sat, -7.0f) << f;
    EXPECT_EQ(flag, 1) << f;
  }
}

TEST_F(SoilTable, FileClosedOnEveryPath) {
  const std::string good = write("good.dat", kTable);
  const std::string comments = write("comments.dat", "! x\n");
  const std::string bad = write("bad.dat", "SL 1 x 3 4\n");
  std::string rows = "! many\n";
  for (int i = 0; i < 161; ++i) rows += "ab 1 2 3 4\n";
  const std::string over = write("over.dat", rows);
  const int before = open_files();
  for (const std::string& f : {good, comments, bad, over}) {
    int32_t flag = 1;
    call(flag, f, "SL", 1);
    EXPECT_EQ(open_files(), before) << f;
    // The same through the engine's own routine: no unit stays connected.
    int32_t core_flag = 1;
    dravlin::SoilClassWater w{};
    dravlin::SWHCAP(core_flag, f, "SL", 1, 20.0f, 40.0f, 1.0f, w);
    EXPECT_EQ(flib::GETUNIT(), 101) << f;
  }
}

TEST_F(SoilTable, CoreReportsTheSameCodes) {
  const std::string file = write("classes.dat", kTable);
  int32_t flag = 1;
  dravlin::SoilClassWater w{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(dravlin::SWHCAP(flag, file, "SL", 1, 20.0f, 40.0f, 1.0f, w), dravlin::SWHCAP_OK);
  EXPECT_NEAR(w.sat, 400.184f, 0.0005f);
  dravlin::SoilClassWater untouched{1.0f, 2.0f, 3.0f};
  EXPECT_EQ(dravlin::SWHCAP(flag, file, "QQ", 1, 20.0f, 40.0f, 1.0f, untouched), dravlin::SWHCAP_NO_CODE);
  EXPECT_EQ(untouched.sat, 1.0f);
  dravlin::reset_soil_class_table();
  EXPECT_EQ(dravlin::SWHCAP(flag, file, "SL", 1, 20.0f, 40.0f, 1.0f, untouched), dravlin::SWHCAP_NO_CODE);
}
