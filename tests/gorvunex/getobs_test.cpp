// Observation sources: GETOBS through the C boundary of libgorvunex.so,
// the value parser the soil-model reader shares, and two variables that the
// model maps to one record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "TempFolder.h"
#include "gorvunex.h"
#include "gorvunex/obssource.h"

namespace {

// Model-index function of a made-up model: AA -> 1, BB -> 2, a
// thirteen-letter name -> 3, HUGE -> 0 (unknown), others 0.
int32_t mdx(const char* name, int32_t len) {
  // Compares the padded field as it comes: eight characters for AA and BB, and the 13-letter name
  // with no padding.
  const std::string n(name, static_cast<std::size_t>(len));
  if (n == "AA      ") return 1;
  if (n == "BB      ") return 2;
  if (n == "ABCDEFGHIJKLM") return 3;
  return 0;
}

using record_fields::padded;
using record_fields::put;

// The folder defaults to /data/ and is blank-padded over the whole DIR field; a test can pass a
// longer one.
std::unique_ptr<FILLIST> list(const std::vector<std::pair<std::string, std::string>>& entries,
                              const std::string& dir = "/data/") {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  put(par->DIR, sizeof par->DIR, dir);
  par->N = static_cast<int32_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    put(par->KEY[i], 16, entries[i].first);
    put(par->LINE[i], 256, entries[i].second);
    par->GOT[i] = 0;
    par->DEF[i] = 0;
  }
  return par;
}

// Records as an earlier use left them, with a guard record behind.
struct Records {
  // There are four records while mdx gives at most 3, so r[3] is a guard that no call should
  // touch.
  std::array<OUTVAR, 4> r;
  Records() {
    // '#' bytes fill the text fields, and the numbers get values no GETOBS result here uses (OK 5,
    // COL 55, COL2 77, FAC and PAR 9). Each test can then tell written fields from untouched ones.
    std::memset(r.data(), '#', sizeof r);
    for (OUTVAR& x : r) {
      x.OK = 5;
      x.COL = 55;
      x.COL2 = 77;
      x.FAC = 9.0f;
      for (float& p : x.PAR) p = 9.0f;
    }
  }
};

// Unlike file() further down, this returns all n bytes with their padding, for comparison with
// padded().
std::string field(const char* f, std::size_t n) { return std::string(f, n); }
// The name goes as pointer and length, so it needs no NUL, and a null k selects the unnumbered
// key. Each call starts from a fresh Records.
Records getobs(const FILLIST& par, const std::string& name, const int32_t* k = nullptr) {
  Records recs;
  GETOBS(mdx, &par, name.data(), static_cast<int32_t>(name.size()), recs.r.data(), k);
  return recs;
}

// A constant sets OK -1, FILE 1obsonly, TYPE x, COL 1, COL2 2 and FAC 1. Its numbers go into
// PAR[0..2]: a missing third becomes 0, and a missing second keeps its old value, as " -12.5 "
// leaves PAR[1] at 9. PAR[3] and FMT are not written.
TEST(GetObs, ConstantObservations) {
  struct Case {
    const char* what;
    std::string value;
    std::array<float, 3> par;
  };
  const Case cases[] = {
      {"three numbers", "1990 4.5 0.3", {1990, 4.5f, 0.3f}},
      {"two numbers: the third float is 0", "1990 4.5", {1990, 4.5f, 0}},
      {"more than three: the first three", "1990 4.5 0.3 7 8", {1990, 4.5f, 0.3f}},
      {"one number: the second float as it was", " -12.5 ", {-12.5f, 9.0f, 0}},
      {"a TAB between the numbers is a blank", "1990\t4.5", {1990, 4.5f, 0}},
      {"TABs around and between three numbers", "\t1990\t \t4.5 0.3\t", {1990, 4.5f, 0.3f}},
  };
  for (const auto& c : cases) {
    const auto par = list({{"AAobs", c.value}});
    const Records recs = getobs(*par, "AA      ");
    const OUTVAR& r = recs.r[0];
    EXPECT_EQ(r.OK, -1) << c.what;
    EXPECT_EQ(field(r.FILE, 256), padded("1obsonly", 256)) << c.what;
    EXPECT_EQ(r.TYPE, 'x') << c.what;
    EXPECT_EQ(r.COL, 1) << c.what;
    EXPECT_EQ(r.COL2, 2) << c.what;
    EXPECT_EQ(r.FAC, 1.0f) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.PAR[i], c.par[static_cast<std::size_t>(i)]) << c.what << i;
    EXPECT_EQ(r.PAR[3], 9.0f) << c.what;
    EXPECT_EQ(field(r.FMT, 64), std::string(64, '#')) << c.what;
    // Records 2 to 4 must match a fresh Records byte for byte.
    EXPECT_EQ(std::memcmp(&recs.r[1], &Records().r[1], 3 * sizeof(OUTVAR)), 0) << c.what;
  }
}

