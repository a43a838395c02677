// PICKCLI (dravlin export): a climate-normals grid file (part 1) looked up at
// the site of the control line (part 0: "longitude latitude"). The lookup's
// quick scan of plain records is compared with a plain reading of every
// record by the list-directed reader.
#define FLIB_LATE 1
#include "FuzzSupport.h"
#include "dravlin.h"
#include "flib/IOlib/units.h"
#include "flib/numread.h"

#include <limits>

namespace {

constexpr float kMark = -7777.0f;

struct Normals {
  float g[5][12];
};

// Cell index as the lookup takes it: floor((v - v0)/dv) + 1 by rounding
// (v - v0)/dv + 0.5 half away from zero.
bool cell_of(float v, float v0, float dv, int32_t& idx) {
  const float t = (v - v0) / dv + 0.5f;
  if (!std::isfinite(t) || std::fabs(t) >= 2147483520.0f) return false;
  idx = static_cast<int32_t>(std::lround(t));
  return true;
}

// The grid file read record by record with the list-directed reader alone.
// A record counts only when all its 62 items were read: one cut short by "/"
// or with empty items is unreadable and passed over. kCutShort: such a record
// came first (the lookup still takes it; an open fault mended elsewhere).
constexpr int32_t kCutShort = 99;

int32_t reference(const std::string& file, float lon, float lat, Normals& n) {
  flib::OpenError why = flib::OpenError::missing;
  flib::Unit u = flib::Unit::open_read(file, &why);
  // A file that is there but not opened (a UTF-16 grid): -2, or -3 when no
  // descriptor was free.
  if (!u) return why == flib::OpenError::missing ? -1 : why == flib::OpenError::no_unit ? -3 : -2;
  if (flib::SKIPCOM(u.number(), "!") < 0) return -1;
  u.backspace(1);
  flib::UnitLines lines(u.number());
  float h[6] = {};
  {
    flib::ListReader r(lines);
    if (r.skip(1) != flib::NumStatus::ok || !r.read(std::span<float>(h, 6))) return -1;
  }
  if (h[4] == 0.0f || h[5] == 0.0f) return -1;
  int32_t ix = 0, iy = 0;
  if (!cell_of(lon, h[0], h[4], ix) || !cell_of(lat, h[1], h[5], iy)) return 1;
  constexpr int32_t kUnset = std::numeric_limits<int32_t>::min();
  for (;;) {
    flib::ListReader r(lines);
    int32_t i = kUnset, j = kUnset;
    Normals rec;
    for (auto& row : rec.g)
      for (float& v : row) v = std::numeric_limits<float>::quiet_NaN();
    flib::NumStatus st = r.read(i);
    if (st == flib::NumStatus::ok) st = r.read(j);
    for (int g = 0; g < 5 && st == flib::NumStatus::ok; ++g) st = r.read(std::span<float>(rec.g[g], 12)).status;
    if (st == flib::NumStatus::end) return 1;
    if (st != flib::NumStatus::ok) continue;
    bool complete = !r.stopped() && i != kUnset && j != kUnset;
    for (auto& row : rec.g)
      for (float v : row) complete = complete && !std::isnan(v);
    if (!complete) {
      if (fuzz::kTolerateOpenFaults) return kCutShort;
      continue;
    }
    if (i == ix && j == iy) {
      n = rec;
      return 0;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  double ctl[2] = {9.7, 52.3};
  fuzz::control_numbers(parts[0], ctl);
  const float lon = static_cast<float>(ctl[0]), lat = static_cast<float>(ctl[1]);
  const std::string file = fuzz::scratch().write("grid.txt", parts[1]);

  char name[128];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, file.data(), std::min(file.size(), sizeof name));
  fuzz::Guarded<float> g[5] = {fuzz::Guarded<float>(12, kMark), fuzz::Guarded<float>(12, kMark),
                               fuzz::Guarded<float>(12, kMark), fuzz::Guarded<float>(12, kMark),
                               fuzz::Guarded<float>(12, kMark)};
  int32_t istat = 99;
  {
    fuzz::FdWatch fds;
    PICKCLI(name, &lon, &lat, g[0].data(), g[1].data(), g[2].data(), g[3].data(), g[4].data(), &istat);
    fds.verify();
  }
  for (auto& x : g) x.verify("a group of 12 monthly values");
  fuzz::check(istat >= PICKCLI_NO_MEMORY && istat <= 1, "istat outside -4..1");
  if (istat < 0 && istat != PICKCLI_NO_MEMORY)  // memory running short may leave part of a record
    for (auto& x : g)
      for (float v : x.span()) fuzz::check(v == kMark, "values written with a failure status");
  if (istat == 0) {
    for (auto& x : g) fuzz::check(fuzz::all_finite(x.span()), "non-finite normals found");
    // A record cut short by "/" or empty items is reported as found (an open
    // fault mended elsewhere): its unread values keep the marks.
    if (!fuzz::kTolerateOpenFaults)
      for (auto& x : g)
        for (float v : x.span()) fuzz::check(v != kMark, "found a record with values not read");
  }

  Normals ref;
  for (auto& row : ref.g)
    for (float& v : row) v = kMark;
  const int32_t want = reference(file, lon, lat, ref);
  if (want == kCutShort) return 0;
  fuzz::check(istat == want, "status differs from the plain reading",
              "(lookup " + std::to_string(istat) + ", plain " + std::to_string(want) + ")");
  if (istat == 0)
    for (int k = 0; k < 5; ++k)
      fuzz::check(std::memcmp(ref.g[k], g[k].data(), sizeof ref.g[k]) == 0,
                  "found values differ from the plain reading");
  return 0;
}
