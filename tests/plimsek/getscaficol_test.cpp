// GETSCAFICOL through plimsek's C boundary: data-source texts
// 'file[/t];[fac*]col[+add] [col2]' into an OUTVAR record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plimsek.h"

namespace {

// A record as an earlier use left it.
OUTVAR old_record() {
  OUTVAR r;
  std::memset(&r, '#', sizeof r);
  r.COL = 55;
  r.COL2 = 77;
  r.FAC = 9.0f;
  for (float& p : r.PAR) p = 9.0f;
  return r;
}

OUTVAR call(const std::string& spec) {
  OUTVAR r = old_record();
  GETSCAFICOL(spec.c_str(), &r);
  return r;
}

// FILE as the routine leaves it: the name, a NUL, blanks.
std::string file_field(const std::string& name) {
  std::string f(256, ' ');
  f.replace(0, name.size(), name);
  f[name.size()] = '\0';
  return f;
}

TEST(GetScaficol, SourceTexts) {
  struct Case {
    const char* source;
    std::string spec;
    std::string file;
    char type;
    int col;
    int col2;
    float fac;
    float add;
  };
  const Case cases[] = {
      {"worked example: F;\\3", "F;\\3", "F", 's', 3, 0, 1.0f, 0.0f},
      {"worked example: two column words", "F;\\3 \\5", "F", 's', 3, 5, 1.0f, 0.0f},
      {"worked example: factor, column, term", "F;2.5*\\3+1", "F", 's', 3, 0, 2.5f, 1.0f},
      {"worked example: a name gives column 0", "F;Temp", "F", 's', 0, 0, 1.0f, 0.0f},
      {"worked example: no ';'", "F", "F", 's', 1, 0, 1.0f, 0.0f},
      {"worked example: style letter", "F/w;\\2", "F", 'w', 2, 0, 1.0f, 0.0f},
      {"folders and blanks before ';'", "C:\\obs\\x.dat/d  ;  \\4\t0.5*\\6+2", "C:\\obs\\x.dat", 'd', 4, 6,
       1.0f, 0.0f},
      {"second word's factor and term are not kept", "F;\\1 3*\\2+4", "F", 's', 1, 2, 1.0f, 0.0f},
      {"a third word is ignored", "F;\\1 \\2 \\3", "F", 's', 1, 2, 1.0f, 0.0f},
      {"quotes have no meaning", "F;'a b'", "F", 's', 0, 0, 1.0f, 0.0f},
      {"a factor written out at length is read whole", "F;1." + std::string(70, '0') + "*\\3", "F", 's', 3, 0,
       1.0f, 0.0f},
      {"a second word written out at length", "F;\\3 2." + std::string(70, '0') + "*\\5", "F", 's', 3, 5,
       1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const OUTVAR r = call(c.spec);
    EXPECT_EQ(r.OK, 1) << c.source;
    EXPECT_EQ(std::string(r.FILE, 256), file_field(c.file)) << c.source;
    EXPECT_EQ(r.TYPE, c.type) << c.source;
    EXPECT_EQ(r.COL, c.col) << c.source;
    EXPECT_EQ(r.COL2, c.col2) << c.source;
    EXPECT_FLOAT_EQ(r.FAC, c.fac) << c.source;
    EXPECT_FLOAT_EQ(r.PAR[0], c.add) << c.source;
    // Never written: the record format, the other floats, the reserved bytes.
    EXPECT_EQ(std::string(r.FMT, 64), std::string(64, '#')) << c.source;
    EXPECT_EQ(r.PAR[1], 9.0f);
    EXPECT_EQ(r.PAR[2], 9.0f);
    EXPECT_EQ(std::string(r.RESERVED1, 3), "###");
    EXPECT_EQ(std::string(r.RESERVED2, 32), std::string(32, '#'));
  }
}

TEST(GetScaficol, EmptyFilePartSetsOnlyFlagAndLetter) {
  struct Case {
    const char* source;
    std::string spec;
    char type;
  };
  for (const Case& c : {Case{"worked example: only '/w'", "/w;\\3", 'w'}, Case{"empty", "", 's'},
                        Case{"blank file part", "   ;\\3", 's'}}) {
    OUTVAR want = old_record();
    want.OK = 0;
    want.TYPE = c.type;
    const OUTVAR r = call(c.spec);
    EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0) << c.source;
  }
}

TEST(GetScaficol, OnlyTheFirst128CharactersCount) {
  // worked example: a source text of 130 characters. The ";" is character 128,
  // so the column part is blank: column 1.
  const std::string name(127, 'n');
  std::vector<char> buf(130);  // no NUL anywhere: only 128 bytes may be read
  std::memcpy(buf.data(), (name + ";\\5").data(), 130);
  OUTVAR r = old_record();
  GETSCAFICOL(buf.data(), &r);
  EXPECT_EQ(r.OK, 1);
  EXPECT_EQ(std::string(r.FILE, 256), file_field(name));
  EXPECT_EQ(r.COL, 1);
  EXPECT_EQ(r.COL2, 0);

  std::vector<char> exact(128, 'x');  // exactly 128 bytes, no NUL
  GETSCAFICOL(exact.data(), &r);
  EXPECT_EQ(std::string(r.FILE, 256), file_field(std::string(128, 'x')));
}

// An absent text reads as an empty one, as every text of plimsek does: the
// flag 0 and the letter "s", nothing else. Without the record nothing
// happens.
TEST(GetScaficol, AbsentTextReadsAsEmpty) {
  OUTVAR want = old_record();
  want.OK = 0;
  want.TYPE = 's';
  OUTVAR r = old_record();
  GETSCAFICOL(nullptr, &r);
  EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0);
  GETSCAFICOL("F;\\2", nullptr);
}

}  // namespace
