// The soil-model input reader and its water-body extension through the C
// boundary of libgorvunex.so, on tiny project files written into a temporary
// folder; the key table through the C++ API. Every call runs with guard
// zones before IB and after IE of every series and table and behind every
// fixed array, checked untouched after each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gorvunex.h"
#include "gorvunex/readinp.h"
#include "gorvunex/soilkeys.h"
#include "flib/fixtext.h"
#include "GuardZone.h"
#include "RecordFields.h"
#include "TempFolder.h"

namespace {

// Value the caller leaves in each output before the call. An output still holding it afterwards
// was not written by READINP, which is how the tests show that a key was skipped or that the
// reading stopped.
constexpr float kCaller = 777.0f;  // what the caller left in its storage
// Fill of the guard zones around each array. Any change there means a write outside the array's
// bounds.
constexpr float kGuard = -555.0f;  // guard zones
constexpr std::size_t kG = 3;      // guard elements on each side

// Floats with a guard zone on both sides; data() is the caller's first
// element, preset to kCaller.
struct Guarded : guard_zone::Guarded<float> {
  // n elements preset to kCaller, with kG guard elements of kGuard before and after, so a write
  // one step before IB or after IE shows up.
  explicit Guarded(std::size_t n) : guard_zone::Guarded<float>(n, kCaller, kGuard, kG, kG) {}
};

// Model-index function: SO4 -> 1, Ca -> 2, Big -> 3 (beyond the table).
int32_t mdx(const char* name, int32_t len) {
  const std::string n(name, static_cast<std::size_t>(len));
  if (n == "SO4     ") return 1;
  if (n == "Ca      ") return 2;
  if (n == "Big     ") return 3;
  return 0;
}

std::string text(const char* p, std::size_t n) { return std::string(p, n); }
// On an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// the empty string: an empty message means success.
std::string rtrim(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
using record_fields::padded;

// Everything READINP writes, as the caller holds it.
struct Soil {
  // The caller's index range. Each series holds n = ie - ib + 1 elements, e.g. 1990..1993 gives 4,
  // with element t standing for index ib + t.
  int32_t ib, ie;
  std::size_t n;
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  // READINP fills 128 characters, the last a NUL. The element at 128 is the start of the guard and
  // must stay '#'.
  std::array<char, 128 + kG> site{};
  // -7 marks an integer output that READINP left alone.
  int32_t iyrb = -7, iyre = -7, nstep = -7, addso4ss = -7, excmod = -7, rcoomod = -7;
  float thick = kCaller, bulkdens = kCaller, cec = kCaller, eca0 = kCaller, emg0 = kCaller, ek0 = kCaller,
        bsat0 = kCaller, expal = kCaller, cpool0 = kCaller, cnrat0 = kCaller, cnratmin = kCaller,
        cnratmax = kCaller, cnratseq = kCaller, fde = kCaller, parentca = kCaller, alox0 = kCaller,
        so4admax = kCaller, so4half = kCaller, po4admax = kCaller, po4half = kCaller, exph = kCaller,
        fni = kCaller;
  // One value per index of the range.
  Guarded theta, pco2fac, lgkalox, nimacc, crcoo, tempc, percol, alwe, nfix;
  // Nine ions per index, laid out index by index (see at()).
  Guarded weath, uptake, dep;
  // Sizes fixed by the interface, independent of the range.
  Guarded lgkex{36}, rcoopars{3}, cmin{9}, alapars{2};
  OUTVAR monfile{}, balfile{};
  // nvar is 2, so READINP may fill only the first two records. The third is filled with '#' and
  // checked after every call.
  std::array<OUTVAR, 3> obsrec{};  // two variables and a guard record
  std::array<char, 128 + kG> msg{};
  // A plain function pointer, so a test can swap in another mapping before run(), as the
  // observation test does with a record number beyond the two records.
  MDXFN index = mdx;  // the model's index function

  Soil(int32_t b, int32_t e)
      : ib(b), ie(e), n(static_cast<std::size_t>(e - b + 1)), theta(n), pco2fac(n), lgkalox(n), nimacc(n),
        crcoo(n), tempc(n), percol(n), alwe(n), nfix(n), weath(9 * n), uptake(9 * n), dep(9 * n) {
    // Filling the list with '#' makes an untouched N read as 0x23232323 and an untouched key as
    // sixteen '#'. The early-failure tests rely on this.
    std::memset(par.get(), '#', sizeof(FILLIST));
    site.fill('#');
    msg.fill('#');
    // Blank records are the caller's "no name given": an OK field still reading 0x20202020 means
    // the record was not written. A name the caller puts into FILE takes precedence over the
    // file's key.
    std::memset(&monfile, ' ', sizeof monfile);
    std::memset(&balfile, ' ', sizeof balfile);
    std::memset(obsrec.data(), '#', sizeof obsrec);
  }

  // Runs READINP for `model` on the file `file`; returns the message without
  // trailing blanks. Checks the NUL ends and every guard zone.
  std::string run(const std::string& model, const std::string& file) {
    // PROG and FILE are blank-padded fixed fields of 16 and 256 characters. The model name is cut
    // to 16, and the path must fit in 256.
    std::memset(par->PROG, ' ', 16);
    std::memcpy(par->PROG, model.data(), std::min<std::size_t>(16, model.size()));
    std::memset(par->FILE, ' ', 256);
    std::memcpy(par->FILE, file.data(), file.size());
    // Two variable descriptors with blank-padded names. mdx maps them to records 1 and 2.
    const int32_t nvar = 2;
    VARDESC vars[2];
    std::memset(vars, ' ', sizeof vars);
    std::memcpy(vars[0].NAME, "SO4", 3);
    std::memcpy(vars[1].NAME, "Ca", 2);
    READINP(&nvar, vars, index, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick,
            &bulkdens, theta.data(), pco2fac.data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(), &expal,
            lgkalox.data(), nimacc.data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde, &rcoomod,
            rcoopars.data(), crcoo.data(), tempc.data(), percol.data(), cmin.data(), weath.data(), uptake.data(), dep.data(), &monfile,
            obsrec.data(), &parentca, &alox0, &so4admax, &so4half, &po4admax, &po4half, &exph, alapars.data(),
            &fni, alwe.data(), nfix.data(), &balfile, msg.data());
    // The zones are checked after every call, including failing ones, so a write outside bounds is
    // caught even when a message is returned.
    for (const Guarded* g : {&theta, &pco2fac, &lgkalox, &nimacc, &crcoo, &tempc, &percol, &alwe, &nfix,
                             &weath, &uptake, &dep, &lgkex, &rcoopars, &cmin, &alapars}) {
      EXPECT_TRUE(g->guard_intact());
    }
    // The message buffer is 127 characters plus a NUL. Element 128 belongs to the guard.
    EXPECT_EQ(msg[127], '\0');
    EXPECT_EQ(msg[128], '#');
    EXPECT_EQ(site[128], '#');
    EXPECT_EQ(text(obsrec[2].FILE, 8), std::string(8, '#'));
    // Only the 127 text characters are taken, trimmed of their blank padding.
    return rtrim(std::string(msg.data(), 127));
  }

  // Every output as bytes (the list is not an output).
  std::vector<char> outputs() const {
    // The outputs are concatenated in a fixed order, so two Soil objects compare equal only when
    // every output matches byte for byte, padding and untouched kCaller values included.
    std::vector<char> b;
    auto add = [&b](const void* p, std::size_t len) {
      const char* c = static_cast<const char*>(p);
      b.insert(b.end(), c, c + len);
    };
    add(site.data(), site.size());
    // Each integer and real output is four bytes.
    for (const int32_t* i : {&iyrb, &iyre, &nstep, &addso4ss, &excmod, &rcoomod}) add(i, 4);
    for (const float* f : {&thick, &bulkdens, &cec, &eca0, &emg0, &ek0, &bsat0, &expal, &cpool0, &cnrat0,
                           &cnratmin, &cnratmax, &cnratseq, &fde, &parentca, &alox0, &so4admax, &so4half,
                           &po4admax, &po4half, &exph, &fni})
      add(f, 4);
    for (const Guarded* g : {&theta, &pco2fac, &lgkalox, &nimacc, &crcoo, &tempc, &percol, &alwe, &nfix,
                             &weath, &uptake, &dep, &lgkex, &rcoopars, &cmin, &alapars})
      add(g->v.data(), g->v.size() * 4);
    add(&monfile, sizeof monfile);
    add(&balfile, sizeof balfile);
    add(obsrec.data(), sizeof obsrec);
    add(msg.data(), msg.size());
    return b;
  }

  // Element (ion 1..9, index t) of a table.
  static float at(const Guarded& g, int32_t ion, std::size_t t) { return g[t * 9 + static_cast<std::size_t>(ion - 1)]; }
  // Keys and lines are 1-based into the list, 16 and 256 characters wide, with their padding
  // trimmed.
  std::string key(int32_t i) const { return rtrim(text(par->KEY[i - 1], 16)); }
  std::string line(int32_t i) const { return rtrim(text(par->LINE[i - 1], 256)); }
  // Returns the first 1-based position of the key, or 0 when the list lacks it. Comparing it with
  // i therefore shows that every key appears once.
  int32_t index_of(const std::string& k) const {
    for (int32_t i = 1; i <= par->N; ++i)
      if (key(i) == k) return i;
    return 0;
  }
};

class ReadInp : public ::testing::Test {
 protected:
  std::string file(const std::string& contents, const std::string& name = "in.txt") {
    // Writes the contents into the test's temporary folder and returns the full path, which
    // READINP takes as its input file.
    return folder_.write(name, contents);
  }
  TempFolder folder_{"readinp"};
};

// --- the key table ---------------------------------------------------------

TEST(SoilKeys, Families) {
  using gorvunex::Family;
  // These cases expect matching on the leading letters with case significant: extra letters after
  // QVZ or GORVA keep the family, GORVA2 wins over GORVA, and shorter or lower-case names match no
  // family.
  const std::pair<const char*, Family> cases[] = {
      {"QVZ", Family::qvz},        {"QVZDIRA", Family::qvz},   {"GORVA", Family::gorva},
      {"GORVA3", Family::gorva},   {"GORVAX", Family::gorva},  {"GORVA2", Family::gorva2},
      {"GORVA2b", Family::gorva2}, {"qvz", Family::none},      {"gorva", Family::none},
      {"QV", Family::none},        {"GORV", Family::none},     {"Brisko", Family::none},
  };
  for (const auto& [name, fam] : cases) EXPECT_EQ(gorvunex::family_of(name), fam) << name;
}

// The entries an empty file appends, in order, with their flags: from the
// key table under the empty file's conditions (no exchange fractions, so
// bsat_0; SO4admax 0, so no SO4half; cRCOO 0, so no RCOOmod; no F_growth, so
// the uptake rows; Excmod 1, so expH; no Al_we, so ratwAlBC), and by hand.
struct Appended {
  std::string key;
  int32_t def, got;
};

// Derives the expected appended entries from kSoilKeys: rows the family reads that have an append
// mode, minus the rows the empty file's conditions never reach. DEF is -1 when the reader appends
// a row and 1 otherwise, and GOT is taken from the row.
std::vector<Appended> appended_from_table(gorvunex::Family fam) {
  const std::vector<std::string> not_fetched = {"ECa_0", "EMg_0", "EK_0", "RCOOmod", "ctNst",
                                                "ctCast", "ctMgst", "ctKst", "ctPst"};
  std::vector<Appended> out;
  for (const gorvunex::KeyRow& r : gorvunex::kSoilKeys) {
    if (!gorvunex::reads(r, fam) || r.append == gorvunex::Append::none) continue;
    if (std::find(not_fetched.begin(), not_fetched.end(), std::string(r.key)) != not_fetched.end()) continue;
    if (fam == gorvunex::Family::gorva2 && r.arg == 39) continue;  // no uptake for GORVA2
    out.push_back({std::string(r.key), r.append == gorvunex::Append::reader ? -1 : 1, r.got_appended});
  }
  return out;
}

std::vector<std::string> keys_of(const std::vector<Appended>& a) {
  std::vector<std::string> k;
  for (const Appended& x : a) k.push_back(x.key);
  return k;
}

// Written by hand in table order. Comparing it with the table-derived list lets the key table and
// this list check each other before READINP runs.
const std::vector<std::string> kCommonByHand = {
    "Theta",   "pCO2fac", "Excmod",  "bsat_0",  "expAl",   "SO4admax", "Nim_acc",  "Cpool_0", "CNrat_0",
    "CNratmin", "CNratmax", "CNratseq", "f_de",  "cRCOO",   "cN_min",   "cCa_min",  "cMg_min", "cK_min",
    "cP_min",  "TempC",   "Ca_we",   "Mg_we",   "K_we",    "Na_we",    "P_we",     "N_gupt",  "Ca_upt",
    "Mg_upt",  "K_upt",   "P_upt",   "N_fix",   "SO2_dep", "NOx_dep",  "NH3_dep",  "Ca_dep",  "Mg_dep",
    "K_dep",   "Na_dep",  "Cl_dep",  "P_dep",   "AddSO4ss", "monfile"};

TEST_F(ReadInp, EmptyQvzFileAppendsTheDefaultedKeysInTableOrder) {
  std::vector<std::string> by_hand = {"parentCa"};
  by_hand.insert(by_hand.end(), kCommonByHand.begin(), kCommonByHand.end());
  const auto expected = appended_from_table(gorvunex::Family::qvz);
  ASSERT_EQ(keys_of(expected), by_hand);

  Soil s(1990, 1995);
  // A line starting with '!' is a comment, so this file has no entries and every list entry comes
  // from appending.
  ASSERT_EQ(s.run("QVZ", file("! nothing\n")), "");
  // Because the file holds no entries, the list length equals the number of appended rows.
  ASSERT_EQ(s.par->N, static_cast<int32_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto k = static_cast<int32_t>(i + 1);
    EXPECT_EQ(s.key(k), expected[i].key);
    EXPECT_EQ(s.par->DEF[i], expected[i].def) << expected[i].key;
    EXPECT_EQ(s.par->GOT[i], expected[i].got) << expected[i].key;
  }
  EXPECT_EQ(s.par->GOT[s.par->N - 1], 0);  // monfile: read flag 0
}

TEST_F(ReadInp, EmptyGorvaFileAppendsTheDefaultedKeysInTableOrder) {
  std::vector<std::string> by_hand = kCommonByHand;
  for (const char* k : {"Carbonat", "Alox_0", "PO4admax", "expH", "f_ni", "ratwAlBC"}) by_hand.push_back(k);
  const auto expected = appended_from_table(gorvunex::Family::gorva);
  ASSERT_EQ(keys_of(expected), by_hand);
  ASSERT_EQ(expected.size(), 48u);  // the longest case

  Soil s(1990, 1995);
  ASSERT_EQ(s.run("GORVA", file("")), "");
  ASSERT_EQ(s.par->N, 48);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.key(static_cast<int32_t>(i + 1)), expected[i].key);
    EXPECT_EQ(s.par->DEF[i], expected[i].def) << expected[i].key;
    EXPECT_EQ(s.par->GOT[i], expected[i].got) << expected[i].key;
  }
}

