// Texts that the exports hand out, when a value of an input file holds a NUL
// byte: the site text of a project file or of a soil model's input file, a
// file name that READMET, READINP or GETOBS hands back or that lands in a
// message, a key that a dictionary gives. A C caller reads these texts up to
// their first NUL and a Fortran caller sees every byte, so a NUL may stand
// only at the end of a buffer (after its blank padding) and nowhere in a
// record field: the NUL of the file reads as a blank, as the readers take it
// when they compare keys. Each row writes one input file through the public
// headers against the built libraries and compares the whole buffer or field
// byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReaderCalls.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using namespace std::string_literals;  // "...\0..."s keeps the NUL


// What a caller's buffer of n bytes must hold for a text, and what a record
// field of n bytes must hold.
using record_fields::handed;
using record_fields::padded;

// "@DIR@" in an expected text stands for the folder of the input file.
std::string with_dir(std::string s, const std::string& dir) {
  const std::string mark = "@DIR@";
  for (std::size_t p = s.find(mark); p != std::string::npos; p = s.find(mark, p + dir.size()))
    s.replace(p, mark.size(), dir);
  return s;
}

// The bytes an export handed out, and whether they are a NUL-ended buffer
// (message, site text, file name) or a blank-padded record field.
struct Handed {
  std::string bytes;
  bool buffer;
};
Handed buffer(const char* p, std::size_t n) { return {std::string(p, n), true}; }
Handed field(const char* p, std::size_t n) { return {std::string(p, n), false}; }

void expect_handed(const Handed& h, const std::string& text, const std::string& what) {
  const std::string want = h.buffer ? handed(text, h.bytes.size()) : padded(text, h.bytes.size());
  EXPECT_EQ(h.bytes, want) << what;
}

// --- READMET ----------------------------------------------------------------

// One READMET call, preset as the program presets it: output name
// "brisko.out" (or blank, to take the project's), the rest marks.
struct ReadMet {
  FILLIST par{};
  std::array<char, 128> defmet{}, out{}, site{}, temp{}, prec{}, sun{}, msg{};
  std::array<char, 2> flag{};
  float lon = -1, lat = -1, albedo = -1, thsat = -1, thfc = -1, thwp = -1, th1bar = -1, clay = 10,
        silt = -1, sand = 30, orgc = -1, bulkdens = -1, gddlim = -1;
  int32_t begyear = -1, metyears = -1, modbulk = -1;
  std::array<int32_t, 3> ires{-1, -1, -1};

  ReadMet(const std::string& file, bool caller_names_output) {
    for (auto* b : {&defmet, &site, &temp, &prec, &sun, &msg}) b->fill('#');
    flag.fill('#');
    if (caller_names_output) std::strcpy(out.data(), "brisko.out");
    std::strcpy(par.PROG, "Brisko");
    std::strncpy(par.FILE, file.c_str(), sizeof par.FILE - 1);
    READMET(&par, defmet.data(), out.data(), flag.data(), site.data(), &lon, &lat, &begyear, &metyears,
            ires.data(), temp.data(), prec.data(), sun.data(), &albedo, &thsat, &thfc, &thwp, &th1bar, &clay,
            &silt, &sand, &orgc, &modbulk, &bulkdens, &gddlim, msg.data());
  }
};

