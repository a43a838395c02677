// Data-source texts: the column reference 'fac*col+add' (COLSPEC), the
// output-variable source '[fac*]file[#col[ col2]][/t]' (SCAFICOL) and the
// model drivers' 'file[/t];[fac*]col[+add] [col2]' (GETSCAFICOL, plimsek
// export), all from one text. Compiled in the earlier convention of the
// utility library; datasource_late.cpp compiles it in the later one.
#include "FuzzSupport.h"
#include "flib/IOlib/colfiles.h"
#include "flib/outvar.h"
#include "plimsek.h"

namespace {

// The record's bytes other than the fields named, compared with a snapshot.
bool same_except(const OUTVAR& a, const OUTVAR& b, bool skip_type) {
  OUTVAR x = a, y = b;
  x.OK = y.OK = 0;
  if (skip_type) x.TYPE = y.TYPE = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string_view spec(reinterpret_cast<const char*>(data), size);

  {
    float fac = -1, add = -1;
    std::string cname = "junk";
    bool isname = false;
    int32_t icol = -9;
    flib::COLSPEC(spec, fac, add, cname, isname, icol);
    fuzz::check(std::isfinite(fac) && std::isfinite(add), "COLSPEC: non-finite factor or offset");
    fuzz::check(cname.size() <= flib::COLSPEC_NAMELEN, "COLSPEC: column name longer than 32");
    fuzz::check(!isname || icol == 0, "COLSPEC: a name with a column number");
    fuzz::check(isname || cname.empty(), "COLSPEC: a column number with a name");
  }

  {
    fuzz::Guarded<OUTVAR> rec(1, fuzz::marked_record());
    const OUTVAR before = rec[0];
    flib::SCAFICOL(spec, rec[0]);
    rec.verify("the OUTVAR record (SCAFICOL)");
    const OUTVAR& r = rec[0];
    fuzz::check_record_texts(r);
    fuzz::check(r.OK == 0 || r.OK == -1, "SCAFICOL: OK neither 0 nor -1");
    if (r.OK == 0) fuzz::check(same_except(r, before, false), "SCAFICOL: record changed for a blank text");
    else fuzz::check(std::isfinite(r.FAC), "SCAFICOL: non-finite factor");
  }

  {
    // The export takes a NUL-ended text: exactly its bytes and the NUL, so
    // that a read past them is caught.
    std::vector<char> text(spec.begin(), spec.end());
    text.push_back('\0');
    fuzz::Guarded<OUTVAR> rec(1, fuzz::marked_record());
    const OUTVAR before = rec[0];
    GETSCAFICOL(text.data(), rec.data());
    rec.verify("the OUTVAR record (GETSCAFICOL)");
    const OUTVAR& r = rec[0];
    fuzz::check_record_texts(r);
    fuzz::check(r.OK == 0 || r.OK == 1, "GETSCAFICOL: OK neither 0 nor 1");
    if (r.OK == 0) {
      fuzz::check(same_except(r, before, true), "GETSCAFICOL: record changed for an empty file part");
    } else {
      fuzz::check(std::memchr(r.FILE, '\0', 129) != nullptr, "GETSCAFICOL: FILE without its NUL");
      fuzz::check(std::isfinite(r.FAC) && std::isfinite(r.PAR[0]), "GETSCAFICOL: non-finite factor or offset");
      fuzz::check(std::memcmp(r.FMT, before.FMT, sizeof r.FMT) == 0, "GETSCAFICOL: FMT changed");
    }
  }
  return 0;
}
