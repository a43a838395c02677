#include "sourcesplit.h"

#include <span>

#include "flib/fixtext.h"
#include "flib/text.h"

namespace gorvunex {

SpecSplit split_spec(std::string_view text, std::size_t part_len, std::size_t word_len) {
  SpecSplit out;
  std::array<std::string, 2> parts;
  flib::SPLITDLM(text, ';', parts, part_len);

  // A file part ending in "/k" names the kind letter k.
  std::string_view file = flib::trim_blanks(parts[0]);
  if (file.size() >= 2 && file[file.size() - 2] == '/') {
    out.has_kind = true;
    out.kind = file.back();
    file.remove_suffix(2);
  }
  out.file.assign(file);

  // Up to two column words; quotes have no meaning here.
  out.words = {std::string(word_len, ' '), std::string(word_len, ' ')};
  flib::SPLITWRD(parts[1], out.words, word_len, out.nwords, ' ');
  return out;
}

}  // namespace gorvunex
