// The split of a data-source or observation text
// 'file[/k];col1 [col2]' into its file part, its kind letter and its column
// words, shared by gorvunex's observation keys and plimsek's
// data-source texts. The parts are views into the text: nothing is
// allocated, so that a routine without a message channel cannot fail here
// for want of memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gorvunex {

struct SpecSplit {
  // File part: the text before the first ";" outside quotes (cut to the
  // part length), trailing blanks removed, the kind letter taken off.
  std::string_view file;
  // The letter after a "/" that ends the file part (at least two characters
  // long), when has_kind.
  bool has_kind = false;
  char kind = 0;
  // Up to two column words of the column part (the text after that ";"),
  // cut at blanks, TABs and NULs (quotes have no meaning), each cut to the
  // word length (not padded); nwords says how many were found.
  std::array<std::string_view, 2> words;
  int32_t nwords = 0;
};

// Splits `text` (views into it come back: it must outlive the split).
// part_len: length to which the file and the column part are taken;
// word_len: length of a column word.
SpecSplit split_spec(std::string_view text, std::size_t part_len, std::size_t word_len) noexcept;

}  // namespace gorvunex
