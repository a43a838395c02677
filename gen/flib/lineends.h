// Line ends of text files, the one rule of every reader of the libraries and
// of the program: "\n", "\r\n" and a lone "\r" each end a line, so files
// written on Unix, on Windows and by editors that still write the old
// Macintosh ends read alike, and no carriage return reaches a line's text. A
// line is handed out whole, however long it is.
//
// The same header holds what else a text's bytes decide before its words
// are read: the byte-order marks passed over, the encodings refused
// (UTF-16, UTF-32), and the NUL bytes that pad a line or stand inside a
// word.
//
// The rule needs no state of a library build: the file-unit layer of the
// utility library and the program's readers of whole texts share this one
// header (it is free of the library's convention, flib/ns.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace flib {

// One line of a text: its bytes run from where it starts up to `end`; the
// next line starts at `next`.
struct LineSpan {
  std::size_t end = 0;   // one past its last byte (where its line end starts)
  std::size_t next = 0;  // the first byte after its line end
  // No line end follows it: the text ends first (end == next == size).
  bool last = false;
  // The text ends right after a "\r" that ends it: a "\n" that may still come
  // would belong to the same line end. Only a reader that goes on with more
  // bytes (a file read in pieces) needs to look at it.
  bool open_cr = false;

  // The line end that follows is complete: no byte still to come can change
  // it (a reader that goes on with more bytes may hand the line out).
  constexpr bool settled() const noexcept { return !last && !open_cr; }
};

// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Bytes of the UTF-8 byte-order marks at the start of a text whose first
// bytes are `start`: 0, 3, or a multiple of 3 where marked files were
// joined into one (each mark passed over like one).
constexpr std::size_t bom_length(std::string_view start) noexcept {
  std::size_t n = 0;
  while (start.substr(n, kUtf8Bom.size()) == kUtf8Bom) n += kUtf8Bom.size();
  return n;
}

// A line's text without the UTF-8 byte-order marks at its start: a mark
// that starts a line inside a file (files saved with a mark and then joined,
// "cat a.inp b.inp") is passed over like the marks at the file's start.
constexpr std::string_view without_marks(std::string_view line) noexcept {
  return line.substr(bom_length(line));
}

// How the bytes of a text file stand for its characters, as far as its
// start tells. The readers read ASCII, UTF-8 or a one-byte code page; a file
// saved as "Unicode" text by some editors is UTF-16 (two bytes a character)
// or UTF-32 (four), in either byte order, with a byte-order mark or without.
// Read byte by byte such a file's characters would be split by NUL bytes:
// it is refused with a message that names its encoding, never read as
// empty, as garbage or as other numbers.
enum class TextEncoding { bytes, utf16, utf32 };

// Bytes of a text's start (after its UTF-8 marks) that its encoding is
// judged by, at most: the whole of most files, and beyond a first line of
// any length that a reader meets.
inline constexpr std::size_t kEncodingSample = std::size_t{1} << 18;
// Of these, the bytes that the first line of a text of Latin letters is
// looked at in.
inline constexpr std::size_t kFirstLineSample = 512;

