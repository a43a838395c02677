// A monitoring file that MONWRITE writes, of any number of variables, read
// back by MONPLOT as a comparison file, through the C interface: every
// variable gets exactly the curve that a file holding only that variable
// gives. The column header runs over 19 + 13 n characters, and from 100
// variables on over several lines that each begin with "!count        ,time";
// the data lines are 6 + 13 (n + 1) characters wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "TempFolder.h"
#include "gorvunex.h"

namespace {

using namespace monplot_call;

constexpr int32_t kPoints = 10;  // yearly points 2000..2009

// The model's variables V1..Vn; variable j at point k holds j/100 + k, so
// that a curve drawn from a neighbouring column shows.
struct ModelRun {
  int32_t n;
  std::vector<VARDESC> vartab;
  std::vector<float> time, data;
  std::string site = "Earlier run";
  explicit ModelRun(int32_t count) : n(count) {
    for (int32_t j = 1; j <= n; ++j) vartab.push_back(var("V" + std::to_string(j), "variable " + std::to_string(j), 0, 20, 4));
    for (int32_t k = 0; k < kPoints; ++k) time.push_back(2000.0f + static_cast<float>(k));
    data.resize(static_cast<std::size_t>(kPoints) * static_cast<std::size_t>(n));
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t k = 0; k < kPoints; ++k)
        data[static_cast<std::size_t>((j - 1) * kPoints + k)] = static_cast<float>(j) / 100.0f + static_cast<float>(k);
  }
  // The monitoring file of the columns ivar, written by MONWRITE.
  std::string write(const TempFolder& dir, const std::string& name, std::vector<int32_t> ivar) const {
    OUTVAR rec = source(dir.path(name), ' ');
    std::array<char, 128> text{};
    std::memcpy(text.data(), site.data(), std::min(site.size(), text.size() - 1));
    const auto nc = static_cast<int32_t>(ivar.size());
    const int32_t ib = 1, ie = kPoints, first = 2000, last = 2009, nt = kPoints;
    MONWRITE(&rec, text.data(), vartab.data(), &nc, ivar.data(), &ib, &ie, &first, &last, &nt, time.data(), data.data());
    return dir.path(name);
  }
};

// MONPLOT of variable j alone (its own curve and the comparison file's);
// the EPS lines without the creation date.
std::vector<std::string> plot(const TempFolder& dir, const ModelRun& r, int32_t j, const std::string& comparison) {
  MonplotCall p;
  p.nvd = r.n;
  p.n = 1;
  p.ivar = {j};
  p.cumul = {0};
  p.iwin = {1};
  p.vartab = r.vartab;
  p.ie = kPoints;
  p.npt = kPoints;
  p.time = r.time;
  p.data = r.data;
  p.obs.assign(static_cast<std::size_t>(r.n), OUTVAR{});  // one record a variable of the table
  if (!comparison.empty()) p.cmp[0] = source(comparison);
  const std::string path = dir.path("plot.eps");
  EXPECT_EQ(p.run(path), "") << "variable " << j;
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (!l.starts_with("%%CreationDate:")) lines.push_back(l);
  return lines;
}

}  // namespace

TEST(MonwriteComparison, EveryVariableGetsTheCurveOfItsOwnFile) {
  for (const int32_t n : {1, 38, 39, 99, 100, 150, 250}) {
    SCOPED_TRACE("variables: " + std::to_string(n));
    TempFolder dir("monwrite_cmp");
    const ModelRun r(n);
    std::vector<int32_t> all;
    for (int32_t j = 1; j <= n; ++j) all.push_back(j);
    const std::string whole = r.write(dir, "whole.mon", all);
    // The first and last variable, those on each side of a header line's
    // 99 labels and of the character positions 256, 512 and 1024.
    for (const int32_t j : {1, 2, 18, 19, 38, 39, 40, 77, 78, 98, 99, 100, 101, 149, 150, 198, 199, 200, n}) {
      if (j > n) continue;
      const std::vector<std::string> with_whole = plot(dir, r, j, whole);
      const std::vector<std::string> with_own = plot(dir, r, j, r.write(dir, "own.mon", {j}));
      EXPECT_EQ(with_whole, with_own) << "variable " << j;
      EXPECT_NE(with_own, plot(dir, r, j, "")) << "variable " << j << ": its own file draws a comparison curve";
    }
  }
}

// The same file of 99 variables (lines of 6 + 13 * 100 = 1306 characters)
// read as an observation file: column c after the counter is the time for
// c = 1 and variable c - 1 after it, every line a row.
TEST(MonwriteComparison, AMonitoringFileAsObservationFile) {
  TempFolder dir("monwrite_obs");
  const ModelRun r(99);
  std::vector<int32_t> all;
  for (int32_t j = 1; j <= 99; ++j) all.push_back(j);
  const std::string file = r.write(dir, "whole.mon", all);
  for (const int32_t j : {1, 78, 95, 99}) {
    const OUTVAR rec = source(file, 'x', j + 1);
    const float xmiss = -999.0f;
    const int32_t first = 0, last = 9;  // the counter is the observations' time
    int32_t n = -7;
    std::vector<float> obs(3 * PREPOBS_MAXOBS, -7.0f);
    std::array<char, 128> msg{};
    PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
    EXPECT_EQ(std::string(msg.data()).find_first_not_of(' '), std::string::npos) << "variable " << j << ": " << msg.data();
    ASSERT_EQ(n, kPoints) << "variable " << j;
    for (int32_t k = 0; k < kPoints; ++k) {
      EXPECT_EQ(obs[static_cast<std::size_t>(3 * k)], static_cast<float>(k)) << "variable " << j;
      // MONWRITE writes 5 significant digits (g13.5).
      EXPECT_NEAR(obs[static_cast<std::size_t>(3 * k + 1)], r.data[static_cast<std::size_t>((j - 1) * kPoints + k)], 1e-3f)
          << "variable " << j << ", point " << k;
    }
  }
}

// Texts of the caller that hold line ends ("\n", "\r\n", a lone "\r": the
// site text, a description, a name) are written on their one line each, so
// that the file reads back as written: the other variables get the curves
// of a file written with plain texts.
TEST(MonwriteComparison, LineEndsInTheTextsStayOnTheirLine) {
  TempFolder dir;
  const ModelRun plain(3);
  ModelRun odd(3);
  odd.site = "Earlier\rrun\nand\r\nmore";
  put(odd.vartab[0].DESC, 64, "variable\r1");
  put(odd.vartab[1].DESC, 64, "variable\n2\r\n");
  // The last name: a blank in a name (as the "\r" becomes) makes two header
  // words and moves the names after it.
  put(odd.vartab[2].NAME, 8, "V\r3");
  const std::string whole = odd.write(dir, "odd.mon", {1, 2, 3});
  for (const int32_t j : {1, 2}) {
    const std::vector<std::string> with_odd = plot(dir, plain, j, whole);
    EXPECT_EQ(with_odd, plot(dir, plain, j, plain.write(dir, "own.mon", {j}))) << "variable " << j;
    EXPECT_NE(with_odd, plot(dir, plain, j, "")) << "variable " << j << ": no comparison curve";
  }
}
