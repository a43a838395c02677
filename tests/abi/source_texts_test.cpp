// A source text is either a constant or a file, by one rule for every
// reader that takes such a text, through the C interface: READINP's and
// GETOBS's observation keys, FREADOBS's source text, and the numbers of
// INVEC0 and VARIN02. A text whose first word is written as a number is a
// constant, and every word of it reads as every value of a file reads (the
// free-format reader: E and D exponents, "1.5+2", "+.5"); a text that looks
// like a constant but does not read ("1992 nan", "1992 1e400") is refused
// by each reader's own channel, never taken as a file name. The expected
// numbers are the decimal texts as float literals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ReaderCalls.h"
#include "ReadinpCall.h"
#include "SourceTextTable.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using record_fields::put;
using record_fields::put_c;
using record_fields::text_of;

// SO4 is the model's variable 1.
int32_t mdx(const char* name, int32_t len) { return std::string(name, static_cast<std::size_t>(len)) == "SO4     " ? 1 : 0; }

constexpr int32_t kUntouched = 0x23232323;  // a record filled with '#'

// What a reader made of a text: the constant's numbers, the file it names,
// or its message with the record as the caller left it.
struct Got {
  std::string msg;
  bool untouched = false;     // the record (or n) as the caller left it
  std::string file;           // the record's file name
  std::array<float, 3> par{};  // a constant's numbers
};

// READINP of a QVZ input file with the observation key SO4obs.
Got readinp(const TempFolder& dir, const std::string& value) {
  readinp_call::ReadinpCall r(1990, 1993, "QVZ", dir.write("soil.inp", "SO4obs " + value + "\nthick 2\n"));
  const VARDESC vartab[1] = {record_fields::var("SO4", "Sulphate", 0, 10, 5)};
  OUTVAR obs[1];
  std::memset(obs, '#', sizeof obs);
  r.run(1, vartab, mdx, obs);
  EXPECT_EQ(r.thick, 2.0f) << value << ": the reading went on";
  return {text_of(r.msg.data(), r.msg.size()), obs[0].OK == kUntouched, text_of(obs[0].FILE, 256),
          {obs[0].PAR[0], obs[0].PAR[1], obs[0].PAR[2]}};
}

// GETOBS of the key SO4obs from a list FIL2LIST filled (no message: a text
// that does not read leaves the record as it was).
Got getobs(const TempFolder& dir, const std::string& value) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), 0, sizeof(FILLIST));
  put(par->FILE, sizeof par->FILE, dir.write("keys.txt", "SO4obs " + value + "\n"));
  FIL2LIST(par.get());
  OUTVAR obs[1];
  std::memset(obs, '#', sizeof obs);
  GETOBS(mdx, par.get(), "SO4     ", 8, obs, nullptr);
  return {"", obs[0].OK == kUntouched, text_of(obs[0].FILE, 256), {obs[0].PAR[0], obs[0].PAR[1], obs[0].PAR[2]}};
}

// FREADOBS of the text: a constant gives one observation; the file a text
// names shows in the reader's message (no such file here).
Got freadobs(const TempFolder&, const std::string& value) {
  const reader_calls::FreadobsOut r = reader_calls::freadobs_call(value);
  Got g{r.msg, r.n == -7, "", {static_cast<float>(r.iyr[0]), r.yy[0], r.sig[0]}};
  if (r.n == 1) g.file = "1obsonly";
  return g;
}