// A file source writes FILE, TYPE, COL, COL2 and FAC but no PAR. With no column word COL is 1,
// with one word COL2 is 0, no kind gives x and no factor gives 1. A relative name is joined to
// DIR, while one starting with ., \, / or a drive letter is kept. A first word that is no number
// turns the whole value, blanks and TABs included, into a file name.
TEST(GetObs, FileSourceTexts) {
  struct Case {
    const char* what;
    std::string value;
    int32_t ok;
    std::string file;  // empty: not written
    char type;
    int32_t col, col2;
    float fac;
  };
  const Case cases[] = {
      {"one column word", "obs.dat;\\3", -1, "/data/obs.dat", 'x', 3, 0, 1.0f},
      {"two column words", "obs.dat;\\3 \\4", -1, "/data/obs.dat", 'x', 3, 4, 1.0f},
      {"a factor", "obs.dat;2.5*\\3", -1, "/data/obs.dat", 'x', 3, 0, 2.5f},
      {"a column name gives column 0", "obs.dat;Temp", -1, "/data/obs.dat", 'x', 0, 0, 1.0f},
      {"kind letter", "obs.dat/w;\\2", -1, "/data/obs.dat", 'w', 2, 0, 1.0f},
      {"starting with ';'", ";\\3", 0, "", 'x', 3, 0, 1.0f},
      {"without ';'", "obs.dat", -1, "/data/obs.dat", 'x', 1, 0, 1.0f},
      {"blanks after ';'", "obs.dat;    ", -1, "/data/obs.dat", 'x', 1, 0, 1.0f},
      // (an exponent letter makes no file: "1990 4.5e1" is a constant)
      {"a first word that is no number makes a file", "1990a 4.5", -1, "/data/1990a 4.5", 'x', 1, 0, 1.0f},
      {"a TAB after a word that is no number", "a\t1990", -1, "/data/a\t1990", 'x', 1, 0, 1.0f},
      {"'.' anchors", "./obs.dat;\\2", -1, "./obs.dat", 'x', 2, 0, 1.0f},
      {"'\\' anchors", "\\obs\\o.dat;\\2", -1, "\\obs\\o.dat", 'x', 2, 0, 1.0f},
      {"a drive letter anchors", "C:\\o.dat;\\2", -1, "C:\\o.dat", 'x', 2, 0, 1.0f},
      {"'/' anchors", "/abs/o.dat;\\2", -1, "/abs/o.dat", 'x', 2, 0, 1.0f},
      {"quoted ';' stays in the file part", "'a;b'.dat;\\2", -1, "/data/'a;b'.dat", 'x', 2, 0, 1.0f},
  };
  for (const auto& c : cases) {
    const auto par = list({{"BBobs", c.value}});
    const Records recs = getobs(*par, "BB      ");
    const OUTVAR& r = recs.r[1];
    EXPECT_EQ(r.OK, c.ok) << c.what;
    // An empty expected file means FILE keeps its 256 '#' bytes; ";\\3" still sets COL while
    // leaving FILE alone and OK at 0.
    EXPECT_EQ(field(r.FILE, 256), c.file.empty() ? std::string(256, '#') : padded(c.file, 256))
        << c.what;
    EXPECT_EQ(r.TYPE, c.type) << c.what;
    EXPECT_EQ(r.COL, c.col) << c.what;
    EXPECT_EQ(r.COL2, c.col2) << c.what;
    EXPECT_EQ(r.FAC, c.fac) << c.what;
    for (float p : r.PAR) EXPECT_EQ(p, 9.0f) << c.what;
    // Record 1 belongs to AA and must stay untouched by BB's lookup.
    EXPECT_EQ(std::memcmp(&recs.r[0], &Records().r[0], sizeof(OUTVAR)), 0) << c.what;
  }
}

