// Shared fixture of the plotting-library suites: a plot state writing into
// a temporary folder, the drawn lines between the frame's head and its
// trailer, and the ghostscript checks every file must pass.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "TempFolder.h"
#include "gorvunex/eps/eps.h"
#include "flib/IOlib/units.h"
#include "flib/numtext.h"

namespace epstest {

using Lines = std::vector<std::string>;

inline flib::LocalTime fixed_time() { return {2026, 3, 7, 14, 5}; }

inline Lines read_lines(const std::string& path) {
  Lines out;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Every number token of a drawing line is a plain decimal, and no number
// runs into a name: tokens are separated by blanks, brackets and braces;
// strings are passed over.
inline bool plain_decimal(const std::string& tok) {
  std::size_t p = tok.size() > 0 && tok[0] == '-' ? 1 : 0;
  std::size_t digits = 0;
  while (p < tok.size() && std::isdigit(static_cast<unsigned char>(tok[p]))) ++p, ++digits;
  if (p < tok.size() && tok[p] == '.') {
    ++p;
    std::size_t decimals = 0;
    while (p < tok.size() && std::isdigit(static_cast<unsigned char>(tok[p]))) ++p, ++decimals;
    if (decimals == 0) return false;
    digits += decimals;
  }
  return digits > 0 && p == tok.size();
}

inline bool plain_numbers(const std::string& line) {
  auto is_sep = [](char c) { return c == ' ' || c == '{' || c == '}' || c == '[' || c == ']'; };
  std::size_t p = 0;
  while (p < line.size()) {
    if (is_sep(line[p])) {
      ++p;
      continue;
    }
    if (line[p] == '(') {  // a string: up to its unescaped closing parenthesis
      ++p;
      while (p < line.size() && line[p] != ')') p += line[p] == '\\' ? 2 : 1;
      ++p;
      continue;
    }
    std::size_t e = p;
    while (e < line.size() && !is_sep(line[e]) && line[e] != '(') ++e;
    const std::string tok = line.substr(p, e - p);
    p = e;
    if (std::isdigit(static_cast<unsigned char>(tok[0])) || tok[0] == '-' || tok[0] == '.') {
      if (!plain_decimal(tok)) return false;
    } else if (tok.find_first_of("0123456789*") != std::string::npos || tok == "NaN" || tok.rfind("Inf", 0) == 0) {
      return false;  // a number run into a name
    }
  }
  return true;
}

class EpsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    flib::set_clock(&fixed_time);
  }
  void TearDown() override {
    ps_.discard();
    flib::set_clock(nullptr);
    flib::io_faults::fail_at(0);
  }

  // Opens a portrait plot 1 x 1.4142 page units (scale 550) named name.
  void open(const std::string& name = "plot.eps", bool select_font = true) {
    path_ = folder_.path(name);
    ps_.epsfile = path_;
    ASSERT_TRUE(gorvunex::eps::PSOPEN_N(ps_, "test", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f));
    if (select_font) gorvunex::eps::PSFONT(ps_, 20);
  }
  // Closes the file and returns the lines drawn after the head (the font
  // selection of open() included) and before the trailer.
  Lines drawn() {
    EXPECT_TRUE(gorvunex::eps::PSCLOSE(ps_, "none"));
    Lines all = read_lines(path_);
    Lines out;
    bool in = false;
    for (const std::string& l : all) {
      if (l == "showpage") in = false;
      if (in) out.push_back(l);
      if (l == "0 setlinewidth 0 SG newpath") in = true;
    }
    return out;
  }
  // Lines drawn after the font selection of open().
  Lines body() {
    Lines d = drawn();
    if (d.size() >= 2 && d[0].rfind("fA 0 /", 0) == 0) d.erase(d.begin(), d.begin() + 2);
    return d;
  }
  // The ghostscript checks (valid and balanced, painted inside the box).
  void expect_gs_ok() {
    if (!ghostscript::available()) return;
    EXPECT_EQ(ghostscript::check(path_), "") << path_;
  }

  TempFolder folder_{"eps"};
  gorvunex::eps::PlotState ps_;
  std::string path_;
};

}  // namespace epstest