namespace detail {

// True when the first line of s reads as code units of `unit` bytes, with
// the character in byte `low` of each unit (0: little-endian, unit - 1:
// big-endian) and NUL in the others, as a file of Latin letters, digits and
// signs saved as UTF-16 or UTF-32 without a mark is: three units in four of
// the line (its line end included, empty lines before it too) fit, a unit
// fitting when its character byte is no NUL and its other bytes are. A text
// of one-byte characters has NUL bytes at most as padding, never in such a
// pattern.
constexpr bool wide_units(std::string_view s, std::size_t unit, std::size_t low) noexcept {
  std::size_t units = 0, fits = 0;
  bool text = false;  // a unit that fits and ends no line
  for (std::size_t k = 0; k + unit <= s.size() && k < kFirstLineSample; k += unit) {
    bool others_nul = true;
    for (std::size_t b = 0; b < unit; ++b)
      if (b != low && s[k + b] != '\0') others_nul = false;
    const char c = s[k + low];
    ++units;
    if (!others_nul || c == '\0') continue;
    ++fits;
    if (c != '\n' && c != '\r') text = true;
    else if (text) break;  // the first line ends here
  }
  return text && 4 * fits >= 3 * units;
}

// A character that every file of numbers holds in ASCII, whatever script
// its words and its first line are in: a blank, a digit, a sign, a decimal
// point or comma.
constexpr bool is_number_char(unsigned char c) noexcept {
  return c == ' ' || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ',';
}

// True when the numbers and line ends of s stand as code units of `unit`
// bytes (2 or 4), the low byte of each at `low`, over the whole sample: the
// units of number characters and line ends are (c, NUL) or (c, NUL, NUL,
// NUL), as in a file of any script saved so, at least two of them and one
// of a number character, and nothing says otherwise. What says otherwise, in
// a text of one-byte characters with NUL padding of any kind:
//  - UTF-16 units whose two bytes are both number characters ("19", " 5",
//    "0." of every number; as UTF-16 they would be rare signs,
//    U+2020..U+3939), eight for each unit that fits;
//  - UTF-16 units of the mirrored pattern (a NUL in the character byte, the
//    other byte not: where a run of NULs ends, as where one starts the
//    pattern fits; in UTF-16 a character U+xx00, seldom among the ASCII
//    ones), two for each unit that fits;
//  - UTF-32 units beyond U+10FFFF, eight for each unit that fits.
// Such a text is never taken for the encoding: its numbers make far more
// of these than its padding makes units that fit, and a run of NULs makes a
// unit of each pattern where it makes one. The count ends early where the
// text has shown itself a text of bytes.
constexpr bool number_units(std::string_view s, std::size_t unit, std::size_t low) noexcept {
  const std::size_t n = std::min(s.size(), kEncodingSample) / unit * unit;
  std::size_t fits = 0, numbers = 0, against = 0, mirrored = 0;
  for (std::size_t k = 0; k < n; k += unit) {
    const auto c = static_cast<unsigned char>(s[k + low]);
    const bool number = is_number_char(c);
    const bool wanted = number || c == '\n' || c == '\r';
    if (unit == 2) {
      const auto h = static_cast<unsigned char>(s[k + 1 - low]);
      if (h == 0) {
        fits += wanted ? 1 : 0;
        numbers += number ? 1 : 0;
      } else if (c == 0) {
        ++mirrored;
      } else if (number && is_number_char(h)) {
        ++against;
      }
    } else {
      // The top byte, then the plane byte, of a code point (at most 0x10).
      const std::size_t top = low == 0 ? 3 : 0, plane = low == 0 ? 2 : 1, mid = low == 0 ? 1 : 2;
      if (s[k + top] != '\0' || static_cast<unsigned char>(s[k + plane]) > 0x10u) {
        ++against;
      } else if (wanted && s[k + plane] == '\0' && s[k + mid] == '\0') {
        ++fits;
        numbers += number ? 1 : 0;
      }
    }
    if (against >= 64 && 8 * against > fits) return false;
  }
  return numbers >= 1 && fits >= 2 && 8 * against + 2 * mirrored <= fits;
}

}  // namespace detail

// The encoding of a text whose first bytes are `start` (at least the first
// kEncodingSample bytes after its UTF-8 marks, where the text has them).
// Known by a byte-order mark (FF FE or FE FF: UTF-16; FF FE 00 00 or
// 00 00 FE FF: UTF-32), also behind UTF-8 marks, or, without one, by the NUL
// pattern of the units that are ASCII in any such file, as editors tell
// it: a first line of Latin text (detail::wide_units), or, whatever script
// the first line is in, the blanks, digits and signs of the lines after it
// (detail::number_units). A text without a NUL byte in the sample is bytes.
constexpr TextEncoding text_encoding(std::string_view start) noexcept {
  using namespace std::string_view_literals;
  const std::string_view s = start.substr(bom_length(start));
  if (s.starts_with("\xFF\xFE\0\0"sv) || s.starts_with("\0\0\xFE\xFF"sv)) return TextEncoding::utf32;
  if (s.starts_with("\xFF\xFE"sv) || s.starts_with("\xFE\xFF"sv)) return TextEncoding::utf16;
  if (s.substr(0, kEncodingSample).find('\0') == std::string_view::npos) return TextEncoding::bytes;
  if (detail::wide_units(s, 4, 0) || detail::wide_units(s, 4, 3) || detail::number_units(s, 4, 0) ||
      detail::number_units(s, 4, 3))
    return TextEncoding::utf32;
  if (detail::wide_units(s, 2, 0) || detail::wide_units(s, 2, 1) || detail::number_units(s, 2, 0) ||
      detail::number_units(s, 2, 1))
    return TextEncoding::utf16;
  return TextEncoding::bytes;
}

// What a reader's message says of a file in an encoding it refuses, between
// what the file is to it and its name, which may be cut off a short message
// ("xINVEC0: File in UTF-16 (save it as UTF-8): <name>"); empty for the
// bytes it reads.
constexpr std::string_view encoding_refusal(TextEncoding e) noexcept {
  switch (e) {
    case TextEncoding::utf16:
      return "in UTF-16 (save it as UTF-8)";
    case TextEncoding::utf32:
      return "in UTF-32 (save it as UTF-8)";
    case TextEncoding::bytes:
      break;
  }
  return "";
}

