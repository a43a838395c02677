#include "datasource.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "flib/IOlib/colfiles.h"
#include "flib/fixtext.h"
#include "flib/text.h"

namespace plimsek {

namespace {
constexpr std::size_t kPartLen = 128;  // file part and column part
constexpr std::size_t kWordLen = 64;   // column words
}  // namespace

void GETSCAFICOL(std::string_view spec, OUTVAR& rec) {
  const std::string text = flib::padded(spec, SPEC_LEN);
  std::array<std::string, 2> parts;
  flib::SPLITDLM(text, ';', parts, kPartLen);

  // A file part ending in "/t" names the style letter t.
  rec.TYPE = 's';
  std::string_view file = flib::trim_blanks(parts[0]);
  if (file.size() >= 2 && file[file.size() - 2] == '/') {
    rec.TYPE = file.back();
    file.remove_suffix(2);
  }
  rec.OK = file.empty() ? 0 : 1;
  if (file.empty()) return;

  // File name, a NUL after it, blanks behind.
  std::memset(rec.FILE, ' ', sizeof rec.FILE);
  std::memcpy(rec.FILE, file.data(), file.size());
  rec.FILE[file.size()] = '\0';
  rec.COL = 1;
  rec.FAC = 1.0f;
  rec.PAR[0] = 0.0f;

  // Up to two column words; quotes have no meaning here.
  std::array<std::string, 2> words{std::string(kWordLen, ' '), std::string(kWordLen, ' ')};
  int32_t nw = 0;
  flib::SPLITWRD(parts[1], words, kWordLen, nw, ' ');
  float fac = 1.0f, add = 0.0f;
  std::string cname;
  bool isname = false;
  int32_t icol = 1;
  flib::COLSPEC(nw >= 1 ? std::string_view(words[0]) : std::string_view{}, fac, add, cname, isname,
                icol);
  rec.FAC = fac;
  rec.COL = icol;
  rec.PAR[0] = add;
  rec.COL2 = 0;
  if (nw >= 2) {
    flib::COLSPEC(words[1], fac, add, cname, isname, icol);
    rec.COL2 = icol;
  }
}

}  // namespace plimsek
