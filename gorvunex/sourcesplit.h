// The split of a data-source or observation text
// 'file[/k];col1 [col2]' into its file part, its kind letter and its column
// words, shared by gorvunex's observation keys and plimsek's
// data-source texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gorvunex {

struct SpecSplit {
  // File part: the text before the first ";" outside quotes (cut to the
  // part length), trailing blanks removed, the kind letter taken off.
  std::string file;
  // The letter after a "/" that ends the file part (at least two characters
  // long), when has_kind.
  bool has_kind = false;
  char kind = 0;
  // Up to two column words of the column part (the text after that ";"),
  // cut at blanks, TABs and NULs (quotes have no meaning), each blank-padded
  // or cut to the word length; nwords says how many were found.
  std::array<std::string, 2> words;
  int32_t nwords = 0;
};

// Splits `text` as the caller holds it (the whole fixed-length value).
// part_len: length to which the file and the column part are taken;
// word_len: length of a column word.
SpecSplit split_spec(std::string_view text, std::size_t part_len, std::size_t word_len);

}  // namespace gorvunex
