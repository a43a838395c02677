// Every message of the readers that speaks of a file names it, through the
// C interface, in the buffer it goes into (127 characters; 63 for INVEC0 and
// VARIN02): each file stands in a folder so deep that no path fits a message
// whole (over 150 characters), and the counts and line numbers are the
// longest a reader meets in a file (a million lines: seven digits; column
// numbers up to the 32-bit limit). The message keeps its words, counts and
// reasons whole and names the file by the end of its path: "..." and as
// much of the path as the words leave. Where the full words do not leave
// room for the whole name, the message says it in fewer words where it has
// them (the counts of an observation file, the reasons of a file that
// cannot be opened, the yearly readers' messages).
//
// The expected texts are the words of each message, written out here, and
// the end of the path in the room they leave, counted by hand: 127 (or 63)
// minus the words.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "ReadinpCall.h"
#include "ReaderCalls.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using record_fields::text_of;

constexpr std::size_t kRoom = BRISKO_TEXTLEN - 1;
constexpr std::size_t kShort = BRISKO_MSGLEN_SHORT - 1;

// A million lines: the longest counts and line numbers of the table.
constexpr int kMillion = 1000000;

// A folder of the run with folders of long names below it: one whose paths
// have about 100 characters (for the readers whose text buffers take 127),
// and two levels below it (paths of over 190, for those that take 256).
struct Deep {
  TempFolder tmp{"file_names"};
  std::string dir, mid;
  Deep() {
    const std::string level = "observations_of_the_site_in_the_upper_valley_";
    const std::size_t used = tmp.dir().size() + 1;
    mid = tmp.dir() + "/" + std::string(used < 99 ? 100 - used : 1, 'v');
    dir = mid + "/" + level + "2/" + level + "3";
    std::filesystem::create_directories(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string near(const std::string& name) const { return mid + "/" + name; }
  std::string write(const std::string& file, const std::string& text) const {
    return tmp.write(file.substr(tmp.dir().size() + 1), text);
  }
};

// What a message holds of a path in k characters: the path, or "..." and its
// last k - 3 characters.
std::string end_of(const std::string& path, std::size_t k) {
  return path.size() <= k ? path : "..." + path.substr(path.size() - (k - 3));
}

// n copies of a line.
std::string times(int n, const std::string& line) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * line.size());
  for (int k = 0; k < n; ++k) s += line;
  return s;
}

// An observation file of the longest counts: 999,999 comment lines, a
// million lines whose time is a word, a million lines without their value.
std::string counts_file() { return times(kMillion - 1, "!\n") + times(kMillion, "x,1\n") + times(kMillion, "2001,\n"); }

// The same with 1001 observations after them: more than the readers' 1000
// rows.
std::string full_file() { return counts_file() + times(1001, "2001,5\n"); }

// A yearly file whose millionth data line holds the given line.
std::string yearly_file(const std::string& last) { return times(kMillion - 1, "1990 1\n") + last + "\n"; }

std::string prepobs_msg(const std::string& file, int32_t col = 1) {
  OUTVAR rec{};
  record_fields::put(rec.FILE, OUTVAR_FILELEN, file);
  rec.COL = col;
  const float xmiss = -999.0f;
  const int32_t first = 1600, last = 2500;
  int32_t n = -7;
  std::vector<float> obs(3 * PREPOBS_MAXOBS);
  std::array<char, BRISKO_TEXTLEN> msg{};
  PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
  return text_of(msg.data(), msg.size());
}

std::string monplot_obs_msg(const Deep& d, const std::string& file) {
  monplot_call::MonplotCall p = reader_calls::no3_page();
  p.obs[0] = monplot_call::source(file, 'x', 1);
  return p.run(d.tmp.path("plot.eps"));
}

std::string monplot_cmp_msg(const Deep& d, const std::string& file) {
  monplot_call::MonplotCall p = reader_calls::no3_page();
  p.cmp[0] = monplot_call::source(file);
  return p.run(d.tmp.path("plot.eps"));
}

std::string yearly_msg(bool invec, const std::string& spec) {
  const std::string s = reader_calls::yearly(invec, spec, 1990, 1991);
  return s.substr(5, s.find('\'', 5) - 5);
}

