// Tables of readers run on files that differ from a plain one only in line
// width and line ends: the item a reader wants stands beyond character 256,
// 512, 1024 and 100,000 of its line, or every line ends in "\n", "\r\n" or a
// lone "\r", or the file starts with one or two UTF-8 byte-order marks, or
// every line does (marked files joined into one). Each reader writes its
// file for a layout, reads it and returns a short text of what it got, which
// must be the same in every layout (the plain file's outcome, worked out by
// hand in each table). The same files saved as UTF-16 or UTF-32, with a
// byte-order mark or without one, are refused, each reader in its own words
// (a table of its own).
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

// How the file's characters are saved: one byte each, or as code units of
// two or four bytes in either byte order (as editors save "Unicode" text).
enum class Wide { no, utf16_le, utf16_be, utf32_le, utf32_be };

struct Layout {
  std::size_t at = 0;      // the wanted item starts after this character of its line
  std::string eol = "\n";  // every line's end
  std::string start;       // the file's first bytes, before its text (UTF-8 byte-order marks)
  Wide wide = Wide::no;    // the text saved as UTF-16 or UTF-32
  bool wide_mark = true;   // ... with its byte-order mark in front
  std::string line_marks;  // bytes in front of every line after the first (UTF-8 marks)
  bool nul_pad = false;    // two NUL bytes after every word, as some writers pad fields
  std::string first_line;  // a line of its own before the text (UTF-8: a title in any script)
};

inline Layout layout(std::size_t at, const std::string& eol, const std::string& start = "", Wide wide = Wide::no) {
  Layout l;
  l.at = at;
  l.eol = eol;
  l.start = start;
  l.wide = wide;
  return l;
}

// A text in UTF-8 as code units of `unit` bytes (2 or 4), with its
// byte-order mark in front when asked: UTF-16 or UTF-32 of the same
// characters (a character beyond U+FFFF as two UTF-16 units, a surrogate
// pair).
inline std::string wide_text(const std::string& utf8, std::size_t unit, bool little_endian, bool mark) {
  std::string s;
  auto put = [&](unsigned code) {
    for (std::size_t b = 0; b < unit; ++b) {
      const std::size_t shift = 8 * (little_endian ? b : unit - 1 - b);
      s += static_cast<char>((code >> shift) & 0xFFu);
    }
  };
  if (mark) put(0xFEFFu);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = b < 0x80u ? 1 : b < 0xE0u ? 2 : b < 0xF0u ? 3 : 4;
    unsigned code = len == 1 ? b : b & (0xFFu >> (len + 1));
    for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += len;
    if (unit == 2 && code > 0xFFFFu) {
      put(0xD800u + ((code - 0x10000u) >> 10));
      put(0xDC00u + ((code - 0x10000u) & 0x3FFu));
    } else {
      put(code);
    }
  }
  return s;
}

// The text with `marks` in front of every line after the first.
inline std::string marked_lines(const std::string& text, const std::string& marks) {
  if (marks.empty()) return text;
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    s += text[i];
    const bool ends = text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
    if (ends && i + 1 < text.size()) s += marks;
  }
  return s;
}

// The text with two NUL bytes after every word (before the blank or line
// end that follows it).
inline std::string nul_padded(const std::string& text) {
  const auto gap = [](char c) { return c == ' ' || c == '\n' || c == '\r'; };
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (gap(text[i]) && i > 0 && !gap(text[i - 1])) s += std::string(2, '\0');
    s += text[i];
  }
  return s;
}

// The file's bytes for a text of the layout's lines: its start in front,
// the layout's first line before the text, saved as UTF-16 or UTF-32 where
// the layout says so.
inline std::string file_text(const Layout& l, const std::string& text) {
  const std::string first = l.first_line.empty() ? std::string() : l.first_line + l.eol;
  const std::string plain = marked_lines(first + (l.nul_pad ? nul_padded(text) : text), l.line_marks);
  switch (l.wide) {
    case Wide::no:
      return l.start + plain;
    case Wide::utf16_le:
      return l.start + wide_text(plain, 2, true, l.wide_mark);
    case Wide::utf16_be:
      return l.start + wide_text(plain, 2, false, l.wide_mark);
    case Wide::utf32_le:
      return l.start + wide_text(plain, 4, true, l.wide_mark);
    case Wide::utf32_be:
      return l.start + wide_text(plain, 4, false, l.wide_mark);
  }
  return plain;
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
  bool pads = true;  // false: the reader's file has fields of fixed width, which padding moves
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
      if (r.wide) expect_row(r, layout(at, "\n"), "item after character " + std::to_string(at), after);
}

// Every reader on the plain file with each of the three line ends.
inline void expect_every_line_end(const std::vector<Reader>& readers, const std::function<void()>& after = {}) {
  for (const LineEnd& e : kLineEnds)
    for (const Reader& r : readers) expect_row(r, layout(0, e.eol), std::string(e.what) + " line ends", after);
}

