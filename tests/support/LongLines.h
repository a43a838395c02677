// Tables of readers run on files that differ from a plain one only in line
// width and line ends: the item a reader wants stands beyond character 256,
// 512, 1024 and 100,000 of its line, or every line ends in "\n", "\r\n" or a
// lone "\r", or the file starts with one or two UTF-8 byte-order marks. Each
// reader writes its file for a layout, reads it and returns a short text of
// what it got, which must be the same in every layout (the plain file's
// outcome, worked out by hand in each table). The same files saved as UTF-16
// are refused, each reader in its own words (a table of its own).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace long_lines {

enum class Utf16 { no, little_endian, big_endian };

struct Layout {
  std::size_t at = 0;      // the wanted item starts after this character of its line
  std::string eol = "\n";  // every line's end
  std::string start;       // the file's first bytes before its first line (byte-order marks)
  Utf16 utf16 = Utf16::no;  // the file saved as UTF-16, with its byte-order mark
};

// The file's bytes for a text of the layout's lines: its start in front,
// saved as UTF-16 where the layout says so (all ASCII here).
inline std::string file_text(const Layout& l, const std::string& text) {
  const std::string plain = l.start + text;
  return l.utf16 == Utf16::no ? plain : utf16_text(plain, l.utf16 == Utf16::little_endian);
}

// head, blank-padded to `at` characters (at least one blank after it).
inline std::string far(const std::string& head, std::size_t at) {
  return head + std::string(std::max(at, head.size() + 1) - head.size(), ' ');
}

// The lines, each followed by the layout's line end.
inline std::string lines(const Layout& l, std::initializer_list<std::string> ls) {
  std::string s;
  for (const std::string& x : ls) s += x + l.eol;
  return file_text(l, s);
}

inline std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

inline std::string values(std::span<const float> v) {
  std::string s;
  for (float x : v) s += (s.empty() ? "" : " ") + num(static_cast<double>(x));
  return s;
}

struct Reader {
  const char* name;
  std::function<std::string(const TempFolder&, const Layout&)> run;
  std::string want;  // the outcome in every layout
  bool wide = true;  // false: the reader's lines have no width to test
};

inline constexpr std::array<std::size_t, 4> kWidths{256, 512, 1024, 100000};

struct LineEnd {
  const char* what;
  const char* eol;
};
inline constexpr std::array<LineEnd, 3> kLineEnds{{{"LF", "\n"}, {"CRLF", "\r\n"}, {"lone CR", "\r"}}};

// One reader in one layout, each in a fresh folder; an exception is a
// failure of that row. `after` runs after each row (checks of left-overs).
inline void expect_row(const Reader& r, const Layout& l, const std::string& row, const std::function<void()>& after) {
  TempFolder dir("long_lines");
  try {
    EXPECT_EQ(r.run(dir, l), r.want) << r.name << ", " << row;
  } catch (const std::exception& e) {
    ADD_FAILURE() << r.name << ", " << row << ": " << e.what();
  }
  if (after) after();
}

// Every reader with its wanted item after each width, lines ended by "\n".
inline void expect_every_width(const std::vector<Reader>& readers, const std::function<void()>& after = {}) {
  for (const std::size_t at : kWidths)
    for (const Reader& r : readers)
      if (r.wide) expect_row(r, Layout{at, "\n", "", Utf16::no}, "item after character " + std::to_string(at), after);
}

// Every reader on the plain file with each of the three line ends.
inline void expect_every_line_end(const std::vector<Reader>& readers, const std::function<void()>& after = {}) {
  for (const LineEnd& e : kLineEnds)
    for (const Reader& r : readers) expect_row(r, Layout{0, e.eol, "", Utf16::no}, std::string(e.what) + " line ends", after);
}

// Every reader on the plain file behind a UTF-8 byte-order mark (as some
// editors write one), and behind two (two marked files joined into one),
// with each of the three line ends.
inline void expect_every_line_end_after_a_byte_order_mark(const std::vector<Reader>& readers,
                                                          const std::function<void()>& after = {}) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& marks : {bom, bom + bom})
    for (const LineEnd& e : kLineEnds)
      for (const Reader& r : readers)
        expect_row(r, Layout{0, e.eol, marks, Utf16::no},
                   std::to_string(marks.size() / 3) + " byte-order mark(s), " + e.what + " line ends", after);
}

// What a reader gives for its file saved as UTF-16; `dir` is the folder that
// holds the file.
struct Refusal {
  const char* name;  // the reader's, as in its table
  std::function<std::string(const std::string& dir)> want;
};

// Every reader on its files saved as UTF-16 (as some editors save "Unicode"
// text, with "\r\n" line ends), in both byte orders: each must have its row
// in `wants` and give it.
inline void expect_utf16_refused(const std::vector<Reader>& readers, const std::vector<Refusal>& wants,
                                 const std::function<void()>& after = {}) {
  for (const Utf16 order : {Utf16::little_endian, Utf16::big_endian}) {
    const std::string row = order == Utf16::little_endian ? "UTF-16 little-endian" : "UTF-16 big-endian";
    for (const Reader& r : readers) {
      const auto w = std::find_if(wants.begin(), wants.end(), [&](const Refusal& x) { return x.name == std::string(r.name); });
      if (w == wants.end()) {
        ADD_FAILURE() << r.name << ": no row for a file in UTF-16";
        continue;
      }
      TempFolder dir("long_lines");
      try {
        EXPECT_EQ(r.run(dir, Layout{0, "\r\n", "", order}), w->want(dir.dir())) << r.name << ", " << row;
      } catch (const std::exception& e) {
        ADD_FAILURE() << r.name << ", " << row << ": " << e.what();
      }
      if (after) after();
    }
  }
}

}  // namespace long_lines