// A K selects the key with _K appended, negative K included. Without K the plain key is used even
// though numbered keys exist.
TEST(GetObs, NumberedKeys) {
  const auto par = list({{"AAobs", "1990 1"}, {"AAobs_3", "1991 2"}, {"AAobs_-99", "1992 3"},
                         {"AAobs_12", "1993 4"}});
  const int32_t k3 = 3, km99 = -99, k12 = 12;
  EXPECT_EQ(getobs(*par, "AA      ").r[0].PAR[0], 1990.0f);
  EXPECT_EQ(getobs(*par, "AA      ", &k3).r[0].PAR[0], 1991.0f);
  EXPECT_EQ(getobs(*par, "AA      ", &km99).r[0].PAR[0], 1992.0f);
  EXPECT_EQ(getobs(*par, "AA      ", &k12).r[0].PAR[0], 1993.0f);
}

TEST(GetObs, NothingIsWritten) {
  struct Case {
    const char* what;
    std::string key, value, name;
    bool with_k;
    int32_t k;
    std::string dir;
  };
  // The folder is 202 characters, so with the 60-character file part the joined path is 262,
  // beyond the 256 of FILE.
  const std::string long_dir = "/" + std::string(200, 'd') + "/";
  // Each case must leave all four records byte-identical to a fresh set. The cases cover a missing
  // key, a blank value, a name mdx maps to 0, numbers or column words that do not read, K outside
  // -99..999, and a key longer than 16 characters.
  const Case cases[] = {
      {"absent key", "XXobs", "1990 1", "AA      ", false, 0, "/data/"},
      {"blank value", "AAobs", "   ", "AA      ", false, 0, "/data/"},
      {"unknown variable", "CCobs", "1990 1", "CC      ", false, 0, "/data/"},
      {"two signs in a row", "AAobs", "1990 --4", "AA      ", false, 0, "/data/"},
      {"a lone point", "AAobs", ".", "AA      ", false, 0, "/data/"},
      {"column word that does not read", "AAobs", "o.dat;x*\\3", "AA      ", false, 0, "/data/"},
      {"second column word that does not read", "AAobs", "o.dat;\\3 \\q", "AA      ", false, 0,
       "/data/"},
      {"K above 999", "AAobs_1000", "1990 1", "AA      ", true, 1000, "/data/"},
      {"K below -99", "AAobs_-100", "1990 1", "AA      ", true, -100, "/data/"},
      {"key of 18 characters", "ABCDEFGHIJKLMobs", "1990 1", "ABCDEFGHIJKLM", true, 3, "/data/"},
      {"full path longer than 256 characters", "AAobs", std::string(60, 'f') + ";\\2", "AA      ",
       false, 0, long_dir},
  };
  for (const auto& c : cases) {
    const auto par = list({{c.key, c.value}}, c.dir);
    const Records recs = getobs(*par, c.name, c.with_k ? &c.k : nullptr);
    EXPECT_EQ(std::memcmp(recs.r.data(), Records().r.data(), sizeof recs.r), 0) << c.what;
  }
  // A key of exactly 16 characters exists.
  const auto par = list({{"ABCDEFGHIJKLMobs", "1990 1"}});
  EXPECT_EQ(getobs(*par, "ABCDEFGHIJKLM").r[2].PAR[0], 1990.0f);
}

