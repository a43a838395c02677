#include "core/ChartDescription.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/THydrology.h"
#include "core/Ugenfuncs.h"

namespace brisko {

const std::array<ChartItem, kChartItemCount> kChartItems{{
    {"Temperature", "Temperature (Deg C)", -5, 35, ChartKind::Line},
    {"Precipitation", "Precipitation (mm)", 0, 10, ChartKind::Bars},
    {"Sunshine", "Sunshine (%)", 0, 100, ChartKind::Bars},
    {"Precipitation surplus", "Precipitation surplus (mm)", 0, 10, ChartKind::Bars},
    {"Potential Evapotranspiration (PET)", "Potential evapotranspiration (mm)", 0, 10,
     ChartKind::Line},
    {"Actual  Evapotranspiration (AET)", "Actual evapotranspiration (mm)", 0, 10, ChartKind::Line},
    {"Soil water content", "Theta (m/m)", 0, 0 /* 1.1 x saturation */, ChartKind::Line},
    {"Reduction fraction mineralisation", "Reduction factor mineralisation", 0, 2,
     ChartKind::Line},
    {"Reduction fraction nitrification", "Reduction factor nitrification", 0, 2, ChartKind::Line},
    {"Reduction fraction denitrification", "Reduction factor denitrification", 0, 2,
     ChartKind::Line},
    {"Photosyntetic Active Radiation", "Photosynthetic Active Radiation (\xB5mol photons/m2/s)", 0,
     1000, ChartKind::Line},
    {"Energy Input", "Energy Input (kJ/m2/d)", 0, 30000, ChartKind::Line},
    {"Reduction fraction mineralisation (RothC)", "Reduction function mineralisation (RothC)", 0,
     1, ChartKind::Line},
}};

const std::array<const char*, 3> kLevelTitles{"Saturation", "Field capacity", "Wilting point"};

namespace {

constexpr int kItemSoilWater = 6;
constexpr int kDaysPerYear = THydrology::DaysPerYear;
constexpr int kMonthsPerYear = THydrology::MonthsPerYear;

const char* ChartTitle(int item, int resolution) {
  if (item <= 2) return resolution == 1 ? "Daily  from monthly data" : "Daily Meteo";
  if (item == 10) return "Daily PAR";
  if (item == kMonthlyChartItem) return "Monthly values";
  return "Daily hydrology";
}

// Smallest and largest of a range of values; NaN and infinities are left out
// because they cannot be placed on an axis.
struct Extent {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Add(double v) {
    if (!std::isfinite(v)) return;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  bool Empty() const { return lo > hi; }
};

// Axis range of an extent; an axis needs two different ends.
void SetRange(const Extent& e, double& lo, double& hi) {
  lo = e.lo;
  hi = e.hi;
  if (hi <= lo) {
    lo -= 1;
    hi += 1;
  }
}

// The polyline of the series with x = k + 1. With columns > 0 and more than
// two values per column on average, the values of each pixel column are
// reduced to the first, the lowest, the highest and the last of them (in x
// order): the lines between columns and the vertical extent within each
// column are those of the full series, so the picture stays the same.
void LinePoints(std::span<const float> v, double x0, double xScale, int columns,
                std::vector<ChartPoint>& out) {
  const std::size_t n = v.size();
  if (columns <= 0 || n <= 4 * static_cast<std::size_t>(columns)) {
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) out.push_back({static_cast<double>(k + 1), static_cast<double>(v[k])});
    return;
  }
  out.reserve(4 * static_cast<std::size_t>(columns) + 4);
  auto column = [&](std::size_t k) {
    return static_cast<long>(std::floor((static_cast<double>(k + 1) - x0) * xScale));
  };
  auto emit = [&](std::size_t k) {
    if (!out.empty() && out.back().x == static_cast<double>(k + 1)) return;
    out.push_back({static_cast<double>(k + 1), static_cast<double>(v[k])});
  };
  std::size_t first = 0;
  while (first < n) {
    const long c = column(first);
    std::size_t lo = first, hi = first, last = first;
    while (last + 1 < n && column(last + 1) == c) {
      ++last;
      if (v[last] < v[lo]) lo = last;
      if (v[last] > v[hi]) hi = last;
    }
    emit(first);
    emit(std::min(lo, hi));
    emit(std::max(lo, hi));
    emit(last);
    first = last + 1;
  }
}

// Bars from 0 as an impulse line: (x, 0), (x, y), (x, 0) per value; reduced
// per pixel column to one stroke over the column's whole extent.
void ImpulsePoints(std::span<const float> v, double x0, double xScale, int columns,
                   std::vector<ChartPoint>& out) {
  const std::size_t n = v.size();
  if (columns <= 0 || n <= 2 * static_cast<std::size_t>(columns)) {
    out.reserve(3 * n);
    for (std::size_t k = 0; k < n; ++k) {
      const double x = static_cast<double>(k + 1);
      out.push_back({x, 0});
      out.push_back({x, static_cast<double>(v[k])});
      out.push_back({x, 0});
    }
    return;
  }
  out.reserve(4 * static_cast<std::size_t>(columns) + 4);
  auto column = [&](std::size_t k) {
    return static_cast<long>(std::floor((static_cast<double>(k + 1) - x0) * xScale));
  };
  std::size_t first = 0;
  while (first < n) {
    const long c = column(first);
    double lo = 0, hi = 0;
    std::size_t last = first;
    for (;;) {
      lo = std::min(lo, static_cast<double>(v[last]));
      hi = std::max(hi, static_cast<double>(v[last]));
      if (last + 1 >= n || column(last + 1) != c) break;
      ++last;
    }
    const double x = static_cast<double>(first + 1);
    out.push_back({x, 0});
    if (hi != 0) out.push_back({x, hi});
    if (lo != 0) out.push_back({x, lo});
    out.push_back({x, 0});
    first = last + 1;
  }
}

}  // namespace

ChartDescription DescribeChart(const ChartInput& in) {
  ChartDescription d;
  if (in.item < 0 || in.item >= kChartItemCount) return d;
  const ChartItem& item = kChartItems[static_cast<std::size_t>(in.item)];
  const bool monthly = in.item == kMonthlyChartItem;

  d.title = ChartTitle(in.item, in.resolution);
  if (monthly) d.bottomTitle = "Month number";
  d.leftTitle = item.leftTitle;
  d.leftMin = item.leftMin;
  d.leftMax = in.item == kItemSoilWater ? 1.1 * static_cast<double>(in.saturation) : item.leftMax;
  d.leftAuto = in.autoAxis;
  d.kind = item.kind;
  d.pointCount = in.values.size();

  if (in.item == kItemSoilWater) {
    const float levels[3] = {in.saturation * in.thickness, in.fieldCapacity * in.thickness,
                             in.wiltingPoint * in.thickness};
    for (int i = 0; i < 3; ++i)
      d.levels.push_back({kLevelTitles[static_cast<std::size_t>(i)], static_cast<double>(levels[i]), 0.0,
                          static_cast<double>(in.dayCount)});
    d.legendVisible = true;
  }

  // Year separators from the set left minimum to the larger of the data
  // maximum (never below -999) and the set left maximum.
  Extent values;
  for (const float v : in.values) values.Add(static_cast<double>(v));
  const double top = std::max(static_cast<double>(MaxOfFloats(in.values)), d.leftMax);
  const std::size_t step = monthly ? kMonthsPerYear : kDaysPerYear;
  for (std::size_t k = step; k < in.values.size() && d.separators.size() < kMaxYearLines;
       k += step)
    d.separators.push_back({static_cast<double>(k), d.leftMin, top});

  // Both axes as shown: the bottom one always automatic, the left one when
  // ticked; an automatic axis spans everything drawn against it.
  Extent xs, ys;
  if (!in.values.empty()) {
    xs.Add(1);
    xs.Add(static_cast<double>(in.values.size()));
    ys = values;
    if (item.kind == ChartKind::Bars) ys.Add(0);
  }
  for (const ChartLevel& l : d.levels) {
    xs.Add(l.x0);
    xs.Add(l.x1);
    ys.Add(l.level);
  }
  for (const ChartSeparator& s : d.separators) {
    ys.Add(s.bottom);
    ys.Add(s.top);
  }
  if (xs.Empty()) {
    xs.Add(0);
    xs.Add(1);
  }
  SetRange(xs, d.bottomMin, d.bottomMax);
  if (d.leftAuto && !ys.Empty()) {
    SetRange(ys, d.axisMin, d.axisMax);
  } else {
    Extent set;
    set.Add(d.leftMin);
    set.Add(d.leftMax);
    SetRange(set, d.axisMin, d.axisMax);
  }

  const double xScale = in.columns > 0 ? in.columns / (d.bottomMax - d.bottomMin) : 0;
  if (item.kind == ChartKind::Bars)
    ImpulsePoints(in.values, d.bottomMin, xScale, in.columns, d.points);
  else
    LinePoints(in.values, d.bottomMin, xScale, in.columns, d.points);
  return d;
}

std::span<const float> ChartSeriesOf(const THydrology& store, int item) {
  const auto days = [&](const std::vector<float>& s) {
    const auto n = std::min(static_cast<std::size_t>(std::max(store.NDays, 0)), s.size());
    return std::span<const float>(s.data(), n);
  };
  switch (item) {
    case 0: return days(store.TEMPD);
    case 1: return days(store.PRECD);
    case 2: return days(store.PSUND);
    case 3: return days(store.SURPD);
    case 4: return days(store.PETD);
    case 5: return days(store.AETD);
    case 6: return days(store.THETAD);
    case 7: return days(store.RFMID);
    case 8: return days(store.RFNID);
    case 9: return days(store.RFDED);
    case 10: return days(store.PARD);
    case 11: return days(store.ENED);
    case 12: {
      const std::size_t n = std::min(static_cast<std::size_t>(std::max(store.NMonths, 0)),
                                     store.RFMIRM.size());
      return {store.RFMIRM.data(), n};
    }
    default: return {};
  }
}

int ChartResolutionOf(const THydrology& store, int item) {
  return item >= 0 && item <= 2 ? store.IRESV[static_cast<std::size_t>(item)] : 0;
}

}  // namespace brisko