int32_t no_model(const char*, int32_t) { return 0; }

std::string readinp_msg(const std::string& file) {
  readinp_call::ReadinpCall r(1990, 1992, "QVZ", file);
  r.run(0, nullptr, no_model, nullptr);
  return text_of(r.msg.data(), r.msg.size());
}

// UTF-16 (little-endian, no mark) of an ASCII text after a Russian first
// line ("Влажность"): no NUL byte in that line; the blanks and digits after
// it tell the encoding.
std::string utf16_after_russian(const std::string& ascii) {
  std::string s("\x12\x04\x3B\x04\x30\x04\x36\x04\x3D\x04\x3E\x04\x41\x04\x42\x04\x4C\x04\r\0\n\0", 22);
  for (const char c : ascii) {
    s += c;
    s += '\0';
  }
  return s;
}

struct Row {
  const char* what;
  std::function<std::string()> run;
  std::string before;  // the words before the name
  std::string path;    // the file's
  std::string after;   // the words after it
  std::size_t room = kRoom;
};

}  // namespace

TEST(FileNames, EveryMessageNamesItsFileByThePathsEnd) {
  const Deep d;
  // Files of the deep folder (for the readers of 256-character names) and
  // of the first level (for those of 127).
  const std::string counts = d.write(d.path("c.dat"), counts_file());
  const std::string full = d.write(d.path("f.dat"), full_file());
  const std::string wide = d.write(d.path("u.dat"), utf16_after_russian("1990 0.1\r\n1991 0.2\r\n"));
  const std::string series = d.write(d.path("y.dat"), yearly_file("1991 x"));
  const std::string soil = d.write(d.path("soil.inp"), "SiteInfo Hill\nthick 0.4\nTheta " + series + ";\\1\n");
  const std::string folder = d.path("folder.dat");
  std::filesystem::create_directories(folder);
  const std::string y = d.write(d.near("y.dat"), yearly_file("1991 x"));
  const std::string noyear = d.write(d.near("n.dat"), yearly_file("x 1"));
  const std::string wide_near = d.write(d.near("u.dat"), utf16_after_russian("1990 0.1\r\n1991 0.2\r\n"));
  const std::string comments = d.write(d.near("comments.dat"), "! only\n! comments\n");
  const std::string dep = d.write(d.near("dep.dat"), "!Year Dep\n2001 5\n");
  const std::string met = d.write(d.near("met.dat"), times(kMillion - 1, "!\n") + "1 x\n");
  const std::string near_folder = d.near("folder.dat");
  std::filesystem::create_directories(near_folder);
  const std::string counts_words =
      "1000000 values not a number, 1000000 lines without column 1 (first lines 1000000, 2000000)";

  const std::vector<Row> rows{
      // PREPOBS (and what FREADOBS and MONPLOT read through it)
      {"PREPOBS, no such file", [&] { return prepobs_msg(d.path("none.dat")); }, "xFile  ", d.path("none.dat"),
       "  not found"},
      {"PREPOBS, UTF-16 after a Russian first line", [&] { return prepobs_msg(wide); },
       "xFile in UTF-16 (save it as UTF-8):  ", wide, ""},
      {"PREPOBS, a folder", [&] { return prepobs_msg(folder); }, "xFile  ", folder,
       "  cannot be opened for reading: not a file"},
      {"PREPOBS, a column beyond every line", [&] { return prepobs_msg(counts, 2147483647); },
       "xColumn 2147483647 lies beyond every line of file  ", counts, ""},
      {"PREPOBS, a million values and lines passed over", [&] { return prepobs_msg(counts); },
       "x" + counts_words + " in  ", counts, ""},
      {"PREPOBS, the same and more rows than room", [&] { return prepobs_msg(full); },
       "x" + counts_words + ", more than 1000 rows in  ", full, ""},
      {"FREADOBS, the same", [&] { return reader_calls::freadobs_call(full + ";\\1").msg; },
       "x" + counts_words + ", more than 1000 rows in  ", full, ""},
      {"MONPLOT's observations, a million values and lines passed over", [&] { return monplot_obs_msg(d, counts); },
       "x" + counts_words + " in  ", counts, ""},
      {"MONPLOT, a comparison file that is not there", [&] { return monplot_cmp_msg(d, d.path("earlier.mon")); },
       "xplotcomp: File does not exist:  ", d.path("earlier.mon"), ""},
      {"MONPLOT, a comparison file in UTF-16", [&] { return monplot_cmp_msg(d, wide); },
       "xplotcomp: File in UTF-16:  ", wide, ""},
      // READINP, its series reader, READMET, GETMET
      {"READINP, no such input file", [&] { return readinp_msg(d.path("none.inp")); },
       "xREADINP: File does not exist:  ", d.path("none.inp"), ""},
      {"READINP, a series file's millionth data line", [&] { return readinp_msg(soil); },
       "xVARIN01: Data line 1000000, column 1: no number:  ", series, ""},
      {"READMET, no such project file", [&] { return reader_calls::Met(d.path("none.txt")).message(); },
       "xFil2List: File  ", d.path("none.txt"), "  does not exist!"},
      {"READMET, a project file in UTF-16", [&] { return reader_calls::Met(wide).message(); },
       "xFil2List: File in UTF-16:  ", wide, ""},
      {"GETMET, no number in column 2147483647 of the millionth line",
       [&] {
         const std::string f = met + ";#2147483647";
         return reader_calls::Met365(f, f, f).message();
       },
       "xDATIN00: No number in column 2147483647 of line 1000000 in  ", met, ""},
      {"GETMET, a climate-normals file that is a folder",
       [&] { return reader_calls::Met365("", "", "", near_folder).message(); },
       "xGetMet: DefMetFile not opened (not a file):  ", near_folder, ""},
      // INVEC0 and VARIN02: 63 characters, in fewer words where needed
      {"INVEC0, no such file", [&] { return yearly_msg(true, d.near("none.dat") + ";\\1"); },
       "xINVEC0: File does not exist:  ", d.near("none.dat"), "", kShort},
      {"INVEC0, UTF-16", [&] { return yearly_msg(true, wide_near + ";\\1"); }, "xINVEC0: File in UTF-16: ", wide_near,
       "", kShort},
      {"INVEC0, no year in the millionth data line", [&] { return yearly_msg(true, noyear + ";\\1"); },
       "xINVEC0: File ", noyear, ": No year in data line 1000000", kShort},
      {"INVEC0, no number in the millionth data line", [&] { return yearly_msg(true, y + ";\\1"); },
       "xINVEC0: Data line 1000000, column 1: no number: ", y, "", kShort},
      // Its words and "...dep.dat" would take 64: the words give way by a
      // blank.
      {"VARIN02, no number in column 2147483646", [&] { return yearly_msg(false, dep + ";\\2147483646"); },
       "xVARIN02: Data line 1, column 2147483646: no number: ", dep, "", kShort},
      {"VARIN02, a column name not in the header", [&] { return yearly_msg(false, dep + ";Depth"); },
       "xVARIN02: No column  Depth  in  ", dep, "", kShort},
      {"VARIN02, comments only", [&] { return yearly_msg(false, comments + ";\\1"); }, "xVARIN02: No data in  ",
       comments, "", kShort},
  };
  for (const Row& r : rows) {
    // The whole name would not fit.
    ASSERT_GT(r.before.size() + r.path.size() + r.after.size(), r.room) << r.what;
    const std::string want = r.before + end_of(r.path, r.room - r.before.size() - r.after.size()) + r.after;
    EXPECT_EQ(r.run(), want) << r.what;
  }

  // MONPLOT's page in a folder that is not there: the name (127
  // characters, all the field holds) keeps its end after the words.
  const std::string no_folder = d.tmp.dir() + "/no_such_folder/";
  const std::string eps = no_folder + std::string(kRoom - no_folder.size() - 9, 'p') + "/plot.eps";
  monplot_call::MonplotCall p = reader_calls::no3_page();
  const std::string words = "xMonplot: Cannot create EPS file ", reason = ": its folder does not exist";
  EXPECT_EQ(p.run(eps), words + end_of(eps, kRoom - words.size() - reason.size()) + reason);
}
