// The program's readers through their C++ interface, on files that differ
// from a plain one only in line width and line ends: the project file (read
// through the real engine, its values as the window takes them), the
// sibling model's data file as the merge takes it, and the help topic index.
// The wanted item stands beyond character 256, 512, 1024 and 100,000 of its
// line, or the lines end in "\n", "\r\n" or a lone "\r", or byte-order marks
// stand before the first line; each reader must give what the plain file
// gives (worked out by hand from the files below). The same files saved as
// UTF-16 are refused with a message that names the encoding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LongLines.h"
#include "TempFolder.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/HelpBrowser.h"
#include "core/MergeQVZ.h"
#include "core/THydrology.h"

namespace {

using namespace long_lines;

THydrology& store() {
  static const std::unique_ptr<THydrology> h = std::make_unique<THydrology>(BRISKO_PROGRAM_DIR);
  return *h;
}

// The project file: numbers and texts as the store and the window take them,
// or the engine's message when it refuses the file.
std::string project(const TempFolder& dir, const Layout& l) {
  THydrology& h = store();
  try {
    h.ReadInputFile(dir.write("p.txt", lines(l, {"SiteInfo Hilltop", far("Latitude", l.at) + "52.5",
                                                 "Longitude " + far("", l.at) + "5.5", "MetYears 3"})));
  } catch (const EBriskoError& e) {
    std::string m = e.what();
    return "refused: " + m.erase(m.find_last_not_of(' ') + 1);  // the message buffer's blanks
  }
  bool read = false;
  std::string site;
  h.GetKeywordText("SiteInfo", read, site);
  return "site=" + site + " lat=" + num(h.Latitude) + " lon=" + num(h.Longitude) + " years=" +
         std::to_string(h.NYears);
}

// The merge of rf_min into a data file: the merged text with each of the
// file's line ends shown as "|", the long line as "<note>"; byte-order marks
// stay in front, those in front of later lines too (not shown). A data
// file the merge refuses gives the refusal.
std::string merge(const TempFolder&, const Layout& l) {
  const std::string note = far("note", l.at) + "x";
  brisko::MergeSettings s;
  s.selected[0] = true;
  s.fields[0] = "0.5432";
  s.date = "13/12/2026";
  const std::string data = lines(l, {"rf_min 0.3", note, "TempC 8"});
  if (const auto refusal = BriskoSession::MergeFileRefusal("qvz.dat", data))
    return "refused: " + refusal->text.toStdString();
  const std::string merged = brisko::MergeDataText(data, s);
  if (!merged.starts_with(l.start)) return "the byte-order marks are not in front";
  std::string out;
  int marked = 0;  // lines after the first with their marks in front
  for (std::size_t p = l.start.size(); p < merged.size();) {
    if (merged.compare(p, l.eol.size(), l.eol) == 0) {
      out += '|';
      p += l.eol.size();
      if (!l.line_marks.empty() && merged.compare(p, l.line_marks.size(), l.line_marks) == 0) {
        p += l.line_marks.size();
        ++marked;
      }
    } else if (merged.compare(p, note.size(), note) == 0) {
      out += "<note>";
      p += note.size();
    } else {
      out += merged[p++];
    }
  }
  if (!l.line_marks.empty() && marked != 2) return "the byte-order marks in front of the two later lines are not kept";
  return out;
}

// The help topic index, two topics.
std::string help(const TempFolder& dir, const Layout& l) {
  HelpBrowser h;
  try {
    h.ReadHeader(dir.write("Brisko.h", lines(l, {"#define Albedo 40", "#define Latitude 12"})));
  } catch (const EBriskoError& e) {
    return std::string("refused: ") + e.what();
  }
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

TEST(ProgramLongLines, EveryLineEndAfterByteOrderMarks) { expect_every_line_end_after_a_byte_order_mark(readers()); }

TEST(ProgramLongLines, FilesInUtf16AreRefused) {
  const auto in = [](const std::string& e) { return "in " + e + " (save it as UTF-8)"; };
  const std::vector<Refusal> wants{
      {"project file",
       [&](const std::string& d, const std::string& e) { return "refused: Fil2List: File " + in(e) + ":  " + d + "/p.txt"; }},
      {"merge",
       [&](const std::string&, const std::string& e) {
         return "refused: The QVZ file qvz.dat is " + in(e) + " !\nThe QVZ file is unchanged.";
       }},
      {"help index",
       [&](const std::string& d, const std::string& e) {
         return "refused: Help header file " + d + "/Brisko.h is " + in(e) + " !";
       }},
  };
  expect_wide_refused(readers(), wants);
}