TEST(GetObs, ListIsNotChanged) {
  const auto par = list({{"AAobs", "o.dat;\\3"}});
  // A full copy of the list taken before the call. Afterwards every byte, GOT and DEF included,
  // must be equal.
  const auto before = std::make_unique<FILLIST>(*par);
  getobs(*par, "AA      ");
  EXPECT_EQ(std::memcmp(par.get(), before.get(), sizeof(FILLIST)), 0);
}

// The C++ GETOBS takes the list by reference, an optional K and the count of records. It returns a
// message that is empty when the record was written.
TEST(ObsSpec, IndexBeyondTheCountIsSkipped) {
  // The soil-model reader knows its count of records: an index beyond it is
  // not written.
  const auto par = list({{"BBobs", "1990 1"}});
  std::array<OUTVAR, 2> recs{};
  // BB maps to record 2, beyond a count of 1, so the call reports it and recs[1] keeps OK 0 from
  // its {} initialisation. With a count of 2 the record is written and OK becomes -1.
  EXPECT_EQ(gorvunex::GETOBS(mdx, *par, "BB      ", recs.data(), std::nullopt, 1),
            "Record  2  of key  BBobs  lies beyond the  1  observation records!");
  EXPECT_EQ(recs[1].OK, 0);
  EXPECT_EQ(gorvunex::GETOBS(mdx, *par, "BB      ", recs.data(), std::nullopt, 2), "");
  EXPECT_EQ(recs[1].OK, -1);
}

TEST(ObsSpec, KeysAndParser) {
  // TAB and NUL become blanks, trailing blanks go; K written without blanks.
  EXPECT_EQ(gorvunex::obs_key(std::string("NO3\t\0  ", 7), std::nullopt), "NO3obs");
  EXPECT_EQ(gorvunex::obs_key("NO3     ", 7), "NO3obs_7");
  EXPECT_EQ(gorvunex::obs_key("NO3", 12), "NO3obs_12");
  // ABCDEFGHIJ with obs_999 is 17 characters, more than the 16 a key holds, so no key is formed.
  EXPECT_EQ(gorvunex::obs_key("ABCDEFGHIJ", 999), std::nullopt);  // 18 characters
  // The parser alone: a relative file gets the folder; nothing for a blank.
  const auto p = gorvunex::parse_obs_value("o.dat/b;0.5*\\2 \\4", "/d/");
  ASSERT_TRUE(p.value);
  const gorvunex::ObsValue& v = *p.value;
  EXPECT_FALSE(v.constant);
  EXPECT_EQ(v.path_text(), "/d/o.dat");
  EXPECT_EQ(v.kind, 'b');
  EXPECT_EQ(v.fac, 0.5f);
  EXPECT_EQ(v.col, 2);
  EXPECT_EQ(v.col2, 4);
  // A blank value gives no value and problem none, which separates it from a value that does not
  // read.
  const auto blank = gorvunex::parse_obs_value(std::string(256, ' '), "/d/");
  EXPECT_FALSE(blank.value);
  EXPECT_EQ(blank.problem, gorvunex::ObsProblem::none);
  // What does not read says why.
  const auto bad = gorvunex::parse_obs_value("o.dat;\\3 q*\\4", "/d/");
  EXPECT_FALSE(bad.value);
  EXPECT_EQ(bad.problem, gorvunex::ObsProblem::column);
  EXPECT_EQ(bad.word, "q*\\4");
}

// Two variables that the model maps to one record: GETOBS called in the
// order of the model's variable table, as the soil-model reader does, and
// the reader itself; the later variable's key decides the record. Total and
// dissolved sulphate share record 1; nitrate has record 2.
int32_t sulphate_mdx(const char* name, int32_t len) {
  // Like mdx above, the full padded field is compared; SO4 and SO4_dis both give record 1.
  const std::string n(name, static_cast<std::size_t>(len));
  if (n == "SO4     " || n == "SO4_dis ") return 1;
  if (n == "NO3     ") return 2;
  return 0;
}

