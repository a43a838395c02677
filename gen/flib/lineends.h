// Line ends of text files, the one rule of every reader of the libraries and
// of the program: "\n", "\r\n" and a lone "\r" each end a line, so files
// written on Unix, on Windows and by editors that still write the old
// Macintosh ends read alike, and no carriage return reaches a line's text. A
// line is handed out whole, however long it is.
//
// The rule needs no state of a library build: the file-unit layer of the
// utility library and the program's readers of whole texts share this one
// header (it is free of the library's convention, flib/ns.h).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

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
};

// Walks the lines of a text front to back. The next "\n" and the next "\r"
// are searched once each and kept, so passing through a text costs time in
// proportion to its length whatever its line ends (a file of "\r" ends is
// not searched for a "\n" again at every line). Copies nothing.
class LineEnds {
 public:
  LineEnds() noexcept = default;
  explicit LineEnds(std::string_view text) noexcept : text_(text) {}

  // The line that starts at `from` (at most the text's size). Calls go
  // forward: each `from` is at or after the `next` of the line before;
  // after a step back, or for another text, start a new LineEnds.
  LineSpan at(std::size_t from) noexcept {
    const std::size_t n = text_.size();
    if (!known_ || lf_ < from) lf_ = find('\n', from);
    if (!known_ || cr_ < from) cr_ = find('\r', from);
    known_ = true;
    LineSpan s;
    const std::size_t e = lf_ < cr_ ? lf_ : cr_;
    if (e >= n) {
      s.end = s.next = n;
      s.last = true;
      return s;
    }
    s.end = e;
    if (text_[e] == '\n') {
      s.next = e + 1;
    } else if (e + 1 < n) {
      s.next = text_[e + 1] == '\n' ? e + 2 : e + 1;
    } else {
      s.next = n;
      s.open_cr = true;
    }
    return s;
  }

 private:
  std::size_t find(char c, std::size_t from) const noexcept {
    if (from >= text_.size()) return text_.size();
    const void* p = std::memchr(text_.data() + from, c, text_.size() - from);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text_.data()) : text_.size();
  }

  std::string_view text_;
  std::size_t lf_ = 0;
  std::size_t cr_ = 0;
  bool known_ = false;
};

// True for a byte that ends a line ("\n", or "\r" alone or before "\n").
constexpr bool is_line_end(char c) noexcept { return c == '\n' || c == '\r'; }

}  // namespace flib