// The text without its leading and trailing blanks and TABs.
std::string stripped(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

// The same texts through the three readers of observation sources.
TEST(SourceTexts, ObservationTextsReadAsTheFilesValuesRead) {
  struct Case {
    std::string value;
    float time, v, v2;
  };
  // Constants: each reads, whatever number spelling the file's values may use.
  const Case constants[] = {
      {"1992 1.5e-3", 1992.0f, 1.5e-3f, 0.0f}, {"1992 2.5E1", 1992.0f, 25.0f, 0.0f},
      {"1992 1.5D3", 1992.0f, 1500.0f, 0.0f},   {"1992 1.5d3 0.25", 1992.0f, 1500.0f, 0.25f},
      {"1e3 4", 1000.0f, 4.0f, 0.0f},           {"1992 +.5", 1992.0f, 0.5f, 0.0f},
      {"1992 1.5+2", 1992.0f, 150.0f, 0.0f},    {"1992 -1e-400", 1992.0f, -0.0f, 0.0f},
      {"1992\t7\t-8", 1992.0f, 7.0f, -8.0f},    {"1992 5 6 7", 1992.0f, 5.0f, 6.0f},
  };
  const std::string readinp_refusal = "xREADINP: No number in the value of key  SO4obs  !";
  // Texts that look like a constant (a number first) and do not read.
  const std::string refused[] = {"1992 nan",   "1992 1e400", "1992 0x10",   "1992 1_000", "1992 0,5",
                                 "1992 5.5/w", "1992 inf",   "1992 1.5e",   "1992 5 abc", "-1e400 4",
                                 "5.5.5",      "1992 \xC2\xA0" "5"};
  TempFolder dir("source_texts");
  for (const Case& c : constants) {
    SCOPED_TRACE(c.value);
    using Reader = Got (*)(const TempFolder&, const std::string&);
    const std::pair<const char*, Reader> readers[] = {{"READINP", readinp}, {"GETOBS", getobs}};
    for (const auto& [name, run] : readers) {
      const Got g = run(dir, c.value);
      EXPECT_EQ(g.msg, "") << name;
      EXPECT_EQ(g.file, "1obsonly") << name;
      EXPECT_EQ(g.par[0], c.time) << name;
      EXPECT_EQ(g.par[1], c.v) << name;
      EXPECT_EQ(std::signbit(g.par[1]), std::signbit(c.v)) << name;
      EXPECT_EQ(g.par[2], c.v2) << name;
    }
    const Got f = freadobs(dir, c.value);
    EXPECT_EQ(f.msg, "");
    EXPECT_EQ(f.file, "1obsonly") << "n = 1";
    EXPECT_EQ(f.par[0], std::trunc(c.time));
    EXPECT_EQ(f.par[1], c.v);
    EXPECT_EQ(f.par[2], c.v2);
  }
  for (const std::string& value : refused) {
    SCOPED_TRACE(value);
    const Got r = readinp(dir, value);
    EXPECT_EQ(r.msg, readinp_refusal);
    EXPECT_TRUE(r.untouched);
    EXPECT_TRUE(getobs(dir, value).untouched);
    const Got f = freadobs(dir, value);
    EXPECT_EQ(f.msg, "xFREADOBS: Cannot read the observation  " + value + "  !");
    EXPECT_TRUE(f.untouched);
  }
  // A first word that is not written as a number names a file, as before.
  for (const std::string value : {"1992.dat", "nan 4", "obs1992"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(readinp(dir, value).file, dir.dir() + "/" + value);
    EXPECT_EQ(getobs(dir, value).file, dir.dir() + "/" + value);
    EXPECT_EQ(freadobs(dir, value).msg, "xFile  " + value + "  not found");
  }
}

// A column word of an observation file either reads, or the source is
// refused: a factor, column or term that does not read, and an additive
// term, which no reader of observations applies (the record has no field
// for it), are named; GETOBS, without a message, leaves the record.
TEST(SourceTexts, ObservationColumnsThatDoNotReadOrAddATermAreRefused) {
  struct Case {
    std::string value, word;
    bool term;
  };
  const Case cases[] = {
      {"obs.dat;\\2+5", "\\2+5", true},     {"obs.dat;3*\\2+5", "3*\\2+5", true},
      {"obs.dat;\\2 \\3+1", "\\3+1", true}, {"obs.dat;\\+2", "\\+2", false},
      {"obs.dat;abc*\\2", "abc*\\2", false}, {"obs.dat;1e400*\\2", "1e400*\\2", false},
      {"obs.dat;\\2 \\x", "\\x", false},
  };
  TempFolder dir("source_texts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Got r = readinp(dir, c.value);
    EXPECT_EQ(r.msg, "xREADINP: Column  " + c.word + "  of key  SO4obs  " +
                         (c.term ? "adds a term: observations take none!" : "does not read!"));
    EXPECT_TRUE(r.untouched);
    EXPECT_TRUE(getobs(dir, c.value).untouched);
    const Got f = freadobs(dir, c.value);
    EXPECT_EQ(f.msg, "xFREADOBS: Column  " + c.word + "  " +
                         (c.term ? "adds a term: observations take none!" : "does not read!"));
    EXPECT_TRUE(f.untouched);
  }
  // A term of 0 adds nothing: the column is taken.
  const Got zero = readinp(dir, "obs.dat;\\2+0");
  EXPECT_EQ(zero.msg, "");
  EXPECT_EQ(zero.file, dir.dir() + "/obs.dat");
}

// The numbers of INVEC0 and VARIN02 follow the same rule: every year gets
// the constant, however it is spelt; one that does not read is refused
// with the vector untouched; a first word not written as a number names a
// file.
TEST(SourceTexts, YearlyConstantsReadAsTheFilesValuesRead) {
  enum class Is { constant, refused, file };
  struct Case {
    std::string spec;
    Is is;
    float x = 0;
  };
  const Case cases[] = {
      {"1.5e-3", Is::constant, 1.5e-3f}, {"2.5D1", Is::constant, 25.0f}, {" +.5 ", Is::constant, 0.5f},
      {"1.5+2", Is::constant, 150.0f},   {"3.5\t4", Is::constant, 3.5f},  {"1e400", Is::refused},
      {"3.5 abc", Is::refused},          {"-", Is::refused},              {"nan", Is::file},
      {"0,5", Is::file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    std::array<char, BRISKO_TEXTLEN> spec{};
    put_c(spec.data(), spec.size(), c.spec);
    const int32_t ib = 2000, ie = 2002;
    for (const bool invec : {true, false}) {
      std::vector<float> vec(3, -7.0f);
      std::array<char, BRISKO_MSGLEN_SHORT> msg{};
      if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
      else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
      const std::string name = invec ? "INVEC0" : "VARIN02";
      const std::string text(stripped(c.spec));
      std::string want;
      if (c.is == Is::refused) want = "x" + name + ": Cannot read a number from  " + text + "  !";
      if (c.is == Is::file) want = invec ? "xINVEC0: File " + text + " does not exist." : "xVARIN02: File  " + text + "  does not exist!";
      EXPECT_EQ(text_of(msg.data(), msg.size()), want.substr(0, BRISKO_MSGLEN_SHORT - 1)) << name;
      EXPECT_EQ(vec, std::vector<float>(3, c.is == Is::constant ? c.x : -7.0f)) << name;
    }
  }
}

// INVEC0 and VARIN02 read a column reference by one rule: the factor, term
// and column number each read as one number, or the reference is refused
// with the reader's message and the vector untouched. (The term is not
// applied by either.) Columns count after the year: \1 is a, \2 is b.
TEST(SourceTexts, YearlyColumnReferencesReadByOneRule) {
  TempFolder dir("source_texts");
  dir.write("s.dat", "! year a b\n2000 1 10\n2001 2 20\n2002 3 30\n");
  // Named from its folder, so that the name fits the 64-byte messages.
  const InFolder here(dir.dir());
  const std::string file = "s.dat";
  struct Case {
    std::string part;
    std::vector<float> want;  // empty: refused
  };
  const Case cases[] = {
      {"\\1", {1, 2, 3}},      {"2*\\2", {20, 40, 60}}, {"\\2+5", {10, 20, 30}}, {"\\ 2", {10, 20, 30}},
      {"0.5*\\1", {0.5f, 1, 1.5f}},
      {"abc*\\1", {}},         {"1e400*\\1", {}},       {"nan*\\1", {}},         {"0x2*\\1", {}},
      {"*\\1", {}},            {"\\+2", {}},            {"\\1e0", {}},           {"2,5*\\1", {}},
      {"\\1 \\2", {}},         {"\\1+x", {}},           {"\\", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    std::array<char, BRISKO_TEXTLEN> spec{};
    put_c(spec.data(), spec.size(), file + ";" + c.part);
    const int32_t ib = 2000, ie = 2002;
    for (const bool invec : {true, false}) {
      const std::string name = invec ? "INVEC0" : "VARIN02";
      std::vector<float> vec(3, -7.0f);
      std::array<char, BRISKO_MSGLEN_SHORT> msg{};
      if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
      else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
      // The message in full where it holds in the buffer, else in fewer
      // words.
      const std::string full = "x" + name + ": Column reference  " + c.part + "  for  " + file + "  cannot be read!";
      const std::string brief = "x" + name + ": Bad column  " + c.part + "  for  " + file;
      const std::string want = c.want.empty() ? (full.size() < BRISKO_MSGLEN_SHORT ? full : brief) : "";
      EXPECT_EQ(text_of(msg.data(), msg.size()), want) << name;
      EXPECT_EQ(vec, c.want.empty() ? std::vector<float>(3, -7.0f) : c.want) << name;
    }
  }
}

namespace {

using source_texts::Is;

// What a reader took a text for: "constant <x>", "file <name>" (the file
// part as the text gives it) or "refused"; anything else is shown whole.
std::string constant(float x) { return "constant " + std::to_string(x); }
std::string file(const std::string& name) { return "file " + name; }

// The text between a message's head and tail, or nothing.
std::optional<std::string> between(const std::string& msg, const std::string& head, const std::string& tail) {
  if (msg.size() < head.size() + tail.size() || msg.compare(0, head.size(), head) != 0 ||
      msg.compare(msg.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  return msg.substr(head.size(), msg.size() - head.size() - tail.size());
}

// A series every element of which is x: the constant; else what it holds.
std::string series_taken(const std::vector<float>& v, std::size_t from, std::size_t step, std::size_t n) {
  const float x = v[from];
  for (std::size_t i = 0; i < n; ++i)
    if (v[from + i * step] != x) return "a series that is no constant";
  return constant(x);
}

// A series reader's message: a file that does not exist in the folder dir,
// or a constant that does not read; else the message itself.
std::string series_message(const std::string& msg, const std::string& head, const std::string& dir) {
  if (auto f = between(msg, head + "File  " + dir, "  does not exist!")) return file(*f);
  if (between(msg, head + "Cannot read a number from  ", "  !")) return "refused";
  return "message " + msg;
}

// READINP of a QVZ input file that gives the text to one key: a series
// (Theta), a row of a table (Ca_dep, row 4 of the deposition table), or an
// observation key (SO4obs).
std::string readinp_took(const TempFolder& dir, const std::string& key, const std::string& text) {
  readinp_call::ReadinpCall r(1990, 1992, "QVZ", dir.write("soil.inp", key + " " + text + "\nthick 2\n"));
  const VARDESC vartab[1] = {record_fields::var("SO4", "Sulphate", 0, 10, 5)};
  OUTVAR obs[1];
  std::memset(obs, '#', sizeof obs);
  r.run(1, vartab, mdx, obs);
  const std::string msg = text_of(r.msg.data(), r.msg.size());
  if (key == "SO4obs") {
    if (msg == "xREADINP: No number in the value of key  SO4obs  !" && obs[0].OK == kUntouched) return "refused";
    if (!msg.empty()) return "message " + msg;
    const std::string f = text_of(obs[0].FILE, 256);
    if (f == "1obsonly") return constant(obs[0].PAR[0]);
    if (auto name = between(f, dir.dir() + "/", "")) return file(*name);
    return "record " + f;
  }
  if (msg == "xREADINP: No number in the value of key  " + key + "  !") return "refused";
  if (!msg.empty()) return series_message(msg, "xVARIN01: ", dir.dir() + "/");
  return key == "Theta" ? series_taken(r.series[0], 0, 1, 3) : series_taken(r.tables[2], 3, 9, 3);
}

// READINPW's series mDOCw, from the list READINP filled.
std::string readinpw_took(const TempFolder& dir, const std::string& text) {
  readinp_call::ReadinpCall r(
      1990, 1992, "QVZ", dir.write("soil.inp", "thick 2\nArea_c 1\nOrgmodw 0\nOrgparw 1 2 3\nmDOCw " + text + "\n"));
  r.run(0, nullptr, nullptr, nullptr);
  if (text_of(r.msg.data(), r.msg.size()) != "") return "READINP: " + text_of(r.msg.data(), r.msg.size());
  const int32_t ib = r.ib, ie = r.ie;
  float areac = -7, areal = -7, depthl = -7, pco2facw = -7, expalw = -7, lgkaloxw = -7;
  std::array<float, 9> ret{};
  std::array<float, 3> orgparw{};
  std::array<float, 2> alaparw{};
  int32_t orgmodw = -7;
  std::vector<float> mdocw(3, -7.0f);
  std::array<char, 128> msg{};
  READINPW(r.par.get(), &ib, &ie, &r.iyrb, &r.iyre, &r.nstep, &areac, &areal, &depthl, &pco2facw, &expalw,
           &lgkaloxw, ret.data(), &orgmodw, orgparw.data(), mdocw.data(), alaparw.data(), msg.data());
  const std::string m = text_of(msg.data(), msg.size());
  if (m == "xREADINPw: No number in the value of key  mDOCw  !") return "refused";
  if (!m.empty()) return series_message(m, "xVARIN01: ", dir.dir() + "/");
  return series_taken(mdocw, 0, 1, 3);
}

std::string getobs_took(const TempFolder& dir, const std::string& text) {
  const Got g = getobs(dir, text);
  if (g.untouched) return "refused";
  if (g.file == "1obsonly") return constant(g.par[0]);
  if (auto name = between(g.file, dir.dir() + "/", "")) return file(*name);
  return "record " + g.file;
}

std::string freadobs_took(const TempFolder& dir, const std::string& text) {
  const Got g = freadobs(dir, text);
  if (g.untouched && g.msg == "xFREADOBS: Cannot read the observation  " + text + "  !") return "refused";
  if (auto f = between(g.msg, "xFile  ", "  not found")) return file(*f);
  if (!g.msg.empty()) return "message " + g.msg;
  // One observation: its time (cut to a whole number) is the constant's
  // first number.
  return "constant, time " + std::to_string(g.par[0]);
}

std::string yearly_took(bool invec, const std::string& text) {
  std::array<char, BRISKO_TEXTLEN> spec{};
  put_c(spec.data(), spec.size(), text);
  const int32_t ib = 2000, ie = 2002;
  std::vector<float> vec(3, -7.0f);
  std::array<char, BRISKO_MSGLEN_SHORT> msg{};
  if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
  else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
  const std::string m = text_of(msg.data(), msg.size());
  const std::string name = invec ? "xINVEC0: " : "xVARIN02: ";
  if (m.empty()) return series_taken(vec, 0, 1, 3);
  if (between(m, name + "Cannot read a number from  ", "  !") && vec == std::vector<float>(3, -7.0f)) return "refused";
  if (auto f = invec ? between(m, "xINVEC0: File ", " does not exist.") : between(m, "xVARIN02: File  ", "  does not exist!"))
    return file(*f);
  return "message " + m;
}

}  // namespace

// Every reader of the libraries that decides whether a text is a constant
// or a file, on one table of texts: READINP's series, table rows and
// observation keys (the series through the list's series accessor),
// READINPW's series, GETOBS, FREADOBS, INVEC0 and VARIN02. Each must take
// each text as the table says (an observation's constant is its time, a
// one-number observation here, cut to a whole number by FREADOBS).
TEST(SourceTexts, ConstantOrFileByOneRuleInEveryReader) {
  TempFolder dir("source_texts");
  for (const source_texts::Text& t : source_texts::one_table()) {
    SCOPED_TRACE(t.text);
    const std::string want = t.is == Is::constant ? constant(t.x) : t.is == Is::file ? file(t.file) : "refused";
    EXPECT_EQ(readinp_took(dir, "Theta", t.text), want) << "READINP series";
    EXPECT_EQ(readinp_took(dir, "Ca_dep", t.text), want) << "READINP table row";
    EXPECT_EQ(readinp_took(dir, "SO4obs", t.text), want) << "READINP observation";
    EXPECT_EQ(readinpw_took(dir, t.text), want) << "READINPW series";
    EXPECT_EQ(getobs_took(dir, t.text), want) << "GETOBS";
    const std::string fr = t.is == Is::constant ? "constant, time " + std::to_string(std::trunc(t.x)) : want;
    EXPECT_EQ(freadobs_took(dir, t.text), fr) << "FREADOBS";
    EXPECT_EQ(yearly_took(true, t.text), want) << "INVEC0";
    EXPECT_EQ(yearly_took(false, t.text), want) << "VARIN02";
  }
}
