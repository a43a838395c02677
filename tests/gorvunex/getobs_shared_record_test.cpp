// Observation records of a model that maps two of its output variables to
// the same record: GETOBS through the C boundary of libgorvunex.so, called
// for the variables in the order of the model's variable table, as the
// soil-model reader does, and through the reader itself. The later
// variable's key decides the record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "gorvunex.h"

namespace {

// Total and dissolved sulphate share record 1; nitrate has record 2.
int32_t mdx(const char* name, int32_t len) {
  // The name arrives as a field of len characters with blank padding and no NUL, so the comparison
  // includes the padding: "SO4" of length 3 gives 0.
  const std::string n(name, static_cast<std::size_t>(len));
  if (n == "SO4     " || n == "SO4_dis ") return 1;
  if (n == "NO3     ") return 2;
  return 0;
}

// Blank-fills the whole field, then copies at most len bytes; no NUL is written and longer text is
// cut.
void put(char* field, std::size_t len, const std::string& text) {
  std::memset(field, ' ', len);
  std::memcpy(field, text.data(), std::min(len, text.size()));
}

// Builds the list as FIL2LIST hands it over: every byte blank, DIR set to /data/, one entry per
// pair, and GOT and DEF at 0.
std::unique_ptr<FILLIST> list(const std::vector<std::pair<std::string, std::string>>& entries) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  put(par->DIR, sizeof par->DIR, "/data/");
  par->N = static_cast<int32_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    put(par->KEY[i], 16, entries[i].first);
    put(par->LINE[i], 256, entries[i].second);
    par->GOT[i] = 0;
    par->DEF[i] = 0;
  }
  return par;
}

std::string file(const OUTVAR& r) {
  std::string f(r.FILE, 256);
  // Trailing blanks are dropped; an all-blank field gives npos + 1 = 0 and so an empty string.
  return f.substr(0, f.find_last_not_of(' ') + 1);
}

// SO4 is always looked up first and SO4_dis last, both into record 1. The second call writes over
// the first only in the fields its own source sets.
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
  // A constant writes every checked field, including the name 1obsonly, COL 1 and COL2 2. A file
  // source writes file, kind, columns and factor but no PAR, so 1990 3 0.5 survive. ";\\5" writes
  // no file name and sets OK to 0, yet still sets TYPE and the columns.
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
    // An empty second value leaves the SO4_disobs entry out of the list instead of giving it a
    // blank value.
    if (*c.second != '\0') entries.push_back({"SO4_disobs", c.second});
    const auto par = list(entries);
    std::array<OUTVAR, 3> recs{};
    for (OUTVAR& r : recs) {
      // The '#' bytes and a PAR of -1 show every field that no call writes; four '#' bytes read as
      // the int 0x23232323.
      std::memset(&r, '#', sizeof r);
      for (float& f : r.PAR) f = -1.0f;
    }
    // The variable table: SO4, NO3, SO4_dis.
    for (const char* name : {"SO4     ", "NO3     ", "SO4_dis "}) GETOBS(mdx, par.get(), name, 8, recs.data(), nullptr);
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
    EXPECT_EQ(recs[2].OK, 0x23232323);
  }
}


TEST(GetObsSharedRecord, TheSoilModelReaderTakesTheLaterVariableOfItsTable) {
  TempFolder tmp{"getobs_shared"};
  // The input gives SO4 a file source and SO4_dis and NO3 constants, so the table order alone
  // decides what record 1 ends with.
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
    // PROG and FILE are blank-padded with no NUL.
    put(par->PROG, 16, "QVZ");
    put(par->FILE, 256, input);
    const int32_t nvar = 3, ib = 1990, ie = 1993;
    VARDESC vars[3];
    std::memset(vars, ' ', sizeof vars);
    // Each name is copied over the blanks without its NUL.
    for (std::size_t i = 0; i < 3; ++i) std::memcpy(vars[i].NAME, c.table[i], std::strlen(c.table[i]));
    // n = 1993 - 1990 + 1 = 4 sizes the per-year arrays.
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
    READINP(&nvar, vars, mdx, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick, &bulkdens,
            theta.data(), pco2fac.data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(), &expal,
            lgkalox.data(), nimacc.data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde, &rcoomod,
            rcoopars.data(), crcoo.data(), tempc.data(), percol.data(), cmin.data(), weath.data(), uptake.data(),
            dep.data(), &monfile, recs.data(), &parentca, &alox0, &so4admax, &so4half, &po4admax, &po4half, &exph,
            alapars.data(), &fni, alwe.data(), nfix.data(), &balfile, msg.data());
    // After a run without complaint msg holds 127 blanks. Its last byte stays 0 from the {}
    // initialisation and ends the string.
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
    // NO3obs is the constant 1990 2 here, so record 2 holds 1obsonly.
    EXPECT_EQ(file(recs[1]), "1obsonly");
    EXPECT_EQ(recs[1].PAR[0], 1990.0f);
    EXPECT_EQ(recs[2].OK, 0x23232323);
  }
}

}  // namespace
