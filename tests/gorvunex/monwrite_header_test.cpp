// Header lines of the monitoring file for a site text that fills its whole
// buffer and a variable name of all eight letters: MONWRITE through the C
// boundary of libgorvunex.so.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "gorvunex.h"

namespace {

TEST(MonwriteHeader, FullSiteTextAndEightLetterName) {
  TempFolder tmp{"monwrite_header"};
  OUTVAR rec;
  std::memset(&rec, ' ', sizeof rec);
  rec.OK = -1;
  const std::string path = tmp.path("run.mon");
  std::memcpy(rec.FILE, path.data(), path.size());
  rec.TYPE = 'x';
  VARDESC vars[1];
  std::memset(vars, ' ', sizeof vars);
  std::memcpy(vars[0].NAME, "SO4_TOTL", 8);
  std::memcpy(vars[0].DESC, "Total sulphate", 14);
  const int32_t n = 1, ib = 1, ie = 2, first = 1990, last = 1991, nt = 2;
  const std::vector<int32_t> ivar{1};
  const std::vector<float> time{1990, 1991}, data{0.5f, 12.25f};

  struct Case {
    const char* what;
    std::string site;  // all 128 bytes, no NUL
    std::string line;  // the site line written
  };
  std::string letters;
  for (int i = 0; i < 128; ++i) letters += static_cast<char>('a' + i % 26);
  const Case cases[] = {
      {"128 letters", letters, "!" + letters},
      {"letters and trailing blanks", letters.substr(0, 100) + std::string(28, ' '), "!" + letters.substr(0, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bytes behind the buffer must not be read.
    std::array<char, 128 + 8> site{};
    site.fill('#');
    std::memcpy(site.data(), c.site.data(), 128);
    MONWRITE(&rec, site.data(), vars, &n, ivar.data(), &ib, &ie, &first, &last, &nt, time.data(), data.data());
    EXPECT_EQ(read_bytes(path), c.line + "\n"
                                    "!SO4_TOTL: Total sulphate\n"
                                    "!count        ,time    ,SO4_TOTL\n"
                                    "     0" "   1990.0    " "  0.50000    " "\n"
                                    "     1" "   1991.0    " "   12.250    " "\n");
  }
}

}  // namespace
