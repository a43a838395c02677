// Climate-normals grid file.
#include "pickcli.h"

#include <cmath>

#include "flib/IOlib/units.h"
#include "flib/numread.h"

namespace dravlin {

namespace {

// Cell index of a coordinate: the nearest whole number to (v - v0)/dv + 0.5
// (halves away from zero), i.e. floor((v - v0)/dv) + 1 east or north of the
// origin. False when it is no whole number of the int range.
bool cell_index(float v, float v0, float dv, int32_t& idx) {
  const float t = (v - v0) / dv + 0.5f;
  if (!std::isfinite(t) || std::fabs(t) >= 2147483520.0f) return false;
  idx = static_cast<int32_t>(std::lround(t));
  return true;
}

}  // namespace

void PICKCLI(std::string_view file, float longitude, float latitude, std::span<float, 12> tempm,
             std::span<float, 12> precm, std::span<float, 12> auxm, std::span<float, 12> wetm,
             std::span<float, 12> sunm, int32_t& istat) {
  flib::Unit unit = flib::Unit::open_read(file);
  if (!unit) {
    istat = PICKCLI_NO_DATA;
    return;
  }
  if (flib::SKIPCOM(unit.number(), "!") < 0) {
    istat = PICKCLI_NO_DATA;
    return;
  }
  istat = PICKCLI_NO_CELL;

  // Header: back to the last comment line (or stay at the first line); a
  // word, then X0, Y0, two unused numbers, DX, DY, read over as many lines as
  // it takes.
  unit.backspace(1);
  flib::UnitLines lines(unit.number());
  float header[6] = {};
  {
    flib::ListReader reader(lines);
    if (reader.skip(1) != flib::NumStatus::ok || !reader.read(std::span<float>(header, 6))) {
      istat = PICKCLI_NO_DATA;
      return;
    }
  }
  const float x0 = header[0], y0 = header[1], dx = header[4], dy = header[5];
  int32_t ix = 0, iy = 0;
  if (dx == 0.0f || dy == 0.0f) {
    istat = PICKCLI_NO_DATA;
    return;
  }
  if (!cell_index(longitude, x0, dx, ix) || !cell_index(latitude, y0, dy, iy)) return;

  // Records, each starting on the line after the one the last one ended on.
  // A record that cannot be read as numbers is passed over; the end of the
  // file ends the search.
  int32_t i = 0, j = 0;
  const std::span<float, 12> groups[5] = {tempm, precm, auxm, wetm, sunm};
  for (;;) {
    flib::ListReader reader(lines);
    flib::NumStatus st = reader.read(i);
    if (st == flib::NumStatus::ok) st = reader.read(j);
    for (int g = 0; g < 5 && st == flib::NumStatus::ok; ++g) st = reader.read(groups[g]).status;
    if (st == flib::NumStatus::end) return;
    if (st == flib::NumStatus::ok && i == ix && j == iy) {
      istat = PICKCLI_FOUND;
      return;
    }
  }
}

}  // namespace dravlin