// --- outputs of an empty file ---------------------------------------------

TEST_F(ReadInp, EmptyQvzFileGivesTheDefaults) {
  Soil s(1990, 1993);
  ASSERT_EQ(s.run("QVZ", file("")), "");
  // With no SiteInfo the text is 127 blanks and a NUL.
  EXPECT_EQ(std::string(s.site.data(), 128), std::string(127, ' ') + '\0');
  // Without a period key the range runs from IB to IE with one step per year.
  EXPECT_EQ(s.iyrb, 1990);
  EXPECT_EQ(s.iyre, 1993);
  EXPECT_EQ(s.nstep, 1);
  // -1 is the value the tests expect for an absent fraction or parentCa.
  EXPECT_EQ(s.parentca, -1.0f);
  EXPECT_EQ(s.excmod, 1);
  EXPECT_EQ(s.bsat0, -1.0f);
  EXPECT_EQ(s.eca0, -1.0f);
  EXPECT_EQ(s.emg0, -1.0f);
  EXPECT_EQ(s.ek0, -1.0f);
  EXPECT_EQ(s.expal, 3.0f);
  EXPECT_EQ(s.cnratmin, 10.0f);
  EXPECT_EQ(s.cnratmax, 40.0f);
  EXPECT_EQ(s.rcoomod, -1);
  EXPECT_EQ(s.addso4ss, 0);
  const float cmin[9] = {0, 0, 0, 0.0001f, 0.0001f, 0.0001f, 0, 0, 0};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(s.cmin[i], cmin[i]) << i;
  // The 36 exchange constants default to -999 when none is given.
  for (std::size_t i = 0; i < 36; ++i) EXPECT_EQ(s.lgkex[i], -999.0f) << i;
  for (std::size_t t = 0; t < s.n; ++t) {
    EXPECT_EQ(s.theta[t], 0.3f);
    EXPECT_EQ(s.pco2fac[t], 20.0f);
    EXPECT_EQ(s.tempc[t], 8.0f);
    EXPECT_EQ(s.nimacc[t], 0.0f);
    EXPECT_EQ(s.nfix[t], 0.0f);
    // QVZ writes no default into these three series, so they keep the caller's value.
    EXPECT_EQ(s.percol[t], kCaller);
    EXPECT_EQ(s.lgkalox[t], kCaller);
    EXPECT_EQ(s.alwe[t], kCaller);  // QVZ: no Al weathering
    for (int32_t ion = 1; ion <= 9; ++ion) {
      EXPECT_EQ(Soil::at(s.dep, ion, t), 0.0f);
      // Ions 1, 2, 3 and 8 of the weathering table are left alone, and ions 1, 7 and 8 of the
      // uptake table. Only the deposition table is set for all nine.
      const bool we = ion >= 4 && ion != 8;  // Ca Mg K Na PO4
      EXPECT_EQ(Soil::at(s.weath, ion, t), we ? 0.0f : kCaller) << ion;
      const bool up = ion != 1 && ion != 7 && ion != 8;  // N NH4 Ca Mg K P
      EXPECT_EQ(Soil::at(s.uptake, ion, t), up ? 0.0f : kCaller) << ion;
    }
  }
  for (const float f : {s.thick, s.bulkdens, s.cec, s.so4half, s.alox0, s.exph, s.fni})
    EXPECT_EQ(f, kCaller);
  // The default monitoring file is named after the model and placed in the input file's folder.
  EXPECT_EQ(rtrim(text(s.monfile.FILE, 256)), folder_.dir() + "/QVZ.mon");
  EXPECT_EQ(s.monfile.OK, -1);
  EXPECT_EQ(text(s.monfile.FMT, 64), std::string(64, ' '));
  EXPECT_EQ(s.balfile.OK, 0x20202020);  // not written
}

