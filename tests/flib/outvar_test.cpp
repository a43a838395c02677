// SCAFICOL: data-source texts '[fac*]file[#col[ col2]][/t]' into an
// OUTVAR record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "flib/outvar.h"

namespace {

// A record as an earlier use left it: COL2 = 77, everything else marked.
OUTVAR old_record() {
  OUTVAR r;
  std::memset(&r, '#', sizeof r);
  r.COL2 = 77;
  r.COL = 55;
  r.FAC = 9.0f;
  return r;
}

// The source text in storage of exactly its size, so that a read before its
// start or past its end is caught by the address sanitizer.
OUTVAR parse(const std::string& spec) {
  OUTVAR r = old_record();
  std::vector<char> exact(spec.begin(), spec.end());
  flib::SCAFICOL(std::string_view(exact.data(), exact.size()), r);
  return r;
}

std::string file_of(const OUTVAR& r) {
  std::string f(r.FILE, sizeof r.FILE);
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

TEST(Scaficol, SourceTexts) {
  struct Case {
    const char* source;
    std::string spec;
    float fac;
    std::string file;
    int col;
    int col2;
    char type;
  };
  const Case cases[] = {
      {"worked example: file only; COL2 keeps its value", "data.txt", 1.0f, "data.txt", 1, 77, 's'},
      {"worked example: all parts", "0.5*obs.txt#3 4/d", 0.5f, "obs.txt", 3, 4, 'd'},
      {"worked example: one column leaves COL2", "obs.txt#2", 1.0f, "obs.txt", 2, 77, 's'},
      {"worked example: '?' marks", "?*obs.txt#?", 0.0f, "obs.txt", 0, 77, 's'},
      {"two columns separated by a comma", "obs.txt#3,5", 1.0f, "obs.txt", 3, 5, 's'},
      {"blanks around the source text", "  2*obs.txt#4/w  ", 2.0f, "obs.txt", 4, 77, 'w'},
      {"'#' inside the name when a column part follows", "a#b.txt#2", 1.0f, "a#b.txt", 2, 77, 's'},
      {"folders written with '\\'", "C:\\obs\\x.txt#2/b", 1.0f, "C:\\obs\\x.txt", 2, 77, 'b'},
      {"factor that cannot be read keeps 1", "f*obs.txt", 1.0f, "obs.txt", 1, 77, 's'},
      {"column that cannot be read keeps 1", "obs.txt#c", 1.0f, "obs.txt", 1, 77, 's'},
      // Mended: with a mark first or last the parser looked at the character
      // before the text or after it.
      {"'*' first: no factor text", "*obs.txt", 1.0f, "obs.txt", 1, 77, 's'},
      {"'#' last: no column text", "obs.txt#", 1.0f, "obs.txt", 1, 77, 's'},
      {"'/' last: no style letter", "obs.txt/", 1.0f, "obs.txt", 1, 77, ' '},
  };
  for (const auto& c : cases) {
    const OUTVAR r = parse(c.spec);
    EXPECT_EQ(r.OK, -1) << c.source;
    EXPECT_FLOAT_EQ(r.FAC, c.fac) << c.source;
    EXPECT_EQ(file_of(r), c.file) << c.source;
    EXPECT_EQ(r.COL, c.col) << c.source;
    EXPECT_EQ(r.COL2, c.col2) << c.source;
    EXPECT_EQ(r.TYPE, c.type) << c.source;
    EXPECT_EQ(std::string(r.FMT, sizeof r.FMT), std::string(sizeof r.FMT, '#')) << c.source;
  }
}

TEST(Scaficol, BlankSourceOnlyClearsTheFlag) {
  for (const std::string& spec : {std::string(), std::string("    "), std::string(" \t\0 ", 4)}) {
    OUTVAR want = old_record();
    want.OK = 0;
    const OUTVAR r = parse(spec);
    EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0);
  }
}

TEST(Scaficol, LongFileNamesAreCutToTheField) {
  const OUTVAR r = parse(std::string(300, 'f') + "#2");
  EXPECT_EQ(std::string(r.FILE, sizeof r.FILE), std::string(256, 'f'));
  EXPECT_EQ(r.COL, 2);
}

}  // namespace
