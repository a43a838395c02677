#include "sourcesplit.h"

#include <span>

#include "flib/fixtext.h"
#include "flib/text.h"

namespace gorvunex {

SpecSplit split_spec(std::string_view text, std::size_t part_len, std::size_t word_len) noexcept {
  SpecSplit out;
  std::array<std::string_view, 2> parts;
  flib::SPLITDLM(text, ';', std::span<std::string_view>(parts), part_len);

  // A file part ending in "/k" names the kind letter k.
  std::string_view file = flib::trim_blanks(parts[0]);
  if (file.size() >= 2 && file[file.size() - 2] == '/') {
    out.has_kind = true;
    out.kind = file.back();
    file.remove_suffix(2);
  }
  out.file = file;

  // Up to two column words; quotes have no meaning here.
  flib::SPLITWRD(parts[1], std::span<std::string_view>(out.words), word_len, out.nwords);
  return out;
}

}  // namespace gorvunex