// A file that gives a defaulted key its default reads as the empty file:
// every row of the table with a default, written as "key default".
TEST_F(ReadInp, KeyWithItsDefaultReadsAsTheEmptyFile) {
  // For each family, every defaulted row is written alone into a file as "key default", and the
  // outputs must equal the empty file's byte for byte.
  for (const char* model : {"QVZ", "GORVA", "GORVA2"}) {
    const auto fam = gorvunex::family_of(model);
    Soil empty(1990, 1993);
    ASSERT_EQ(empty.run(model, file("")), "");
    for (const gorvunex::KeyRow& r : gorvunex::kSoilKeys) {
      if (!gorvunex::reads(r, fam)) continue;
      // GORVA and GORVA2 ask for both Ca and Mg fractions: one alone at -1
      // breaks the exchange-fraction rule.
      if (fam != gorvunex::Family::qvz && (r.key == "ECa_0" || r.key == "EMg_0")) continue;
      std::string value;
      if (r.append == gorvunex::Append::accessor) {
        // A real default goes through std::to_string, e.g. 0.3 becomes "0.300000". An integer row
        // is written as a whole number.
        value = std::to_string(r.dflt);
        if (r.kind == gorvunex::KeyKind::integer) value = std::to_string(static_cast<int>(r.dflt));
      } else if (r.key == "period") {
        // The period default is the test's IB and IE, 1990 1993.
        value = "1990 1993";
      } else if (r.key == "monfile") {
        value = std::string(model) + ".mon";
      } else if (r.key == "ratwAlBC") {
        value = "2 2 0 0";
      } else if (r.key == "RCOOpars" || r.key == "AlApars") {
        value = "0 0 0";  // not read: cRCOO is 0
      } else {
        // Rows without a known default text are not tried.
        continue;
      }
      Soil s(1990, 1993);
      // Each row gets its own Soil, so outputs from one row cannot carry over into the next.
      ASSERT_EQ(s.run(model, file(std::string(r.key) + " " + value + "\n")), "") << model << " " << r.key;
      EXPECT_TRUE(s.outputs() == empty.outputs()) << model << " " << r.key << " " << value;
    }
  }
}

// --- the edge cases as a table of tiny files ------------------------------

struct Case {
  const char* what;
  const char* model;
  std::string contents;
  std::string msg;
  // Called with the Soil after run(), to check the outputs the message alone does not show.
  void (*check)(const Soil&);
};