std::string file(const OUTVAR& r) {
  std::string f(r.FILE, 256);
  // Trailing blanks are trimmed; an all-blank FILE gives an empty string.
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

// The calls run in table order SO4, NO3, SO4_dis, so SO4_dis's value writes over SO4's in record
// 1, but only in the fields its kind of source sets.
TEST(GetObsSharedRecord, TheLaterVariableWins) {
  struct Case {
    const char* what;
    const char* first;   // value of SO4obs
    const char* second;  // value of SO4_disobs ("" absent)
    int32_t ok;
    std::string file;
    char type;
    int32_t col, col2;
    float fac;
    std::array<float, 3> par;
  };
  // A constant sets every checked field, a file keeps the constant's PAR, ";\\5" sets OK 0 but
  // keeps the earlier file name, and a missing SO4_disobs leaves SO4's record.
  const Case cases[] = {
      {"a constant after a file", "so4.dat/w;2.5*\\3 \\4", "1995 4.5", -1, "1obsonly", 'x', 1, 2, 1.0f,
       {1995, 4.5f, 0}},
      {"a file after a constant: the constant's numbers stay", "1990 3 0.5", "dis.dat;\\2", -1, "/data/dis.dat", 'x',
       2, 0, 1.0f, {1990, 3, 0.5f}},
      {"no file part after a file: the name stays, the source is off", "so4.dat/d;\\3", ";\\5", 0, "/data/so4.dat",
       'x', 5, 0, 1.0f, {-1, -1, -1}},
      {"an absent key leaves the earlier record", "so4.dat/b;\\3", "", -1, "/data/so4.dat", 'b', 3, 0, 1.0f,
       {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, std::string>> entries{{"SO4obs", c.first}, {"NO3obs", "no3.dat;\\7"}};
    if (*c.second != '\0') entries.push_back({"SO4_disobs", c.second});
    const auto par = list(entries);
    std::array<OUTVAR, 3> recs{};
    for (OUTVAR& r : recs) {
      // The '#' bytes and a PAR of -1 show the fields no call writes; 0x23232323 is four '#'
      // bytes.
      std::memset(&r, '#', sizeof r);
      for (float& f : r.PAR) f = -1.0f;
    }
    // The variable table: SO4, NO3, SO4_dis.
    for (const char* name : {"SO4     ", "NO3     ", "SO4_dis "})
      GETOBS(sulphate_mdx, par.get(), name, 8, recs.data(), nullptr);
    const OUTVAR& r = recs[0];
    EXPECT_EQ(r.OK, c.ok);
    EXPECT_EQ(file(r), c.file);
    EXPECT_EQ(r.TYPE, c.type);
    EXPECT_EQ(r.COL, c.col);
    EXPECT_EQ(r.COL2, c.col2);
    EXPECT_EQ(r.FAC, c.fac);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.PAR[i], c.par[i]) << i;
    // The other variable's record is its own.
    EXPECT_EQ(file(recs[1]), "/data/no3.dat");
    EXPECT_EQ(recs[1].COL, 7);
    // No variable maps to record 3.
    EXPECT_EQ(recs[2].OK, 0x23232323);
  }
}


// The reader takes SO4 from a file and SO4_dis from a constant. Swapping their places in the table
// swaps which one record 1 ends with.
TEST(GetObsSharedRecord, TheSoilModelReaderTakesTheLaterVariableOfItsTable) {
  TempFolder tmp{"getobs_shared"};
  const std::string input =
      tmp.write("soil.txt", "SO4obs so4.dat/w;2.5*\\3 \\4\nNO3obs 1990 2\nSO4_disobs 1995 4.5\n");
  struct Case {
    std::array<const char*, 3> table;  // names in table order
    bool constant;                     // record 1 holds SO4_dis's constant, else SO4's file
  };
  const Case cases[] = {{{"SO4", "NO3", "SO4_dis"}, true}, {{"SO4_dis", "NO3", "SO4"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table[0]);
    auto par = std::make_unique<FILLIST>();
    std::memset(par.get(), ' ', sizeof(FILLIST));
    put(par->PROG, 16, "QVZ");
    put(par->FILE, 256, input);
    const int32_t nvar = 3, ib = 1990, ie = 1993;
    VARDESC vars[3];
    std::memset(vars, ' ', sizeof vars);
    for (std::size_t i = 0; i < 3; ++i) std::memcpy(vars[i].NAME, c.table[i], std::strlen(c.table[i]));
    const std::size_t n = ie - ib + 1;
    std::array<char, 128> site{}, msg{};
    int32_t iyrb = 0, iyre = 0, nstep = 0, addso4ss = 0, excmod = 0, rcoomod = 0;
    float thick = 0, bulkdens = 0, cec = 0, eca0 = 0, emg0 = 0, ek0 = 0, bsat0 = 0, expal = 0, cpool0 = 0,
          cnrat0 = 0, cnratmin = 0, cnratmax = 0, cnratseq = 0, fde = 0, parentca = 0, alox0 = 0, so4admax = 0,
          so4half = 0, po4admax = 0, po4half = 0, exph = 0, fni = 0;
    std::vector<float> theta(n), pco2fac(n), lgkalox(n), nimacc(n), crcoo(n), tempc(n), percol(n), alwe(n),
        nfix(n), weath(9 * n), uptake(9 * n), dep(9 * n), lgkex(36), rcoopars(3), cmin(9), alapars(2);
    OUTVAR monfile, balfile;
    std::memset(&monfile, ' ', sizeof monfile);
    std::memset(&balfile, ' ', sizeof balfile);
    std::array<OUTVAR, 3> recs;
    std::memset(recs.data(), '#', sizeof recs);
    // The reader looks the variables up with sulphate_mdx in the order of vars.
    READINP(&nvar, vars, sulphate_mdx, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick, &bulkdens,
            theta.data(), pco2fac.data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(), &expal,
            lgkalox.data(), nimacc.data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde, &rcoomod,
            rcoopars.data(), crcoo.data(), tempc.data(), percol.data(), cmin.data(), weath.data(), uptake.data(),
            dep.data(), &monfile, recs.data(), &parentca, &alox0, &so4admax, &so4half, &po4admax, &po4half, &exph,
            alapars.data(), &fni, alwe.data(), nfix.data(), &balfile, msg.data());
    // A run without complaint leaves 127 blanks; the zeroed last byte ends the string.
    ASSERT_EQ(std::string(msg.data()), std::string(127, ' '));
    const OUTVAR& r = recs[0];
    EXPECT_EQ(r.OK, -1);
    if (c.constant) {
      EXPECT_EQ(file(r), "1obsonly");
      EXPECT_EQ(r.TYPE, 'x');
      EXPECT_EQ(r.COL, 1);
      EXPECT_EQ(r.COL2, 2);
      EXPECT_EQ(r.FAC, 1.0f);
      EXPECT_EQ(r.PAR[0], 1995.0f);
      EXPECT_EQ(r.PAR[1], 4.5f);
      EXPECT_EQ(r.PAR[2], 0.0f);
    } else {
      // The file source over the constant: the constant's numbers
      // stay where the file part writes nothing.
      EXPECT_EQ(file(r), tmp.dir() + "/so4.dat");
      EXPECT_EQ(r.TYPE, 'w');
      EXPECT_EQ(r.COL, 3);
      EXPECT_EQ(r.COL2, 4);
      EXPECT_EQ(r.FAC, 2.5f);
      EXPECT_EQ(r.PAR[0], 1995.0f);
    }
    EXPECT_EQ(file(recs[1]), "1obsonly");
    EXPECT_EQ(recs[1].PAR[0], 1990.0f);
    EXPECT_EQ(recs[2].OK, 0x23232323);
  }
}

}  // namespace