// The characters between the words of a line: blank, TAB and NUL.
constexpr bool is_gap_char(char c) noexcept { return c == ' ' || c == '\t' || c == '\0'; }

// A NUL byte inside a word. NUL counts as white where it pads a text,
// before or after a word ("1990\0\0 10", "10.5\0\0"); a run of NULs with a
// character on each side that is neither white nor a separator of the
// caller (`is_sep`: a comma, a slash) is part of the word ("5\0" "0", as a
// file saved in UTF-16 and read byte by byte holds them): the word then
// reads as no number and equals no name, never as two. For the NUL at s[p],
// just after a character of a word: the index after its run when the run
// lies inside the word, else p.
template <class Sep>
constexpr std::size_t nul_run_inside(std::string_view s, std::size_t p, Sep is_sep) noexcept {
  std::size_t q = p;
  while (q < s.size() && s[q] == '\0') ++q;
  return q < s.size() && !is_gap_char(s[q]) && !is_sep(s[q]) ? q : p;
}

// True when a run of NULs in the text lies inside a word (between two
// characters that are neither white nor a separator of the caller).
template <class Sep>
constexpr bool nul_inside_word(std::string_view s, Sep is_sep) noexcept {
  for (std::size_t p = s.find('\0'); p != std::string_view::npos; p = s.find('\0', p + 1)) {
    if (p > 0 && !is_gap_char(s[p - 1]) && !is_sep(s[p - 1]) && nul_run_inside(s, p, is_sep) != p) return true;
    while (p + 1 < s.size() && s[p + 1] == '\0') ++p;
  }
  return false;
}

// Index of the first "\n" or "\r" in p[from, n), or n: one pass over the
// bytes, 32 at a time where the processor compares sixteen at once (most
// lines end within the first step).
inline std::size_t find_line_end(const char* p, std::size_t from, std::size_t n) noexcept {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  // Bit k set where byte k of the 16 at q ends a line.
  auto ends = [&](const char* q) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
  };
  for (; i + 32 <= n; i += 32) {
    const unsigned hit = ends(p + i) | (ends(p + i + 16) << 16);
    if (hit != 0) return i + static_cast<std::size_t>(__builtin_ctz(hit));
  }
  if (i + 16 <= n) {
    if (const unsigned hit = ends(p + i); hit != 0) return i + static_cast<std::size_t>(__builtin_ctz(hit));
    i += 16;
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r') return i;
  return n;
}

// The lines of a text: each search goes over the one line only, whatever
// the text's line ends, so passing through a text costs time in proportion
// to its length. Copies nothing.
class LineEnds {
 public:
  LineEnds() noexcept = default;
  explicit LineEnds(std::string_view text) noexcept : text_(text) {}

  // The line that starts at `from` (at most the text's size).
  LineSpan at(std::size_t from) const noexcept {
    const std::size_t n = text_.size();
    const std::size_t e = find_line_end(text_.data(), from, n);
    LineSpan s;
    s.end = e;
    if (e == n) {
      s.next = n;
      s.last = true;
    } else if (text_[e] == '\n') {
      s.next = e + 1;
    } else if (e + 1 < n) {
      s.next = e + (text_[e + 1] == '\n' ? 2 : 1);
    } else {
      s.next = n;
      s.open_cr = true;
    }
    return s;
  }

 private:
  std::string_view text_;
};

// True for a byte that ends a line ("\n", or "\r" alone or before "\n").
constexpr bool is_line_end(char c) noexcept { return c == '\n' || c == '\r'; }

// Stepping back: the number of bytes (0, 1 or 2) of the line end that ends
// right before offset q of a text, "\r\n" counting as one line end.
// byte_before(k) gives the byte at offset k - 1 (0 < k <= q) as an unsigned
// char value, or a negative value where it cannot be read; a negative
// result means the text could not be read there. What byte_before throws
// (no memory to look back in a file) goes up.
template <class ByteBefore>
int line_end_before(ByteBefore&& byte_before, std::uint64_t q) noexcept(noexcept(byte_before(q))) {
  if (q == 0) return 0;
  const int b = byte_before(q);
  if (b < 0) return -1;
  if (b == '\r') return 1;
  if (b != '\n') return 0;
  if (q == 1) return 1;
  const int a = byte_before(q - 1);
  if (a < 0) return -1;
  return a == '\r' ? 2 : 1;
}

// A text as it stands on one line of a file that a writer makes: a "\n" or
// "\r" in it would end the line there and make the rest a line of its own,
// so each becomes a blank.
inline std::string on_one_line(std::string_view text) {
  std::string s(text);
  std::replace_if(s.begin(), s.end(), is_line_end, ' ');
  return s;
}

}  // namespace flib