TEST(HandedTexts, ReadmetTextsFromAProjectWithNulBytes) {
  TempFolder tmp("nul_readmet");
  InFolder here(tmp.dir());
  const std::string dir = tmp.dir() + "/";
  const std::string site = "Latitude 52\nLongitude 9\n";
  struct Row {
    const char* what;
    std::string project;  // after the site lines
    std::string dict;     // the dictionary "dict", when the project names it
    bool caller_names_output;
    std::function<Handed(const ReadMet&)> out;
    std::string expect;  // @DIR@: the project's folder
  };
  const std::string long_name = "a\0"s + std::string(130, 'b');
  const std::vector<Row> rows = {
      {"site text", "SiteInfo Forest\0plot 7\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.site.data(), 128); }, "Forest plot 7"},
      {"site text in the list", "SiteInfo Forest\0plot 7\n"s, "", true,
       [](const ReadMet& r) { return field(r.par.LINE[2], 256); }, "Forest plot 7"},
      {"temperature source", "TempFile t\0a.dat;2\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.temp.data(), 128); }, "@DIR@t a.dat;2"},
      {"precipitation source", "PrecFile p\0a.dat;#3\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.prec.data(), 128); }, "@DIR@p a.dat;#3"},
      {"sunshine source", "SunFile s\0a.dat;Sun\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.sun.data(), 128); }, "@DIR@s a.dat;Sun"},
      {"climate-normals file", "DefMetFile n\0a.grd\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.defmet.data(), 128); }, "@DIR@n a.grd"},
      {"output name of the project", "outfile o\0a.out\n"s, "", false,
       [](const ReadMet& r) { return buffer(r.out.data(), 128); }, "@DIR@o a.out"},
      {"time resolution in the message", "TimeResolution 1\0x\n"s, "", true,
       [](const ReadMet& r) { return buffer(r.msg.data(), 128); },
       "xReadMet:  TimeResolution must hold whole numbers:  1 x"},
      {"file name too long for the engine, in the message", "TempFile " + long_name + "\n", "", true,
       [](const ReadMet& r) { return buffer(r.msg.data(), 128); },
       // Too long to hold whole by its nature: the name keeps its end.
       "xReadMet:  File name of TempFile longer than 127 characters:  ..." + std::string(62, 'b')},
      // A NUL inside a word of the dictionary: the word equals no key.
      {"key from the dictionary, in the message", "Dictionary dict\nLat 1\n", "Lat Lati\0tude\n"s, true,
       [](const ReadMet& r) { return buffer(r.msg.data(), 128); },
       "xReadMet:  Dictionary  dict  holds a NUL byte inside a word!"},
      {"key from the dictionary, in the list", "Dictionary dict\nLat 1\n", "Lat Lati\0tude\n"s, true,
       [](const ReadMet& r) { return field(r.par.KEY[2], 16); }, "Lati tude"},
  };
  for (const Row& row : rows) {
    const std::string file = tmp.write("project.txt", site + row.project);
    tmp.write("dict", row.dict);
    const auto r = std::make_unique<ReadMet>(file, row.caller_names_output);
    expect_handed(row.out(*r), with_dir(row.expect, dir), row.what);
  }
}

// --- FIL2LIST and GETOBS ----------------------------------------------------

TEST(HandedTexts, KeywordListAndObservationRecordFromAFileWithNulBytes) {
  TempFolder tmp("nul_list");
  InFolder here(tmp.dir());
  const std::string dir = tmp.dir() + "/";
  struct Row {
    const char* what;
    std::string keys;
    std::string dict;
    std::function<Handed(const FILLIST&, const OUTVAR&)> out;
    std::string expect;
  };
  const std::vector<Row> rows = {
      {"value", "Name a\0b c\n"s, "", [](const FILLIST& p, const OUTVAR&) { return field(p.LINE[0], 256); },
       "a b c"},
      {"value ending in a NUL", "Name ab\0\n"s, "",
       [](const FILLIST& p, const OUTVAR&) { return field(p.LINE[0], 256); }, "ab"},
      {"key from the dictionary", "Dictionary dict\nNm 1\n", "Nm Na\0me\n"s,
       [](const FILLIST& p, const OUTVAR&) { return field(p.KEY[0], 16); }, "Na me"},
      {"observation file of GETOBS", "SO4obs o\0b.dat;\\2\n"s, "",
       [](const FILLIST&, const OUTVAR& r) { return field(r.FILE, 256); }, "@DIR@o b.dat"},
  };
  const MDXFN mdx = [](const char* name, int32_t len) -> int32_t {
    return std::string(name, static_cast<std::size_t>(len)) == "SO4" ? 1 : 0;
  };
  for (const Row& row : rows) {
    auto par = std::make_unique<FILLIST>();
    std::memset(par.get(), ' ', sizeof(FILLIST));
    const std::string file = tmp.write("keys.txt", row.keys);
    tmp.write("dict", row.dict);
    std::memcpy(par->FILE, file.data(), file.size());
    FIL2LIST(par.get());
    OUTVAR rec;
    std::memset(&rec, ' ', sizeof rec);
    GETOBS(mdx, par.get(), "SO4", 3, &rec, nullptr);
    expect_handed(row.out(*par, rec), with_dir(row.expect, dir), row.what);
  }
}

// --- READINP and READINPW ---------------------------------------------------

constexpr int32_t kIb = 1990, kIe = 1999;
constexpr std::size_t kN = kIe - kIb + 1;

// Model-index function: SO4 is variable 1, Ca variable 2.
int32_t soil_index(const char* name, int32_t len) {
  const std::string n(name, static_cast<std::size_t>(len));
  return n == "SO4     " ? 1 : n == "Ca      " ? 2 : 0;
}

// One READINP call of the QVZ model on IB..IE = 1990..1999, then, when it
// succeeded, READINPW on the same list.
struct ReadInp {
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  std::array<char, 128> site{}, msg{}, wmsg{};
  int32_t iyrb = 0, iyre = 0, nstep = 0, addso4ss = 0, excmod = 0, rcoomod = 0, orgmodw = 0;
  float thick = 1, bulkdens = 1, cec = 1, eca0 = 1, emg0 = 1, ek0 = 1, bsat0 = 1, expal = 1, cpool0 = 1,
        cnrat0 = 1, cnratmin = 1, cnratmax = 1, cnratseq = 1, fde = 1, parentca = 1, alox0 = 1, so4admax = 1,
        so4half = 1, po4admax = 1, po4half = 1, exph = 1, fni = 1;
  float areac = 1, areal = 1, depthl = 1, pco2facw = 1, expalw = 1, lgkaloxw = 1;
  std::vector<float> theta, pco2fac, lgkalox, nimacc, crcoo, tempc, percol, alwe, nfix, weath, uptake, dep,
      mdocw;
  std::array<float, 36> lgkex{};
  std::array<float, 3> rcoopars{}, orgparw{};
  std::array<float, 9> cmin{}, ret{};
  std::array<float, 2> alapars{}, alaparw{};
  OUTVAR monfile{}, balfile{};
  std::array<OUTVAR, 2> obsrec{};

  explicit ReadInp(const std::string& file)
      : theta(kN), pco2fac(kN), lgkalox(kN), nimacc(kN), crcoo(kN), tempc(kN), percol(kN), alwe(kN), nfix(kN),
        weath(9 * kN), uptake(9 * kN), dep(9 * kN), mdocw(kN) {
    std::memset(par.get(), ' ', sizeof(FILLIST));
    std::memcpy(par->PROG, "QVZ", 3);
    std::memcpy(par->FILE, file.data(), file.size());
    for (auto* b : {&site, &msg, &wmsg}) b->fill('#');
    for (OUTVAR* r : {&monfile, &balfile, &obsrec[0], &obsrec[1]}) std::memset(r, ' ', sizeof *r);
    const int32_t nvar = 2, ib = kIb, ie = kIe;
    VARDESC vars[2];
    std::memset(vars, ' ', sizeof vars);
    std::memcpy(vars[0].NAME, "SO4", 3);
    std::memcpy(vars[1].NAME, "Ca", 2);
    READINP(&nvar, vars, soil_index, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick,
            &bulkdens, theta.data(), pco2fac.data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(),
            &expal, lgkalox.data(), nimacc.data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde,
            &rcoomod, rcoopars.data(), crcoo.data(), tempc.data(), percol.data(), cmin.data(), weath.data(),
            uptake.data(), dep.data(), &monfile, obsrec.data(), &parentca, &alox0, &so4admax, &so4half,
            &po4admax, &po4half, &exph, alapars.data(), &fni, alwe.data(), nfix.data(), &balfile, msg.data());
    if (msg[0] == 'x') return;
    READINPW(par.get(), &ib, &ie, &iyrb, &iyre, &nstep, &areac, &areal, &depthl, &pco2facw, &expalw,
             &lgkaloxw, ret.data(), &orgmodw, orgparw.data(), mdocw.data(), alaparw.data(), wmsg.data());
  }
};

TEST(HandedTexts, ReadinpTextsFromAnInputFileWithNulBytes) {
  TempFolder tmp("nul_readinp");
  const std::string dir = tmp.dir() + "/";
  struct Row {
    const char* what;
    std::string input;
    std::function<Handed(const ReadInp&)> out;
    std::string expect;  // @DIR@: the input file's folder
  };
  const std::vector<Row> rows = {
      {"site text", "SiteInfo Forest\0plot 7\n"s, [](const ReadInp& r) { return buffer(r.site.data(), 128); },
       "Forest plot 7"},
      {"site text in the list", "SiteInfo Forest\0plot 7\n"s,
       [](const ReadInp& r) { return field(r.par->LINE[0], 256); }, "Forest plot 7"},
      {"series file in the message", "Theta a\0b.dat;1\n"s, [](const ReadInp& r) { return buffer(r.msg.data(), 128); },
       "xVARIN01: File  @DIR@a b.dat  does not exist!"},
      {"series file rewritten in the list", "Theta a\0b.dat;1\n"s,
       [](const ReadInp& r) { return field(r.par->LINE[0], 256); }, "@DIR@a b.dat;1"},
      {"monitoring file", "monfile m\0n.mon\n"s, [](const ReadInp& r) { return field(r.monfile.FILE, 256); },
       "@DIR@m n.mon"},
      {"balance file", "balfile b\0l.bal\n"s, [](const ReadInp& r) { return field(r.balfile.FILE, 256); },
       "@DIR@b l.bal"},
      {"observation file", "SO4obs o\0b.dat;\\2\n"s,
       [](const ReadInp& r) { return field(r.obsrec[0].FILE, 256); }, "@DIR@o b.dat"},
      {"water-body series file in the message", "Area_c 1\nOrgmodw 0\nOrgparw 1 2 3\nmDOCw d\0c.dat;1\n"s,
       [](const ReadInp& r) { return buffer(r.wmsg.data(), 128); },
       "xVARIN01: File  @DIR@d c.dat  does not exist!"},
  };
  for (const Row& row : rows) {
    const auto r = std::make_unique<ReadInp>(tmp.write("in.txt", row.input));
    expect_handed(row.out(*r), with_dir(row.expect, dir), row.what);
  }
}

}  // namespace

namespace {

// The whole message buffer of INVEC0 for a file (that does not exist) and
// of READMET for a project file (that does not exist).
std::string invec0_message(const std::string& name) {
  std::array<char, BRISKO_TEXTLEN> spec{};
  record_fields::put_c(spec.data(), spec.size(), name + ";\\1");
  const int32_t ib = 2000, ie = 2001;
  std::vector<float> vec(2, -7.0f);
  std::array<char, BRISKO_MSGLEN_SHORT> msg{};
  INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
  return std::string(msg.data(), msg.size());
}

std::string readmet_message(const std::string& project) {
  const reader_calls::Met m(project);
  return std::string(m.msg.data(), m.msg.size());
}

}  // namespace

// A file name too long for its message keeps its end, and the cut before
// that end never falls inside a UTF-8 character: a name with "é" (2 bytes)
// standing across the cut keeps the bytes after the letter, the rest of the
// buffer blanks. INVEC0's 64-byte message "xINVEC0: File does not exist:  "
// (31 bytes) leaves "..." and 29 bytes of a name without a folder (all its
// own name); READMET's "xFil2List: File  <name>  does not exist!" leaves
// "..." and 90 of a name whose own name is short. (The names are of files
// that do not exist.)
TEST(HandedTexts, LongNamesAreCutAfterAUtf8Letter) {
  const std::string e = "\xC3\xA9";
  // The letter's second byte is the 29th from the end.
  EXPECT_EQ(invec0_message(std::string(40, 'a') + e + std::string(24, 'a') + ".dat"),
            "xINVEC0: File does not exist:  ..." + std::string(24, 'a') + ".dat" + " " + '\0');
  // The 90th from the end, in a folder's name.
  EXPECT_EQ(readmet_message("/" + std::string(60, 'b') + e + std::string(83, 'b') + "/c.txt"),
            "xFil2List: File  ..." + std::string(83, 'b') + "/c.txt  does not exist! " + '\0');
}

// Bytes that only look like a UTF-8 character (a Latin-1 or CP1252 text:
// an overlong form, a surrogate, a code beyond U+10FFFF) are one character
// each: the cut keeps every byte the buffer has room for. The same files as
// above, their letters in place of "é".
TEST(HandedTexts, LongNamesAreCutAfterValidUtf8LettersOnly) {
  // INVEC0: the bytes of the name's last 29 stay.
  for (const std::string look : {"\xE0\x80\x99", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\xA9"}) {
    const std::string name = std::string(40, 'a') + look + std::string(24, 'a') + ".dat";
    EXPECT_EQ(invec0_message(name), "xINVEC0: File does not exist:  ..." + name.substr(name.size() - 29) + '\0')
        << "INVEC0";
  }
  // READMET: the name's last 90 bytes stay.
  for (const std::string look : {"\xE0\x80\x99", "\xF0\x80\x80\x80", "\xF4\x90\x80\x80"}) {
    const std::string name = "/" + std::string(60, 'b') + look + std::string(83, 'b') + "/c.txt";
    EXPECT_EQ(readmet_message(name),
              "xFil2List: File  ..." + name.substr(name.size() - 90) + "  does not exist!" + '\0')
        << "READMET";
  }
}
