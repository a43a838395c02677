// Tables of readers run on files that differ from a plain one only in line
// width and line ends: the item a reader wants stands beyond character 256,
// 512, 1024 and 100,000 of its line, or every line ends in "\n", "\r\n" or a
// lone "\r". Each reader writes its file for a layout, reads it and returns a
// short text of what it got, which must be the same in every layout (the
// plain file's outcome, worked out by hand in each table).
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

struct Layout {
  std::size_t at = 0;      // the wanted item starts after this character of its line
  std::string eol = "\n";  // every line's end
  std::string start;       // the file's first bytes before its first line (a byte-order mark)
};

// head, blank-padded to `at` characters (at least one blank after it).
inline std::string far(const std::string& head, std::size_t at) {
  return head + std::string(std::max(at, head.size() + 1) - head.size(), ' ');
}

// The lines, each followed by the layout's line end.
inline std::string lines(const Layout& l, std::initializer_list<std::string> ls) {
  std::string s = l.start;
  for (const std::string& x : ls) s += x + l.eol;
  return s;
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
      if (r.wide) expect_row(r, Layout{at, "\n", ""}, "item after character " + std::to_string(at), after);
}

// Every reader on the plain file with each of the three line ends.
inline void expect_every_line_end(const std::vector<Reader>& readers, const std::function<void()>& after = {}) {
  for (const LineEnd& e : kLineEnds)
    for (const Reader& r : readers) expect_row(r, Layout{0, e.eol, ""}, std::string(e.what) + " line ends", after);
}

// Every reader on the plain file behind a UTF-8 byte-order mark (as some
// editors write one), with each of the three line ends.
inline void expect_every_line_end_after_a_byte_order_mark(const std::vector<Reader>& readers,
                                                          const std::function<void()>& after = {}) {
  for (const LineEnd& e : kLineEnds)
    for (const Reader& r : readers)
      expect_row(r, Layout{0, e.eol, "\xEF\xBB\xBF"}, std::string("byte-order mark, ") + e.what + " line ends", after);
}

}  // namespace long_lines