// Every reader on the plain file behind a UTF-8 byte-order mark (as some
// editors write one), and behind two (two marked files joined into one),
// with each of the three line ends; and with one or two marks in front of
// every line as well (marked files joined line by line).
inline void expect_every_line_end_after_a_byte_order_mark(const std::vector<Reader>& readers,
                                                          const std::function<void()>& after = {}) {
  const std::string bom = "\xEF\xBB\xBF";
  for (const bool every_line : {false, true})
    for (const std::string& marks : {bom, bom + bom})
      for (const LineEnd& e : kLineEnds)
        for (const Reader& r : readers) {
          Layout l = layout(0, e.eol, marks);
          if (every_line) l.line_marks = marks;
          expect_row(r, l,
                     std::to_string(marks.size() / 3) + " byte-order mark(s) " +
                         (every_line ? "at the start of every line, " : "at the file's start, ") + e.what +
                         " line ends",
                     after);
        }
}

// Every reader on the plain file with two NUL bytes after every word, with
// each of the three line ends: NULs between words are blanks.
inline void expect_every_line_end_with_nul_padding(const std::vector<Reader>& readers,
                                                    const std::function<void()>& after = {}) {
  for (const LineEnd& e : kLineEnds)
    for (const Reader& r : readers) {
      if (!r.pads) continue;
      Layout l = layout(0, e.eol);
      l.nul_pad = true;
      expect_row(r, l, std::string("NULs after every word, ") + e.what + " line ends", after);
    }
}

// What a reader gives for its file saved as UTF-16 or UTF-32; `dir` is the
// folder that holds the file, `enc` "UTF-16" or "UTF-32".
struct Refusal {
  const char* name;  // the reader's, as in its table
  std::function<std::string(const std::string& dir, const std::string& enc)> want;
};

// First lines of every kind before a file's text, for the files saved as
// UTF-16 or UTF-32: none (the file's own first line, Latin text), a title
// in Chinese, Russian or Greek, a line of emoji (characters beyond U+FFFF,
// surrogate pairs in UTF-16), and a Chinese title of 3000 characters that
// runs far beyond the first 512 bytes of the file. Characters of none of
// them hold a NUL byte in UTF-16.
struct FirstLine {
  const char* what;
  std::string text;
};
inline std::vector<FirstLine> first_lines() {
  std::string long_title;
  for (int k = 0; k < 1000; ++k) long_title += "\xE5\x9C\x9F\xE5\xA3\xA4\xE6\xB0\xB4";  // 土壤水
  return {{"", ""},
          {", a Chinese first line", "\xE5\x9C\x9F\xE5\xA3\xA4\xE6\xB9\xBF\xE5\xBA\xA6\xE8\xA7\x82\xE6\xB5\x8B"},
          {", a Russian first line", "\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB6\xD0\xBD\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C "
                                     "\xD0\xBF\xD0\xBE\xD1\x87\xD0\xB2\xD1\x8B"},
          {", a Greek first line", "\xCE\xA5\xCE\xB3\xCF\x81\xCE\xB1\xCF\x83\xCE\xAF\xCE\xB1 "
                                   "\xCE\xB5\xCE\xB4\xCE\xAC\xCF\x86\xCE\xBF\xCF\x85\xCF\x82"},
          {", a first line of emoji", "\xF0\x9F\x8C\xA7\xF0\x9F\x8C\xB1\xF0\x9F\x92\xA7"},
          {", a Chinese first line of 3000 characters", long_title}};
}

// Every reader on its files saved as UTF-16 and as UTF-32 (as some editors
// save "Unicode" text, with "\r\n" line ends), in both byte orders, each
// with its byte-order mark, without one (told by the NUL pattern of the
// units that are ASCII in such a file: its first line's, or its blanks,
// digits and signs after a first line in any script) and behind a UTF-8
// mark: each must have its row in `wants` and give it.
inline void expect_wide_refused(const std::vector<Reader>& readers, const std::vector<Refusal>& wants,
                                const std::function<void()>& after = {}) {
  struct Form {
    Wide wide;
    const char* what;
    const char* enc;
  };
  static constexpr std::array<Form, 4> kForms{{{Wide::utf16_le, "UTF-16 little-endian", "UTF-16"},
                                               {Wide::utf16_be, "UTF-16 big-endian", "UTF-16"},
                                               {Wide::utf32_le, "UTF-32 little-endian", "UTF-32"},
                                               {Wide::utf32_be, "UTF-32 big-endian", "UTF-32"}}};
  const std::vector<FirstLine> firsts = first_lines();
  for (const Form& f : kForms)
    for (const bool mark : {true, false})
      for (const bool utf8_first : {false, true})
        for (const FirstLine& first : firsts) {
          const std::string row = std::string(f.what) + (mark ? " with its mark" : " without a mark") +
                                  (utf8_first ? ", behind a UTF-8 mark" : "") + first.what;
          for (const Reader& r : readers) {
            const auto w = std::find_if(wants.begin(), wants.end(),
                                        [&](const Refusal& x) { return x.name == std::string(r.name); });
            if (w == wants.end()) {
              ADD_FAILURE() << r.name << ": no row for a file in UTF-16 or UTF-32";
              continue;
            }
            TempFolder dir("long_lines");
            Layout l = layout(0, "\r\n", utf8_first ? "\xEF\xBB\xBF" : "", f.wide);
            l.wide_mark = mark;
            l.first_line = first.text;
            try {
              EXPECT_EQ(r.run(dir, l), w->want(dir.dir(), f.enc)) << r.name << ", " << row;
            } catch (const std::exception& e) {
              ADD_FAILURE() << r.name << ", " << row << ": " << e.what();
            }
            if (after) after();
          }
        }
}

}  // namespace long_lines
