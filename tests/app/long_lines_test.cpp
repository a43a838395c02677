// The program's readers through their C++ interface, on files that differ
// from a plain one only in line width and line ends: the project file (read
// through the real engine, its values as the window takes them), the
// sibling model's data file as the merge takes it, and the help topic index.
// The wanted item stands beyond character 256, 512, 1024 and 100,000 of its
// line, or the lines end in "\n", "\r\n" or a lone "\r"; each reader must
// give what the plain file gives (worked out by hand from the files below).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LongLines.h"
#include "TempFolder.h"
#include "core/HelpBrowser.h"
#include "core/MergeQVZ.h"
#include "core/THydrology.h"

namespace {

using namespace long_lines;

THydrology& store() {
  static const std::unique_ptr<THydrology> h = std::make_unique<THydrology>(BRISKO_PROGRAM_DIR);
  return *h;
}

// The project file: numbers and texts as the store and the window take them.
std::string project(const TempFolder& dir, const Layout& l) {
  THydrology& h = store();
  h.ReadInputFile(dir.write("p.txt", lines(l, {"SiteInfo Hilltop", far("Latitude", l.at) + "52.5",
                                               "Longitude " + far("", l.at) + "5.5", "MetYears 3"})));
  bool read = false;
  std::string site;
  h.GetKeywordText("SiteInfo", read, site);
  return "site=" + site + " lat=" + num(h.Latitude) + " lon=" + num(h.Longitude) + " years=" +
         std::to_string(h.NYears);
}

// The merge of rf_min into a data file: the merged text with each of the
// file's line ends shown as "|", the long line as "<note>".
std::string merge(const TempFolder&, const Layout& l) {
  const std::string note = far("note", l.at) + "x";
  brisko::MergeSettings s;
  s.selected[0] = true;
  s.fields[0] = "0.5432";
  s.date = "13/12/2026";
  const std::string merged = brisko::MergeDataText(lines(l, {"rf_min 0.3", note, "TempC 8"}), s);
  std::string out;
  for (std::size_t p = 0; p < merged.size();) {
    if (merged.compare(p, l.eol.size(), l.eol) == 0) {
      out += '|';
      p += l.eol.size();
    } else if (merged.compare(p, note.size(), note) == 0) {
      out += "<note>";
      p += note.size();
    } else {
      out += merged[p++];
    }
  }
  return out;
}

// The help topic index, two topics.
std::string help(const TempFolder& dir, const Layout& l) {
  HelpBrowser h;
  h.ReadHeader(dir.write("Brisko.h", lines(l, {"#define Albedo 40", "#define Latitude 12"})));
  return "count=" + std::to_string(h.Count()) + " Albedo=" + std::to_string(h.FindTopic("Albedo")) +
         " Latitude=" + std::to_string(h.FindTopic("Latitude"));
}

const std::vector<Reader>& readers() {
  static const std::vector<Reader> r{
      {"project file", project, "site=Hilltop lat=52.5 lon=5.5 years=3"},
      {"merge", merge,
       "!rf_min 0.3 ! commented out by Brisko|rf_min      0.543200016021729  ! from Brisko 13/12/2026|<note>|"
       "TempC 8|"},
      // The help index reads its lines in pieces of 79 characters, each a
      // topic of its own (at most 250): its lines have no width to test.
      {"help index", help, "count=2 Albedo=40 Latitude=12", false},
  };
  return r;
}

}  // namespace

TEST(ProgramLongLines, TheWantedItemBeyondEveryWidth) { expect_every_width(readers()); }

TEST(ProgramLongLines, EveryLineEnd) { expect_every_line_end(readers()); }
