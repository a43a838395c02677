#include "datasource.h"

#include <algorithm>
#include <array>

#include "flib/IOlib/colfiles.h"
#include "flib/fixtext.h"
#include "flib/text.h"
#include "gorvunex/sourcesplit.h"

namespace plimsek {

namespace {
constexpr std::size_t kPartLen = 128;  // file part and column part
static_assert(kPartLen < OUTVAR_FILELEN, "the file part and its NUL fit the record");
// Column words as long as the part that holds them: a factor or column
// written out at length is read whole, never cut into another reference.
constexpr std::size_t kWordLen = kPartLen;
}  // namespace

void GETSCAFICOL(std::string_view spec, OUTVAR& rec) noexcept {
  const gorvunex::SpecSplit split = gorvunex::split_spec(spec.substr(0, SPEC_LEN), kPartLen, kWordLen);

  // The style letter of the file part, "s" without one.
  rec.TYPE = split.has_kind ? split.kind : 's';
  const std::string_view file = split.file;
  rec.OK = file.empty() ? 0 : 1;
  if (file.empty()) return;

  // File name, a NUL after it, blanks behind (the part holds at most
  // kPartLen characters, so the NUL fits).
  flib::put_field(rec.FILE, file);
  rec.FILE[file.size()] = '\0';
  rec.COL = 1;
  rec.FAC = 1.0f;
  rec.PAR[0] = 0.0f;

  const auto& words = split.words;
  const int32_t nw = split.nwords;
  float fac = 1.0f, add = 0.0f;
  std::string_view cname;
  bool isname = false;
  int32_t icol = 1;
  flib::COLSPEC(nw >= 1 ? words[0] : std::string_view{}, fac, add, cname, isname, icol);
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
