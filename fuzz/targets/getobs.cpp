// GETOBS (gorvunex export): an observation source into the record
// of one variable. The input's first line is the variable name (up to 16
// characters), the second the list's folder (DIR), the third K ("-" or
// empty: absent), the rest the value text of the key "<name>obs[_K]" (cut to
// 256 characters).
#include <algorithm>
#include <cmath>
#include <memory>

#include "FuzzSupport.h"
#include "RecordFields.h"
#include "gorvunex.h"

namespace {

using record_fields::put;

int32_t the_index(const char*, int32_t) { return 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view name = fuzz::first_line(text).substr(0, 16);
  const std::string_view dir = fuzz::first_line(text);
  const std::string_view kline = fuzz::first_line(text);
  double kv = 0;
  const bool with_k = !kline.empty() && kline[0] != '-' && kline.size() < 12;
  if (with_k) fuzz::control_numbers(kline, std::span<double>(&kv, 1));
  const int32_t k = with_k && std::isfinite(kv) ? static_cast<int32_t>(std::clamp(kv, -1e6, 1e6)) : 0;

  // The list: the key as GETOBS builds it (when it fits) and a neighbour.
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  std::string trimmed(name);
  for (char& c : trimmed)
    if (c == '\t' || c == '\0') c = ' ';
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  std::string key = trimmed + "obs" + (with_k ? "_" + std::to_string(k) : "");
  put(par->KEY[0], 16, "other");
  put(par->LINE[0], 256, "1990 1 2");
  put(par->KEY[1], 16, key);
  put(par->LINE[1], 256, text);
  put(par->DIR, 256, dir);
  par->N = 2;
  for (int i = 0; i < FILLIST_NKEY; ++i) par->GOT[i] = par->DEF[i] = 0;
  const auto list_before = std::make_unique<FILLIST>(*par);

  fuzz::Guarded<OUTVAR> recs(3, fuzz::marked_record());
  const auto before = recs.snapshot();
  fuzz::FdWatch fds;
  GETOBS(the_index, par.get(), name.data(), static_cast<int32_t>(name.size()), recs.data(),
         with_k ? &k : nullptr);
  fds.verify();
  recs.verify("the records");
  fuzz::check(std::memcmp(par.get(), list_before.get(), sizeof(FILLIST)) == 0, "the list changed");

  const OUTVAR m = fuzz::marked_record();
  fuzz::check(std::memcmp(&recs[0], &m, sizeof m) == 0, "record 1 changed");
  fuzz::check(std::memcmp(&recs[2], &m, sizeof m) == 0, "record 3 changed");
  const OUTVAR& r = recs[1];
  fuzz::check_record_texts(r);
  if (recs.same_as(before)) return 0;
  fuzz::check(r.OK == -1 || r.OK == 0, "source flag neither -1 nor 0");
  fuzz::check(std::memcmp(r.FMT, m.FMT, sizeof r.FMT) == 0, "record format written");
  fuzz::check(std::memcmp(r.RESERVED1, m.RESERVED1, sizeof r.RESERVED1) == 0 &&
                  std::memcmp(r.RESERVED2, m.RESERVED2, sizeof r.RESERVED2) == 0,
              "reserved bytes written");
  fuzz::check(std::isfinite(r.FAC), "non-finite factor");
  for (float p : r.PAR) fuzz::check(std::isfinite(p), "non-finite constant observation");
  // A text of blanks, TABs, NULs, signs, digits and points only is a
  // constant ("time value [value2]"; so is any whose first word is written
  // as a number). A file source whose name itself starts with the
  // constant's mark is written as it stands.
  const std::string_view value = text.substr(0, 256);
  const bool constant =
      value.find_first_not_of(std::string_view(" \t\0+-.0123456789", 16)) == std::string_view::npos;
  if (constant)
    fuzz::check(std::memcmp(r.FILE, "1obsonly", 8) == 0 && r.COL2 == 2 && r.TYPE == 'x' &&
                    r.OK == -1 && r.COL == 1 && r.FAC == 1.0f,
                "constant record incomplete");
  return 0;
}