TEST_F(ReadInp, EdgeCases) {
  // Every case runs with IB 1990 and IE 1993, so series element t stands for year 1990 + t.
  const Case cases[] = {
      {"QVZ name with more letters", "QVZDIRA", "parentCa 0.5\n", "",
       [](const Soil& s) { EXPECT_EQ(s.parentca, 0.5f); }},
      {"GORVA2 name with more characters", "GORVA2x", "Carbonat 4\nF_growth 2\n", "",
       [](const Soil& s) {
         EXPECT_EQ(s.parentca, 4.0f);
         EXPECT_EQ(Soil::at(s.uptake, 3, 0), kCaller);  // GORVA2: uptake untouched
         EXPECT_EQ(Soil::at(s.uptake, 2, 0), kCaller);
       }},
      {"lower-case name", "qvz", "", "xREADINP: Unknown model!",
       [](const Soil& s) {
         // An unknown model stops before the list is touched: N still holds the '#' bytes, and
         // neither the site text nor any series is written.
         EXPECT_EQ(s.par->N, static_cast<int32_t>(0x23232323));
         EXPECT_EQ(s.site[0], '#');
         EXPECT_EQ(s.theta[0], kCaller);
       }},
      {"QVZ period of three numbers reads two", "QVZ", "period 1990 1992 12\n", "",
       [](const Soil& s) {
         // QVZ takes two numbers from the period and ignores the third, so there is one step per
         // year. Theta is written for 1990..1992 (t 0..2) and left alone for 1993.
         EXPECT_EQ(s.iyrb, 1990);
         EXPECT_EQ(s.iyre, 1992);
         EXPECT_EQ(s.nstep, 1);
         EXPECT_EQ(s.par->GOT[0], -1);
         EXPECT_EQ(s.theta[2], 0.3f);   // 1992
         EXPECT_EQ(s.theta[3], kCaller);  // 1993: outside the period
       }},
      {"GORVA period of three numbers", "GORVA", "period 1990 1990 3\n", "",
       [](const Soil& s) {
         // With 3 steps in 1990 the indices run 1990, 1991 and 1992 (t 0..2), so t 3 stays as the
         // caller left it.
         EXPECT_EQ(s.nstep, 3);
         EXPECT_EQ(s.theta[2], 0.3f);
         EXPECT_EQ(s.theta[3], kCaller);
       }},
      {"GORVA period of two items", "GORVA", "period 1991,1992\n", "",
       [](const Soil& s) {
         // A comma separates the years as well as a blank does. 1991..1992 are t 1..2.
         EXPECT_EQ(s.nstep, 1);
         EXPECT_EQ(s.theta[0], kCaller);
         EXPECT_EQ(s.theta[1], 0.3f);
       }},
      {"first year below IB", "QVZ", "period 1989 1992\nthick 5\n", "xREADINP: first year (time step) < IB!",
       [](const Soil& s) {
         // The first year is stored before the range check fails, and the reading stops there:
         // thick, which follows in the file, stays unread.
         EXPECT_EQ(s.iyrb, 1989);
         EXPECT_EQ(s.thick, kCaller);
         EXPECT_EQ(s.theta[0], kCaller);
       }},
      {"12 steps beyond IE", "GORVA", "period 1990 1990 12\n", "xREADINP: last year (time step) > IE!",
       [](const Soil& s) { EXPECT_EQ(s.nstep, 12); }},
      {"parentCa above 1", "QVZ", "parentCa 1.7\n", "", [](const Soil& s) { EXPECT_EQ(s.parentca, 1.0f); }},
      {"parentCa negative", "QVZ", "parentCa -0.5\n", "", [](const Soil& s) { EXPECT_EQ(s.parentca, -0.5f); }},
      {"QVZ with ECa_0 only", "QVZ", "ECa_0 0.2\nthick 1\nlgKHBC 3\n",
       "xREADINP: None or all exchangeable fractions (ECa_0, EMg_0, EK_0) have to be defined!",
       [](const Soil& s) {
         // The fraction rule is checked after thick is read and before the exchange constants,
         // which is why thick is 1 while lgKHBC never reaches the table.
         EXPECT_EQ(s.eca0, 0.2f);
         EXPECT_EQ(s.emg0, -1.0f);
         EXPECT_EQ(s.thick, 1.0f);
         EXPECT_EQ(s.lgkex[12], kCaller);  // not reached
       }},
      {"QVZ with all three fractions", "QVZ", "ECa_0 0.2\nEMg_0 0.1\nEK_0 0.05\nbsat_0 0.9\n", "",
       [](const Soil& s) {
         EXPECT_EQ(s.ek0, 0.05f);
         // Once all three fractions are given, bsat_0 is not read and keeps its -1.
         EXPECT_EQ(s.bsat0, -1.0f);  // not read
       }},
      {"GORVA with Ca and Mg fractions", "GORVA", "ECa_0 0.3\nEMg_0 0.1\nEK_0 0.2\n", "",
       [](const Soil& s) {
         // For GORVA only the Ca and Mg fractions are read. EK_0 keeps -1.
         EXPECT_EQ(s.eca0, 0.3f);
         EXPECT_EQ(s.emg0, 0.1f);
         EXPECT_EQ(s.ek0, -1.0f);
       }},
      {"exchange constants, lgKHCa after lgKHBC", "GORVA", "lgKHBC 3\nlgKAlBC 4\nlgKHCa 5\nlgKHK 6\n", "",
       [](const Soil& s) {
         // The table is 6 x 6 with (i, j) at (j - 1) * 6 + i - 1, so (1,3) is 12, (2,3) is 13 and
         // (1,5) is 24. lgKHCa, given after lgKHBC, sets element 12 to 5. (1,2), at element 6,
         // keeps -999.
         EXPECT_EQ(s.lgkex[12], 5.0f);  // (1,3)
         EXPECT_EQ(s.lgkex[13], 4.0f);  // (2,3)
         EXPECT_EQ(s.lgkex[24], 6.0f);  // (1,5)
         EXPECT_EQ(s.lgkex[6], -999.0f);
       }},
      {"SO4half only with SO4admax", "QVZ", "SO4half 9\n", "", [](const Soil& s) { EXPECT_EQ(s.so4half, kCaller); }},
      {"cRCOO 0: RCOOmod not read", "QVZ", "cRCOO 0\nRCOOmod 2\nRCOOpars 1 2 3\n", "",
       [](const Soil& s) {
         // With cRCOO 0 the model number is not read and keeps -1, while the parameters are set to
         // 0.
         EXPECT_EQ(s.rcoomod, -1);
         EXPECT_EQ(s.rcoopars[0], 0.0f);
       }},
      {"RCOOmod 0 reads three", "QVZ", "cRCOO 0.1\nRCOOmod 0\nRCOOpars 1 2 3\n", "",
       [](const Soil& s) {
         EXPECT_EQ(s.rcoomod, 0);
         EXPECT_EQ(s.rcoopars[2], 3.0f);
         // RCOOmod 0 takes three parameters.
         EXPECT_EQ(s.par->GOT[s.index_of("RCOOpars") - 1], -1);
       }},
      {"RCOOmod 2 reads two", "QVZ", "cRCOO 0.1\nRCOOmod 2\nRCOOpars 1 2 3\n", "",
       [](const Soil& s) {
         // RCOOmod 2 takes two parameters. The third stays 0 even though the file gives 3.
         EXPECT_EQ(s.rcoopars[1], 2.0f);
         EXPECT_EQ(s.rcoopars[2], 0.0f);
       }},
      {"RCOOmod above 3 reads three", "GORVA", "cRCOO 0.1\nRCOOmod 7\nRCOOpars 1 2 3\nAlApars 4 5\n", "",
       [](const Soil& s) {
         // Any RCOOmod above 3 takes three parameters, as 0 does. GORVA also reads the two
         // AlApars.
         EXPECT_EQ(s.rcoomod, 7);
         EXPECT_EQ(s.rcoopars[2], 3.0f);
         EXPECT_EQ(s.alapars[1], 5.0f);
       }},
      {"RCOOpars with too few numbers", "QVZ", "cRCOO 0.1\nRCOOmod 0\nRCOOpars 1 2\n",
       "xREADINP: No number in the value of key  RCOOpars  !",
       [](const Soil& s) {
         // Two numbers where three are needed give the message. The model number is already stored
         // by then.
         EXPECT_EQ(s.rcoomod, 0);
         EXPECT_EQ(s.rcoopars[0], 0.0f);
       }},
      {"a real key holding text", "QVZ", "thick 1\nCEC abc\n", "xREADINP: No number in the value of key  CEC  !",
       [](const Soil& s) {
         // A real key holding text stops the reading at that key. Keys before it are already
         // stored.
         EXPECT_EQ(s.thick, 1.0f);
         EXPECT_EQ(s.cec, kCaller);
       }},
      {"a blank real value", "QVZ", "bulkdens\n", "xREADINP: No number in the value of key  bulkdens  !",
       [](const Soil&) {}},
      {"a period that does not read", "GORVA", "period 1990 x\n", "xREADINP: No number in the value of key  period  !",
       [](const Soil& s) { EXPECT_EQ(s.iyrb, -7); }},
      {"last year before first", "QVZ", "period 1992 1991\n", "xREADINP: last year < first year!",
       [](const Soil& s) { EXPECT_EQ(s.theta[0], kCaller); }},
      {"no steps per year", "GORVA", "period 1990 1991 0\n", "xREADINP: steps per year < 1!",
       [](const Soil& s) { EXPECT_EQ(s.theta[0], kCaller); }},
      {"a huge period does not overflow", "GORVA", "period 1990 2147483647 2147483647\n",
       "xREADINP: last year (time step) > IE!", [](const Soil&) {}},
      {"GORVA Al weathering from Ca and Mg", "GORVA", "Ca_we 1\nMg_we 0.5\nK_we 7\n", "",
       [](const Soil& s) {
         // With no ratwAlBC, the ratios 2 for Ca and 2 for Mg apply: 2 * 1 + 2 * 0.5 = 3 at every
         // index. K_we does not count.
         for (std::size_t t = 0; t < s.n; ++t) EXPECT_EQ(s.alwe[t], 2.0f * 1.0f + 2.0f * 0.5f);
       }},
      {"ratwAlBC with two numbers", "GORVA", "Ca_we 1\nMg_we 0.5\nK_we 7\nratwAlBC 1 3\n", "",
       [](const Soil& s) {
         // Ratios 1 and 3 give 1 * 1 + 3 * 0.5 = 2.5.
         EXPECT_EQ(s.alwe[0], 1.0f * 1.0f + 3.0f * 0.5f);
         EXPECT_EQ(s.par->GOT[s.index_of("ratwAlBC") - 1], -1);
       }},
      {"ratwAlBC holding text", "GORVA", "ratwAlBC 1 x\n", "xREADINP: No number in the value of key  ratwAlBC  !",
       [](const Soil&) {}},
      {"Al_we given", "GORVA2", "Al_we 0.25\nratwAlBC 1 1 1 1\n", "",
       [](const Soil& s) {
         // A given Al_we is taken directly, and ratwAlBC is then not read.
         EXPECT_EQ(s.alwe[1], 0.25f);
         EXPECT_EQ(s.par->GOT[s.index_of("ratwAlBC") - 1], 0);
       }},
      {"growth uptake", "QVZ", "F_growth 2\nctCast 10\nctNst 1\nCa_upt 99\n", "",
       [](const Soil& s) {
         for (std::size_t t = 0; t < s.n; ++t) {
           // With F_growth 2, Ca uptake is 0.5 * 10 * 2 = 10. N takes 0.713 * 1 * 2. NH4 and P get
           // 0, and the Ca_upt entry is ignored.
           EXPECT_EQ(Soil::at(s.uptake, 4, t), 0.5f * 10.0f * 2.0f);
           EXPECT_EQ(Soil::at(s.uptake, 2, t), 0.713f * 2.0f);  // 0.713*1, then times 2
           EXPECT_EQ(Soil::at(s.uptake, 3, t), 0.0f);
           EXPECT_EQ(Soil::at(s.uptake, 9, t), 0.0f);  // ctPst 0
         }
         EXPECT_EQ(s.par->GOT[s.index_of("Ca_upt") - 1], 0);  // not read
       }},
      {"growth series from a missing file counts as 0", "QVZ", "F_growth none.dat;\\1\nctCast 10\n",
       "xVARIN01: File  " + std::string("@DIR@") + "/none.dat  does not exist!",
       [](const Soil& s) {
         // The series reader names the missing file, yet the reading goes on with the growth
         // series at 0, so the uptake it feeds is 0.
         for (std::size_t t = 0; t < s.n; ++t) EXPECT_EQ(Soil::at(s.uptake, 4, t), 0.0f);
       }},
      {"growth uptake only in the period", "GORVA", "period 1991 1992\nF_growth 1\nctKst 4\n", "",
       [](const Soil& s) {
         // K uptake is written only for 1991 and 1992 (t 1..2): 0.256 * 4 at t 1. NH4 is set over
         // the whole IB..IE.
         EXPECT_EQ(Soil::at(s.uptake, 6, 0), kCaller);
         EXPECT_EQ(Soil::at(s.uptake, 6, 1), 0.256f * 4.0f);
         EXPECT_EQ(Soil::at(s.uptake, 6, 3), kCaller);
         EXPECT_EQ(Soil::at(s.uptake, 3, 0), 0.0f);  // NH4 over IB..IE
         EXPECT_EQ(Soil::at(s.uptake, 3, 3), 0.0f);
       }},
      {"expH only with Excmod 1", "GORVA", "Excmod 2\nexpH 5\n", "", [](const Soil& s) { EXPECT_EQ(s.exph, kCaller); }},
      {"balfile relative", "QVZ", "balfile out/bal.txt\n", "",
       [](const Soil& s) {
         // A relative name is put behind the input file's folder, and the record is marked with OK
         // -1.
         EXPECT_EQ(s.balfile.OK, -1);
         EXPECT_EQ(s.par->GOT[s.index_of("balfile") - 1], -1);
       }},
      {"balfile path longer than 256", "QVZ", "balfile " + std::string(248, 'b') + "\n",
       "xREADINP: Full file name of key  balfile  is longer than 256 characters!",
       [](const Soil& s) {
         // 248 characters plus the folder exceed 256, so the record stays blank. GOT[0] is the
         // balfile entry, the only one in the file.
         EXPECT_EQ(s.balfile.OK, 0x20202020);
         EXPECT_EQ(s.par->GOT[0], 0);
       }},
      {"balfile blank", "QVZ", "balfile\n", "", [](const Soil& s) { EXPECT_EQ(s.balfile.OK, 0x20202020); }},
      // Lines are read whole; the list holds 256 characters of a value, so a
      // longer one (here the steps per year beyond them) stops the reading.
      {"a value longer than the list holds", "QVZ", "thick 2\nperiod 1990 1993" + std::string(300, ' ') + "1\n",
       "xREADINP: Value of key  period  is longer than 256 characters!", [](const Soil&) {}},
      {"a line longer than 256 characters whose value fits", "QVZ", "period" + std::string(300, ' ') + "1990 1993 1\n",
       "", [](const Soil& s) { EXPECT_EQ(s.iyre, 1993); }},
      {"monfile given", "QVZ", "monfile /abs/run.mon\n", "",
       [](const Soil& s) {
         // An absolute name is kept as given.
         EXPECT_EQ(rtrim(text(s.monfile.FILE, 256)), "/abs/run.mon");
         EXPECT_EQ(s.par->GOT[s.index_of("monfile") - 1], 0);
       }},
      {"monfile path longer than 256", "QVZ", "monfile " + std::string(250, 'm') + "\n",
       "xREADINP: Full file name of key  monfile  is longer than 256 characters!",
       [](const Soil& s) { EXPECT_EQ(s.monfile.OK, 0x20202020); }},
      {"site text", "QVZ", "SiteInfo   Test site, plot 3  \n", "",
       [](const Soil& s) {
         // Blanks around the text are dropped, and the rest is padded to 127 and ended with a NUL.
         EXPECT_EQ(std::string(s.site.data(), 128), padded("Test site, plot 3", 127) + '\0');
         EXPECT_EQ(s.par->GOT[0], 0);
       }},
      {"observations: constant and file, unknown and out-of-table names ignored", "QVZ",
       "SO4obs 1995 4.5\nCaobs ca.dat/w;\\3\nBigobs 1 2\nXXobs 1 2\n", "",
       [](const Soil& s) {
         // "SO4obs 1995 4.5" is a constant: FILE gets the fixed name checked here and PAR[1] gets
         // the value. The file form "ca.dat/w;\3" gives type w and column 3. Bigobs and XXobs name
         // neither of the two variables passed in, so they touch no record and give no message.
         EXPECT_EQ(rtrim(text(s.obsrec[0].FILE, 256)), "1obsonly");
         EXPECT_EQ(s.obsrec[0].PAR[1], 4.5f);
         EXPECT_EQ(s.obsrec[1].TYPE, 'w');
         EXPECT_EQ(s.obsrec[1].COL, 3);
         EXPECT_EQ(s.par->GOT[s.index_of("SO4obs") - 1], 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Soil s(1990, 1993);
    std::string msg = c.msg;
    // Messages carry the full path, so the placeholder is replaced with the temporary folder.
    if (const auto at = msg.find("@DIR@"); at != std::string::npos) msg.replace(at, 5, folder_.dir());
    EXPECT_EQ(s.run(c.model, file(c.contents)), msg);
    c.check(s);
  }
}

// The export hands out what the C++ routine writes, output by output.
TEST_F(ReadInp, ExportGivesTheOutputsOfTheCxxRoutine) {
  file("!Year a b\n1990 1 2\n1990 1.5 2.5\n1991 4 5\n1991 4.5 5.5\n", "s.dat");
  // Two rows per year in s.dat match period 1990 1991 2. Theta takes column b by its header name,
  // Ca_we takes column 1, and the observations use both forms.
  const std::string name =
      file("SiteInfo plot\nperiod 1990 1991 2\nthick 0.4\nTheta s.dat;b\nCa_we s.dat;\\1\nMg_we 0.2\n"
           "ECa_0 0.3\nEMg_0 0.2\nlgKHAl 1.5\ncRCOO 0.5\nRCOOmod 3\nRCOOpars 1 2 3\nAlApars 7 8\n"
           "F_growth 1.5\nctMgst 2\nbalfile bal.txt\nSO4obs 1990 3\nCaobs c.dat;\\2\n");
  Soil viac(1989, 1994);
  ASSERT_EQ(viac.run("GORVA", name), "");

  Soil s(1989, 1994);
  std::memset(s.par->PROG, ' ', 16);
  std::memcpy(s.par->PROG, "GORVA", 5);
  std::memset(s.par->FILE, ' ', 256);
  std::memcpy(s.par->FILE, name.data(), name.size());
  VARDESC vars[2];
  std::memset(vars, ' ', sizeof vars);
  std::memcpy(vars[0].NAME, "SO4", 3);
  std::memcpy(vars[1].NAME, "Ca", 2);
  // Each field refers to s's storage, so the C++ routine writes into the same layout the C
  // boundary uses, and outputs() can compare the two objects.
  const gorvunex::SoilInputs out{
      .siteinfo = std::span<char, 128>(s.site.data(), 128), .iyrb = s.iyrb, .iyre = s.iyre, .nstep = s.nstep,
      .addso4ss = s.addso4ss, .thick = s.thick, .bulkdens = s.bulkdens, .theta = {s.theta.data(), s.n},
      .pco2fac = {s.pco2fac.data(), s.n}, .cec = s.cec, .eca0 = s.eca0, .emg0 = s.emg0, .ek0 = s.ek0,
      .bsat0 = s.bsat0, .excmod = s.excmod, .lgkex = std::span<float, 36>(s.lgkex.data(), 36), .expal = s.expal,
      .lgkalox = {s.lgkalox.data(), s.n}, .nimacc = {s.nimacc.data(), s.n}, .cpool0 = s.cpool0, .cnrat0 = s.cnrat0,
      .cnratmin = s.cnratmin, .cnratmax = s.cnratmax, .cnratseq = s.cnratseq, .fde = s.fde,
      .rcoomod = s.rcoomod, .rcoopars = std::span<float, 3>(s.rcoopars.data(), 3), .crcoo = {s.crcoo.data(), s.n},
      .tempc = {s.tempc.data(), s.n}, .percol = {s.percol.data(), s.n},
      .cmin = std::span<float, 9>(s.cmin.data(), 9), .weath = {s.weath.data(), 9 * s.n},
      .uptake = {s.uptake.data(), 9 * s.n}, .dep = {s.dep.data(), 9 * s.n}, .monfile = s.monfile,
      .obsrec = {s.obsrec.data(), 2}, .parentca = s.parentca, .alox0 = s.alox0, .so4admax = s.so4admax,
      .so4half = s.so4half, .po4admax = s.po4admax, .po4half = s.po4half, .exph = s.exph,
      .alapars = std::span<float, 2>(s.alapars.data(), 2), .fni = s.fni, .alwe = {s.alwe.data(), s.n},
      .nfix = {s.nfix.data(), s.n}, .balfile = s.balfile};
  // The C++ routine returns the message as a string. set_message puts it into the 128-byte buffer,
  // the way the C boundary hands it out, so the message bytes take part in the comparison.
  const std::string msg = gorvunex::READINP(vars, mdx, *s.par, 1989, 1994, out);
  EXPECT_EQ(msg, "");
  flib::set_message(s.msg.data(), 128, msg);
  EXPECT_TRUE(s.outputs() == viac.outputs());
  // The lists must be equal byte for byte, padding included.
  EXPECT_EQ(std::memcmp(s.par.get(), viac.par.get(), sizeof(FILLIST)), 0);
  // A few by hand: two years of two steps are the indices 1990..1993.
  EXPECT_EQ(viac.nstep, 2);
  EXPECT_EQ(viac.rcoopars[2], 3.0f);
  EXPECT_EQ(viac.alapars[1], 8.0f);
  // Mg uptake at 1990 step 2 (t 1) is 0.823 * 2 * 1.5. t 5 is 1994, past the period, so it stays
  // untouched.
  EXPECT_EQ(Soil::at(viac.uptake, 5, 1), 0.823f * 2.0f * 1.5f);
  EXPECT_EQ(Soil::at(viac.uptake, 5, 5), kCaller);
  // lgKHAl lands on (1,2), element 6.
  EXPECT_EQ(viac.lgkex[6], 1.5f);
  EXPECT_EQ(viac.eca0, 0.3f);
  // With IB 1989, the indices 1990..1993 are t 1..4, holding column b's rows in order.
  const float theta[] = {kCaller, 2, 2.5f, 5, 5.5f, kCaller};
  for (std::size_t t = 0; t < 6; ++t) EXPECT_EQ(viac.theta[t], theta[t]) << t;
}

TEST_F(ReadInp, CallerSetMonitoringFileGetsTheFolder) {
  Soil s(1990, 1993);
  // The caller's name wins over the file's monfile key and is still put behind the input file's
  // folder.
  std::memcpy(s.monfile.FILE, "mine.mon", 8);
  ASSERT_EQ(s.run("GORVA", file("monfile other.mon\n")), "");
  EXPECT_EQ(rtrim(text(s.monfile.FILE, 256)), folder_.dir() + "/mine.mon");
  // The file's own monfile entry stays first, and none is appended.
  EXPECT_EQ(s.index_of("monfile"), 1);  // present: nothing appended
}

TEST_F(ReadInp, MissingInputFileStopsBeforeAppending) {
  Soil s(1990, 1993);
  const std::string name = folder_.path("none.txt");
  EXPECT_EQ(s.run("QVZ", name), "xREADINP: File  " + name + "  does not exist!");
  // A missing input file stops before the list is built. N is set to -1, which READINPW later
  // reports as an unread list.
  EXPECT_EQ(s.par->N, -1);
  EXPECT_EQ(text(s.par->KEY[0], 16), std::string(16, '#'));
  EXPECT_EQ(s.site[0], '#');
  EXPECT_EQ(s.theta[0], kCaller);
  EXPECT_EQ(s.iyrb, -7);
}

TEST_F(ReadInp, MissingSeriesFileCompletesTheReading) {
  Soil s(1990, 1993);
  // A missing series file does not stop the reading. Later keys are still read, and only its own
  // series stays as the caller left it.
  const std::string msg = s.run("GORVA", file("percol nofile.dat;\\1\nthick 2\nP_dep 0.5\nf_ni 0.7\n"));
  EXPECT_EQ(msg, "xVARIN01: File  " + folder_.dir() + "/nofile.dat  does not exist!");
  EXPECT_EQ(s.thick, 2.0f);
  EXPECT_EQ(Soil::at(s.dep, 9, 3), 0.5f);
  EXPECT_EQ(s.fni, 0.7f);
  EXPECT_EQ(s.percol[0], kCaller);
  // No Ca or Mg weathering gives 0 Al weathering.
  EXPECT_EQ(s.alwe[0], 0.0f);
  EXPECT_EQ(rtrim(text(s.monfile.FILE, 256)), folder_.dir() + "/GORVA.mon");
}

TEST_F(ReadInp, SeriesFromAFileAndTableRows) {
  file("!Year Dep Tmp\n1990 1 10\n1991 2 11\n1993 4 13\n", "series.dat");
  Soil s(1989, 1994);
  ASSERT_EQ(s.run("QVZ", file("period 1990 1993\nTempC series.dat;Tmp\nNOx_dep series.dat;\\1\n")), "");
  // 1992 is missing from the file and is filled halfway between 11 and 13, giving 12. The NOx row
  // is filled the same way, giving 3.
  const float temp[] = {kCaller, 10, 11, 12, 13, kCaller};  // 1992 between its neighbours
  for (std::size_t t = 0; t < 6; ++t) EXPECT_EQ(s.tempc[t], temp[t]) << t;
  const float nox[] = {kCaller, 1, 2, 3, 4, kCaller};
  for (std::size_t t = 0; t < 6; ++t) EXPECT_EQ(Soil::at(s.dep, 2, t), nox[t]) << t;
  // After reading, the list line holds the file name with the folder put in front.
  EXPECT_EQ(s.line(s.index_of("TempC")), folder_.dir() + "/series.dat;Tmp");
}

TEST_F(ReadInp, ReadingTwiceGivesTheSameOutputsAndList) {
  // Every key in this file is one a second call reads again. RCOOmod 1 takes a single parameter.
  const std::string name = file("period 1990 1992\nCEC 50\nCa_dep 0.1\ncRCOO 0.2\nRCOOmod 1\nRCOOpars 4\n");
  Soil a(1990, 1993);
  ASSERT_EQ(a.run("GORVA", name), "");
  const std::vector<char> first = a.outputs();
  const int32_t n = a.par->N;
  // The same Soil is used again, so the second call starts from the outputs and the monitoring
  // record that the first call left.
  ASSERT_EQ(a.run("GORVA", name), "");
  EXPECT_TRUE(a.outputs() == first);
  // The list starts again from the file; only monfile is not appended the
  // second time, as the record now carries the name that the first call gave.
  EXPECT_EQ(a.par->N, n - 1);
  EXPECT_EQ(a.index_of("monfile"), 0);
  for (int32_t i = 1; i <= a.par->N; ++i) EXPECT_EQ(a.index_of(a.key(i)), i) << a.key(i);
}

// --- the water-body extension ---------------------------------------------

struct Water {
  // The same range as the Soil the water reader follows.
  int32_t ib = 1990, ie = 1993;
  float areac = kCaller, areal = kCaller, depthl = kCaller, pco2facw = kCaller, expalw = kCaller,
        lgkaloxw = kCaller;
  int32_t orgmodw = -7;
  Guarded ret{9}, orgparw{3}, mdocw{4}, alaparw{2};
  std::array<char, 128 + kG> msg{};
  Water() { msg.fill('#'); }

  std::string run(FILLIST* par, int32_t iyrb = 1990, int32_t iyre = 1993, int32_t nstep = 1) {
    // READINPW takes only the list READINP filled, not the input file, and checks the period it is
    // given against IB and IE.
    READINPW(par, &ib, &ie, &iyrb, &iyre, &nstep, &areac, &areal, &depthl, &pco2facw, &expalw, &lgkaloxw,
             ret.data(), &orgmodw, orgparw.data(), mdocw.data(), alaparw.data(), msg.data());
    for (const Guarded* g : {&ret, &orgparw, &mdocw, &alaparw}) EXPECT_TRUE(g->guard_intact());
    EXPECT_EQ(msg[127], '\0');
    EXPECT_EQ(msg[128], '#');
    return rtrim(std::string(msg.data(), 127));
  }
};

TEST_F(ReadInp, WaterBody) {
  struct WCase {
    const char* what;
    const char* model;
    std::string contents;
    std::string msg;
    void (*check)(const Water&, const Soil&);
  };
  // Each case first reads its file with READINP, then hands that list to READINPW.
  const WCase cases[] = {
      {"no Area_c", "QVZ", "Area_l 5\n", "",
       [](const Water& w, const Soil& s) {
         // Without Area_c only the area is set, to 0. Nothing else is read, and Area_c is appended
         // with DEF 1.
         EXPECT_EQ(w.areac, 0.0f);
         EXPECT_EQ(w.areal, kCaller);
         EXPECT_EQ(w.ret[0], kCaller);
         EXPECT_EQ(s.par->DEF[s.index_of("Area_c") - 1], 1);
       }},
      {"GORVA2", "GORVA2", "Area_c 5\n", "xREADINPw: Unknown model!",
       [](const Water& w, const Soil&) { EXPECT_EQ(w.areac, kCaller); }},
      {"Orgmodw absent", "QVZ", "Area_c 5\nOrgparw 1 2 3\nmDOCw 4\nretSO4 0.5\n", "",
       [](const Water& w, const Soil&) {
         // An absent Orgmodw gives -1, with the parameters and the DOC series set to 0. retSO4
         // fills ret[0]. QVZ reads no AlAparw.
         EXPECT_EQ(w.orgmodw, -1);
         EXPECT_EQ(w.orgparw[0], 0.0f);
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(w.mdocw[t], 0.0f);
         EXPECT_EQ(w.ret[0], 0.5f);
         EXPECT_EQ(w.ret[2], 0.0f);
         EXPECT_EQ(w.alaparw[0], kCaller);  // QVZ
       }},
      {"Orgmodw 1 reads one number and the DOC series", "QVZ", "Area_c 5\nOrgmodw 1\nOrgparw 1 2 3\nmDOCw 4\n", "",
       [](const Water& w, const Soil&) {
         // Orgmodw 1 takes one parameter and reads the DOC series.
         EXPECT_EQ(w.orgparw[0], 1.0f);
         EXPECT_EQ(w.orgparw[1], 0.0f);
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(w.mdocw[t], 4.0f);
       }},
      {"Orgmodw 0 without Orgparw", "GORVA", "Area_c 5\nOrgmodw 0\nmDOCw 4\n", "",
       [](const Water& w, const Soil&) { EXPECT_EQ(w.mdocw[3], 0.0f); }},
      {"Orgmodw above 3 reads three", "GORVA", "Area_c 5\nOrgmodw 9\nOrgparw 1 2 3\nAlAparw 6 7\nretNH4 0.2\n", "",
       [](const Water& w, const Soil&) {
         // Any Orgmodw above 3 takes three parameters, as 0 does. retNH4 goes to ret[2].
         EXPECT_EQ(w.orgparw[2], 3.0f);
         EXPECT_EQ(w.alaparw[1], 7.0f);
         EXPECT_EQ(w.ret[2], 0.2f);
       }},
      {"AlAparw with one number", "GORVA", "Area_c 5\nOrgmodw 2\nAlAparw 6\n",
       "xREADINPw: No number in the value of key  AlAparw  !", [](const Water&, const Soil&) {}},
  };
  for (const WCase& c : cases) {
    SCOPED_TRACE(c.what);
    Soil s(1990, 1993);
    const std::string m = s.run(c.model, file(c.contents));
    // The water case only means something once the soil reading has succeeded.
    ASSERT_TRUE(m.empty()) << m;
    Water w;
    EXPECT_EQ(w.run(s.par.get()), c.msg);
    c.check(w, s);
  }
}

// Values beyond the range of a float from finite input: a series whose
// factor or gap filling leaves the range is refused by the series reader
// (the reading completes, the series stays as the caller left it); a growth
// uptake or an Al weathering beyond the range stops the reading with its
// table or series untouched.
TEST_F(ReadInp, ValuesBeyondTheRealRange) {
  // 1e10 times the factor 1e30 is 1e40, above the largest float of about 3.4e38.
  file("1990 1e10\n1992 1\n", "s.dat");
  // Times -2e36: -3e38 in 1990 and 1.8e38 in 1992, each within the float
  // range, but 1991 lies beyond it on the way from one to the other.
  file("1990 150\n1992 -90\n", "w.dat");
  // A series value with the letter e names a file, so the growth factor
  // 1e30 and the weathering of d times 1e38 are written out in digits.
  const std::string e30 = "1" + std::string(30, '0');
  // Builds d followed by 38 zeros, i.e. d times 1e38 in plain digits.
  auto e38 = [](int d) { return std::to_string(d) + std::string(38, '0'); };
  const Case cases[] = {
      {"series key with a factor", "QVZ", "Theta s.dat;1e30*\\1\nthick 2\n",
       "xVARIN01: File @DIR@/s.dat: Value out of range in year 1990",
       [](const Soil& s) {
         // The refused series keeps the caller's values. Keys after it, and TempC's default, are
         // still written.
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(s.theta[t], kCaller) << t;
         EXPECT_EQ(s.thick, 2.0f);
         EXPECT_EQ(s.tempc[3], 8.0f);  // read after Theta
       }},
      {"table row filled between -3e38 and 1.8e38", "GORVA", "Ca_dep w.dat;-2e36*\\1\n",
       "xVARIN01: File @DIR@/w.dat: Value out of range in year 1991",
       [](const Soil& s) {
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(Soil::at(s.dep, 4, t), kCaller) << t;
         // Only the refused row stays untouched. The other deposition rows get their default 0.
         EXPECT_EQ(Soil::at(s.dep, 5, 0), 0.0f);
       }},
      {"growth uptake", "QVZ", "F_growth " + e30 + "\nctNst 1e30\nN_fix 3\n",
       "xREADINP: Uptake from  F_growth  and  ctNst  out of range in year (time step) 1990!",
       [](const Soil& s) {
         // 1e30 * 1e30 overflows. The uptake table stays untouched and the reading stops, so N_fix
         // is not set.
         for (std::size_t t = 0; t < 4; ++t) {
           for (int32_t ion = 1; ion <= 9; ++ion) EXPECT_EQ(Soil::at(s.uptake, ion, t), kCaller) << ion;
           EXPECT_EQ(s.nfix[t], kCaller);  // the reading stopped
         }
       }},
      {"growth uptake of a later content", "GORVA", "period 1991 1992\nF_growth " + e30 + "\nctNst 1\nctMgst 1e30\n",
       "xREADINP: Uptake from  F_growth  and  ctMgst  out of range in year (time step) 1991!",
       [](const Soil& s) {
         // The failing content is Mg, in the second year of the period, and the whole table stays
         // untouched, including the N uptake computed before it.
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(Soil::at(s.uptake, 2, t), kCaller) << t;
       }},
      {"growth series refused by the series reader", "QVZ", "F_growth s.dat;1e30*\\1\nctNst 1\n",
       "xVARIN01: File @DIR@/s.dat: Value out of range in year 1990",
       [](const Soil& s) {
         // The growth series stays 0, so the uptake is 0.
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(Soil::at(s.uptake, 2, t), 0.0f) << t;
       }},
      {"growth uptake near the largest float", "QVZ", "F_growth " + e30 + "\nctCast 6e8\n", "",
       [](const Soil& s) { EXPECT_EQ(Soil::at(s.uptake, 4, 0), 0.5f * 6e8f * 1e30f); }},
      {"Al weathering", "GORVA", "Ca_we " + e38(3) + "\nMg_we " + e38(3) + "\n",
       "xREADINP: Al weathering from  ratwAlBC  out of range in year (time step) 1990!",
       [](const Soil& s) {
         for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(s.alwe[t], kCaller) << t;
         // Ratio 2 times 3e38 for each of Ca and Mg exceeds the range. The weathering table itself
         // is written first and holds 3e38.
         EXPECT_EQ(Soil::at(s.weath, 4, 0), 3e38f);
       }},
      {"Al weathering near the largest float", "GORVA", "Ca_we " + e38(1) + "\n", "",
       [](const Soil& s) { EXPECT_EQ(s.alwe[0], 2e38f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Soil s(1990, 1993);
    std::string msg = c.msg;
    if (const auto at = msg.find("@DIR@"); at != std::string::npos) msg.replace(at, 5, folder_.dir());
    EXPECT_EQ(s.run(c.model, file(c.contents)), msg);
    c.check(s);
  }

  // The water-body series through the same reader.
  Soil s(1990, 1993);
  // mDOCw is read only by the water reader, so READINP succeeds.
  ASSERT_EQ(s.run("QVZ", file("Area_c 5\nOrgmodw 1\nOrgparw 1\nmDOCw s.dat;1e30*\\1\n")), "");
  Water w;
  EXPECT_EQ(w.run(s.par.get()), "xVARIN01: File " + folder_.dir() + "/s.dat: Value out of range in year 1990");
  for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(w.mdocw[t], 0.0f) << t;  // as the water reader presets it
}

// Several steps a year: the gaps are filled step by step, and a step
// without a value in any year ends the filling with the steps before it
// written. Two years of two steps, the second step missing (-999) in both.
TEST_F(ReadInp, SeriesWithAStepWithoutValuesIsPartlyWritten) {
  // Both years lack a value for step 2, so interpolation cannot fill it.
  file("1990 1\n1990 -999\n1991 3\n1991 -999\n", "steps.dat");
  Soil s(1990, 1993);
  EXPECT_EQ(s.run("GORVA", file("period 1990 1991 2\nTempC steps.dat;\\1\nthick 2\n")),
            "xVARIN01: Error in vecintp!");
  // Only the steps that have values in the file are written, and the rest of the reading still
  // completes.
  const float temp[] = {1, kCaller, 3, kCaller};  // step 1 of 1990 and 1991 from the file
  for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(s.tempc[t], temp[t]) << t;
  EXPECT_EQ(s.thick, 2.0f);  // every other output is written
}

TEST_F(ReadInp, WaterBodyChecksItsPeriodAndList) {
  Soil s(1990, 1993);
  ASSERT_EQ(s.run("QVZ", file("Area_c 5\n")), "");
  Water w;
  // Each failing period leaves the outputs as the caller left them, as areac shows.
  EXPECT_EQ(w.run(s.par.get(), 1990, 1994, 1), "xREADINPw: last year (time step) > IE!");
  EXPECT_EQ(w.run(s.par.get(), 1989, 1993, 1), "xREADINPw: first year (time step) < IB!");
  EXPECT_EQ(w.run(s.par.get(), 1990, 1993, 0), "xREADINPw: steps per year < 1!");
  EXPECT_EQ(w.areac, kCaller);

  Soil missing(1990, 1993);
  ASSERT_NE(missing.run("QVZ", folder_.path("none.txt")), "");
  // The list of a failed READINP has N at -1, and the water reader refuses it.
  EXPECT_EQ(w.run(missing.par.get()), "xREADINPw: Parameter list not read!");
  EXPECT_EQ(missing.par->N, -1);
}

// A file of 206 entries: READINP appends its 48 defaults up to 254; the
// water-body reader appends retSO4 and retNO3 and refuses Orgmodw. A 207th
// entry has no room in the list: the file is refused, naming it.
TEST_F(ReadInp, AppendingBeyondTheListIsRefused) {
  // Area_c and unused1..unused205 make 206 entries.
  std::string contents = "Area_c 5\n";
  for (int i = 1; i < 206; ++i) contents += "unused" + std::to_string(i) + " 1\n";
  Soil late(1990, 1993);
  // Comment and blank lines do not count, so late is entry 207 and is named. Nothing after it is
  // read, and the period outputs are never written.
  EXPECT_EQ(late.run("GORVA", file(contents + "! the rest\n\n  late 1\nthick 2\n")),
            "xREADINP: More than 206 entries: the file is not read from  late  on!");
  EXPECT_EQ(late.par->N, 206);
  EXPECT_EQ(late.thick, kCaller);
  EXPECT_EQ(late.iyrb, -7);

  Soil s(1990, 1993);
  ASSERT_EQ(s.run("GORVA", file(contents)), "");
  // The 48 defaults fill the list to 254.
  ASSERT_EQ(s.par->N, 206 + 48);
  Water w;
  EXPECT_EQ(w.run(s.par.get()), "xREADINPw: No room in the parameter list for key  Orgmodw  !");
  // retSO4 and retNO3 fill the list to 256. Orgmodw finds no room; areac and ret are already
  // written, while orgmodw and mdocw stay as the caller left them.
  EXPECT_EQ(s.par->N, 256);
  EXPECT_EQ(s.key(256), "retNO3");
  EXPECT_EQ(w.areac, 5.0f);
  EXPECT_EQ(w.ret[0], 0.0f);
  EXPECT_EQ(w.orgmodw, -7);
  EXPECT_EQ(w.mdocw[0], kCaller);
}

// A file that the list cannot hold whole is refused before anything is
// read from it, the message naming what did not fit; a dictionary is named
// by its whole path. "@DIR@" stands for the test's folder.
TEST_F(ReadInp, WhatTheListCannotHoldIsRefused) {
  // A dictionary line maps an alias to a key. long maps to a key of 22 characters, beyond the 16
  // of a list key.
  file("th thick\nlong thickness_of_the_layer\n", "aliases/for/the/soil/model/dict.txt");
  const Case cases[] = {
      {"a key of 17 characters", "QVZ", "thick 2\nABCDEFGHIJKLMNOPQ 1\n",
       "xREADINP: Key  ABCDEFGHIJKLMNOPQ  is longer than 16 characters!",
       [](const Soil& s) { EXPECT_EQ(s.thick, kCaller); }},
      {"an observation key with its number beyond 16 characters", "QVZ",
       "SO4obs_123456789012 1990 4\n",
       "xREADINP: Key  SO4obs_123456789012  is longer than 16 characters!",
       [](const Soil& s) { EXPECT_EQ(s.obsrec[0].OK, 0x23232323); }},
      {"a key of 16 characters fits", "QVZ", "thick 2\nABCDEFGHIJKLMNOP 1\n", "",
       [](const Soil& s) { EXPECT_EQ(s.thick, 2.0f); }},
      {"a value cut before a key: the earlier entry is named", "QVZ",
       "period 1990 1993" + std::string(300, ' ') + "1\nABCDEFGHIJKLMNOPQ 1\n",
       "xREADINP: Value of key  period  is longer than 256 characters!", [](const Soil&) {}},
      {"a dictionary named by a path of more than 32 characters", "QVZ",
       "Dictionary @DIR@/aliases/for/the/soil/model/dict.txt\nth 0.4\n", "",
       [](const Soil& s) { EXPECT_EQ(s.thick, 0.4f); }},
      {"a dictionary key of more than 16 characters", "QVZ",
       "Dictionary @DIR@/aliases/for/the/soil/model/dict.txt\nlong 0.4\nth 1\n",
       "xREADINP: Key  thickness_of_the_layer  from the dictionary is longer than 16 characters!",
       [](const Soil& s) { EXPECT_EQ(s.thick, kCaller); }},
      {"a dictionary that does not exist", "QVZ", "Dictionary @DIR@/none.txt\nth 0.4\n",
       "xREADINP: Dictionary  @DIR@/none.txt  does not exist!",
       [](const Soil& s) {
         EXPECT_EQ(s.thick, kCaller);
         EXPECT_EQ(s.site[0], '#');
       }},
      {"a dictionary that is a folder", "QVZ", "Dictionary @DIR@\nth 0.4\n",
       "xREADINP: Dictionary  @DIR@  cannot be opened: not a file!",
       [](const Soil& s) {
         EXPECT_EQ(s.thick, kCaller);
         EXPECT_EQ(s.site[0], '#');
       }},
      {"a dictionary saved as UTF-16", "QVZ", "Dictionary @DIR@/wide.txt\nth 0.4\n",
       "xREADINP: Dictionary in UTF-16 (save it as UTF-8):  @DIR@/wide.txt",
       [](const Soil& s) { EXPECT_EQ(s.thick, kCaller); }},
  };
  // The same alias line written in UTF-16, for the refusal case above.
  file(utf16_text("th thick\r\n"), "wide.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Soil s(1990, 1993);
    // Replaces every placeholder, as one text may carry several.
    auto dir = [this](std::string t) {
      for (auto at = t.find("@DIR@"); at != std::string::npos; at = t.find("@DIR@")) t.replace(at, 5, folder_.dir());
      return t;
    };
    EXPECT_EQ(s.run(c.model, file(dir(c.contents))), dir(c.msg));
    c.check(s);
  }
}

// Each observation key of the model's variables either fills its record or
// is named in the message; the reading goes on, the record stays as the
// caller left it. Here SO4obs is the key on trial and Caobs a good one.
TEST_F(ReadInp, ObservationsThatFindNoRecordAreNamed) {
  // 250 characters plus the folder exceed the 256 of a record's file name.
  const std::string far(250, 'f');  // with the folder in front, over 256 characters
  struct Obs {
    std::string value;
    std::string msg;
  };
  const Obs cases[] = {
      {"obs.dat;x*\\2", "xREADINP: Column  x*\\2  of key  SO4obs  does not read!"},
      {"obs.dat;\\x", "xREADINP: Column  \\x  of key  SO4obs  does not read!"},
      {"obs.dat;\\2 \\q", "xREADINP: Column  \\q  of key  SO4obs  does not read!"},
      {"obs.dat;2*\\3+y", "xREADINP: Column  2*\\3+y  of key  SO4obs  does not read!"},
      {"1992 5.5.5", "xREADINP: No number in the value of key  SO4obs  !"},
      {"1992 --4", "xREADINP: No number in the value of key  SO4obs  !"},
      {".", "xREADINP: No number in the value of key  SO4obs  !"},
      {far + ";\\2", "xREADINP: Full file name of key  SO4obs  is longer than 256 characters!"},
  };
  for (const Obs& c : cases) {
    SCOPED_TRACE(c.value);
    Soil s(1990, 1993);
    EXPECT_EQ(s.run("QVZ", file("SO4obs " + c.value + "\nthick 2\nCaobs ca.dat;\\3\n")), c.msg);
    // On a failed observation the record stays at its '#' bytes, the next variable's record is
    // still filled, and thick, read after it, is written.
    EXPECT_EQ(s.obsrec[0].OK, 0x23232323) << "the caller's record";
    EXPECT_EQ(s.obsrec[1].COL, 3) << "the next variable's record is written";
    EXPECT_EQ(s.thick, 2.0f) << "the reading completed";
  }

  // A TAB between the numbers is a blank: one constant observation.
  Soil tab(1990, 1993);
  EXPECT_EQ(tab.run("QVZ", file("SO4obs 1992\t5.5\n")), "");
  EXPECT_EQ(rtrim(text(tab.obsrec[0].FILE, 256)), "1obsonly");
  // PAR[0] holds the year and PAR[1] the value.
  EXPECT_EQ(tab.obsrec[0].PAR[0], 1992.0f);
  EXPECT_EQ(tab.obsrec[0].PAR[1], 5.5f);

  // A record number beyond the records the caller gave.
  Soil beyond(1990, 1993);
  // Ca maps to record 3, beyond the two records, and every other name maps to 1. SO4obs still
  // fills record 1 after the Caobs message.
  beyond.index = [](const char* name, int32_t len) {
    return std::string(name, static_cast<std::size_t>(len)) == "Ca      " ? 3 : 1;
  };
  EXPECT_EQ(beyond.run("QVZ", file("Caobs 1990 2\nSO4obs 1991 3\n")),
            "xREADINP: Record  3  of key  Caobs  lies beyond the  2  observation records!");
  EXPECT_EQ(beyond.obsrec[0].PAR[1], 3.0f);

  // A failed series file is named first, the observation after it.
  Soil both(1990, 1993);
  // When both fail, the series file's message is the one returned.
  EXPECT_EQ(both.run("QVZ", file("SO4obs 1992 5.5.5\npercol none.dat;\\1\n")),
            "xVARIN01: File  " + folder_.dir() + "/none.dat  does not exist!");
}

// A site text longer than the 127 characters of its buffer is handed out
// cut, and the message says so once the rest has been read; a failure
// elsewhere comes first.
TEST_F(ReadInp, SiteTextLongerThanItsBufferIsNamed) {
  // 200 characters, of which 127 fit in the buffer.
  const std::string site = std::string(100, 'a') + std::string(100, 'b');
  struct Site {
    const char* what;
    std::string contents;
    std::string msg;
    std::string handed;
  };
  const Site cases[] = {
      {"200 characters", "SiteInfo " + site + "  \nthick 2\n",
       "WREADINP: SiteInfo is longer than 127 characters: the site text handed out is cut!", site.substr(0, 127)},
      {"127 characters fit", "SiteInfo " + site.substr(0, 127) + "\nthick 2\n", "", site.substr(0, 127)},
      {"an observation that does not read comes first", "SiteInfo " + site + "\nthick 2\nSO4obs 1992 5.5.5\n",
       "xREADINP: No number in the value of key  SO4obs  !", site.substr(0, 127)},
      // 126 letters and "é" (2 bytes in UTF-8): cut before the letter, not
      // inside it; the blank of the buffer's padding after the cut
      {"a UTF-8 letter across the cut", "SiteInfo " + std::string(126, 'a') + "\xC3\xA9tienne\nthick 2\n",
       "WREADINP: SiteInfo is longer than 127 characters: the site text handed out is cut!",
       std::string(126, 'a') + " "},
      {"a letter of 4 bytes across the cut", "SiteInfo " + std::string(125, 'a') + "\xF0\x9D\x84\x9E\nthick 2\n",
       "WREADINP: SiteInfo is longer than 127 characters: the site text handed out is cut!",
       std::string(125, 'a') + "  "},
  };
  for (const Site& c : cases) {
    SCOPED_TRACE(c.what);
    Soil s(1990, 1993);
    EXPECT_EQ(s.run("GORVA", file(c.contents)), c.msg);
    // The buffer is NUL-ended at 127, so the text can be read as a C string.
    EXPECT_EQ(std::string(s.site.data()), c.handed);
    EXPECT_EQ(s.thick, 2.0f);
    // Al weathering is written near the end of the reading. Its 0 shows the warning did not stop
    // it.
    EXPECT_EQ(s.alwe[0], 0.0f) << "the reading went to its end";
  }
}

TEST_F(ReadInp, NullArgumentsGiveOnlyTheMessage) {
  char msg[128];
  READINP(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, msg);
  // With every pointer null, only the message is written, and it names the first missing argument.
  EXPECT_EQ(rtrim(std::string(msg, 127)), "xREADINP: argument nvar is missing!");
}

}  // namespace
