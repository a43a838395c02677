// The chart description of the page "Graphs": titles, axis limits, points,
// year separators, the water-content levels, and the reduction of long series
// to pixel columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ChartDescription.h"

using namespace brisko;

namespace {

std::vector<float> Ramp(std::size_t n, float scale = 0.01f) {
  std::vector<float> v(n);
  for (std::size_t k = 0; k < n; ++k) v[k] = std::sin(static_cast<float>(k) * scale) * 20.0f + 5.0f;
  return v;
}

ChartDescription Describe(int item, const std::vector<float>& v, bool autoAxis = false,
                          int resolution = 0, int columns = 0) {
  ChartInput in;
  in.item = item;
  in.values = v;
  in.autoAxis = autoAxis;
  in.resolution = resolution;
  in.columns = columns;
  in.dayCount = static_cast<int>(v.size());
  in.saturation = 0.45f;
  in.fieldCapacity = 0.30f;
  in.wiltingPoint = 0.12f;
  in.thickness = 1.0f;
  return DescribeChart(in);
}

}  // namespace

// Item table: captions, left-axis titles, limits, chart titles, kind.
TEST(ChartDescription, ItemTable) {
  struct Row {
    int item;
    const char* caption;
    const char* leftTitle;
    double min, max;
    const char* title;  // daily resolution for items 0..2
    ChartKind kind;
  };
  const Row rows[] = {
      {0, "Temperature", "Temperature (Deg C)", -5, 35, "Daily Meteo", ChartKind::Line},
      {1, "Precipitation", "Precipitation (mm)", 0, 10, "Daily Meteo", ChartKind::Bars},
      {2, "Sunshine", "Sunshine (%)", 0, 100, "Daily Meteo", ChartKind::Bars},
      {3, "Precipitation surplus", "Precipitation surplus (mm)", 0, 10, "Daily hydrology",
       ChartKind::Bars},
      {4, "Potential Evapotranspiration (PET)", "Potential evapotranspiration (mm)", 0, 10,
       "Daily hydrology", ChartKind::Line},
      {5, "Actual  Evapotranspiration (AET)", "Actual evapotranspiration (mm)", 0, 10,
       "Daily hydrology", ChartKind::Line},
      {7, "Reduction fraction mineralisation", "Reduction factor mineralisation", 0, 2,
       "Daily hydrology", ChartKind::Line},
      {8, "Reduction fraction nitrification", "Reduction factor nitrification", 0, 2,
       "Daily hydrology", ChartKind::Line},
      {9, "Reduction fraction denitrification", "Reduction factor denitrification", 0, 2,
       "Daily hydrology", ChartKind::Line},
      {10, "Photosyntetic Active Radiation",
       "Photosynthetic Active Radiation (\xB5mol photons/m2/s)", 0, 1000, "Daily PAR",
       ChartKind::Line},
      {11, "Energy Input", "Energy Input (kJ/m2/d)", 0, 30000, "Daily hydrology", ChartKind::Line},
      {12, "Reduction fraction mineralisation (RothC)",
       "Reduction function mineralisation (RothC)", 0, 1, "Monthly values", ChartKind::Line},
  };
  const std::vector<float> v(10, 0.5f);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.item);
    EXPECT_STREQ(kChartItems[static_cast<std::size_t>(r.item)].caption, r.caption);
    const ChartDescription d = Describe(r.item, v);
    EXPECT_EQ(d.leftTitle, r.leftTitle);
    EXPECT_EQ(d.leftMin, r.min);
    EXPECT_EQ(d.leftMax, r.max);
    EXPECT_EQ(d.title, r.title);
    EXPECT_EQ(d.kind, r.kind);
    EXPECT_FALSE(d.legendVisible);
    EXPECT_TRUE(d.levels.empty());
    EXPECT_EQ(d.bottomTitle, r.item == 12 ? "Month number" : "Day number");
  }
}

// Items 0..2 say whether the daily values came from monthly data.
TEST(ChartDescription, MeteoTitleFollowsResolution) {
  const std::vector<float> v(5, 1.0f);
  for (int item = 0; item <= 2; ++item) {
    EXPECT_EQ(Describe(item, v, false, 1).title, "Daily  from monthly data");
    EXPECT_EQ(Describe(item, v, false, 0).title, "Daily Meteo");
  }
  EXPECT_EQ(Describe(3, v, false, 1).title, "Daily hydrology");
}

// Three years of daily data: 1095 points, separators at 365 and 730 from the
// set minimum to the larger of the data maximum and the set maximum.
TEST(ChartDescription, ThreeYearsDaily) {
  std::vector<float> v(1095, 10.0f);
  v[500] = 41.5f;  // above the set maximum 35
  const ChartDescription d = Describe(0, v);
  EXPECT_EQ(d.pointCount, 1095u);
  ASSERT_EQ(d.points.size(), 1095u);
  EXPECT_EQ(d.points.front().x, 1);
  EXPECT_EQ(d.points.back().x, 1095);
  EXPECT_EQ(d.points[500].y, 41.5);
  ASSERT_EQ(d.separators.size(), 2u);
  EXPECT_EQ(d.separators[0].x, 365);
  EXPECT_EQ(d.separators[1].x, 730);
  EXPECT_EQ(d.separators[0].bottom, -5);
  EXPECT_EQ(d.separators[0].top, 41.5);
  // fixed axis: the set limits
  EXPECT_FALSE(d.leftAuto);
  EXPECT_EQ(d.axisMin, -5);
  EXPECT_EQ(d.axisMax, 35);
  EXPECT_EQ(d.bottomMin, 1);
  EXPECT_EQ(d.bottomMax, 1095);
}

// Item 12 of three years: 36 points, separators at 12 and 24.
TEST(ChartDescription, ThreeYearsMonthly) {
  const std::vector<float> v(36, 0.4f);
  const ChartDescription d = Describe(12, v);
  EXPECT_EQ(d.points.size(), 36u);
  ASSERT_EQ(d.separators.size(), 2u);
  EXPECT_EQ(d.separators[0].x, 12);
  EXPECT_EQ(d.separators[1].x, 24);
  EXPECT_EQ(d.separators[1].bottom, 0);
  EXPECT_EQ(d.separators[1].top, 1);  // data maximum 0.4 is below the set maximum
  EXPECT_EQ(d.bottomTitle, "Month number");
}

// A year boundary at the very end draws no separator; at most 50 are drawn.
TEST(ChartDescription, SeparatorCount) {
  EXPECT_TRUE(Describe(0, std::vector<float>(365, 1.0f)).separators.empty());
  EXPECT_EQ(Describe(0, std::vector<float>(366, 1.0f)).separators.size(), 1u);
  const ChartDescription d = Describe(0, std::vector<float>(365 * 60, 1.0f));
  ASSERT_EQ(d.separators.size(), static_cast<std::size_t>(kMaxYearLines));
  EXPECT_EQ(d.separators.back().x, 365.0 * 50);
}

// Automatic scaling: the axis spans everything drawn, separators included.
TEST(ChartDescription, AutomaticScaling) {
  // one year: no separators, the axis fits the data
  std::vector<float> one(365, 12.0f);
  one[10] = 3.0f;
  one[20] = 18.5f;
  ChartDescription d = Describe(0, one, true);
  EXPECT_TRUE(d.leftAuto);
  EXPECT_EQ(d.axisMin, 3.0);
  EXPECT_EQ(d.axisMax, 18.5);
  // two years: the separator reaches from the set minimum -5 to the set
  // maximum 35, so the automatic axis covers both
  std::vector<float> two(730, 12.0f);
  d = Describe(0, two, true);
  EXPECT_EQ(d.axisMin, -5);
  EXPECT_EQ(d.axisMax, 35);
  two[100] = 50.25f;
  d = Describe(0, two, true);
  EXPECT_EQ(d.axisMax, 50.25);
  EXPECT_EQ(d.separators[0].top, 50.25);
  // bars rise from 0, which the automatic axis includes
  d = Describe(1, std::vector<float>(100, 4.0f), true);
  EXPECT_EQ(d.axisMin, 0);
  EXPECT_EQ(d.axisMax, 4);
  // all values equal: the axis still has two ends
  d = Describe(0, std::vector<float>(10, 7.0f), true);
  EXPECT_LT(d.axisMin, 7);
  EXPECT_GT(d.axisMax, 7);
}

// Item 6: the three levels from 0 to the day count, the legend, and the left
// maximum 1.1 x saturation.
TEST(ChartDescription, SoilWaterLevelsAndLegend) {
  const std::vector<float> v(730, 0.25f);
  const ChartDescription d = Describe(6, v);
  EXPECT_TRUE(d.legendVisible);
  ASSERT_EQ(d.levels.size(), 3u);
  EXPECT_STREQ(d.levels[0].title, "Saturation");
  EXPECT_STREQ(d.levels[1].title, "Field capacity");
  EXPECT_STREQ(d.levels[2].title, "Wilting point");
  EXPECT_EQ(d.levels[0].level, 0.45f);
  EXPECT_EQ(d.levels[1].level, 0.30f);
  EXPECT_EQ(d.levels[2].level, 0.12f);
  EXPECT_EQ(d.levels[0].x0, 0);
  EXPECT_EQ(d.levels[0].x1, 730);
  EXPECT_EQ(d.leftMin, 0);
  EXPECT_DOUBLE_EQ(d.leftMax, 1.1 * static_cast<double>(0.45f));
  EXPECT_EQ(d.leftTitle, "Theta (m/m)");
  EXPECT_EQ(d.bottomMin, 0);  // the levels start at 0
}

// Bars are drawn as impulses: (x, 0), (x, y), (x, 0) per value.
TEST(ChartDescription, BarsAsImpulses) {
  const std::vector<float> v{2.5f, 0.0f, 7.0f};
  const ChartDescription d = Describe(1, v);
  const std::vector<std::pair<double, double>> want{{1, 0}, {1, 2.5}, {1, 0}, {2, 0}, {2, 0},
                                                    {2, 0}, {3, 0}, {3, 7}, {3, 0}};
  ASSERT_EQ(d.points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(d.points[i].x, want[i].first) << i;
    EXPECT_EQ(d.points[i].y, want[i].second) << i;
  }
}

TEST(ChartDescription, EmptyAndUnknown) {
  const ChartDescription none = Describe(3, {});
  EXPECT_TRUE(none.points.empty());
  EXPECT_TRUE(none.separators.empty());
  EXPECT_LT(none.bottomMin, none.bottomMax);
  const ChartDescription bad = Describe(13, std::vector<float>(5, 1.0f));
  EXPECT_TRUE(bad.points.empty());
}

// 1001 years reduced to 800 pixel columns: every kept point is a point of the
// series, the first and last points stay, and in every pixel column the kept
// points reach the same lowest and highest value as the whole series.
TEST(ChartDescription, ReductionKeepsThePicture) {
  const std::vector<float> v = Ramp(365 * 1001, 0.37f);
  const int columns = 800;
  const ChartDescription d = Describe(4, v, true, 0, columns);
  ASSERT_LE(d.points.size(), 4u * (columns + 1));
  ASSERT_GE(d.points.size(), 2u * columns);
  EXPECT_EQ(d.points.front().x, 1);
  EXPECT_EQ(d.points.back().x, static_cast<double>(v.size()));
  const auto column = [&](double x) {
    return static_cast<int>(std::floor((x - d.bottomMin) * columns / (d.bottomMax - d.bottomMin)));
  };
  std::vector<double> lo(columns + 1, 1e30), hi(columns + 1, -1e30), klo = lo, khi = hi;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const int c = column(static_cast<double>(k + 1));
    lo[c] = std::min(lo[c], double{v[k]});
    hi[c] = std::max(hi[c], double{v[k]});
  }
  double prevX = 0;
  for (const ChartPoint& p : d.points) {
    ASSERT_GT(p.x, prevX);  // x rises
    prevX = p.x;
    ASSERT_EQ(p.y, v[static_cast<std::size_t>(p.x) - 1]);
    const int c = column(p.x);
    klo[c] = std::min(klo[c], p.y);
    khi[c] = std::max(khi[c], p.y);
  }
  EXPECT_EQ(klo, lo);
  EXPECT_EQ(khi, hi);
  // the axis is that of the whole series
  const ChartDescription full = Describe(4, v, true, 0, 0);
  EXPECT_EQ(full.points.size(), v.size());
  EXPECT_EQ(d.axisMin, full.axisMin);
  EXPECT_EQ(d.axisMax, full.axisMax);
}

// Reduced bars: one stroke per pixel column over its whole extent from 0.
TEST(ChartDescription, ReducedBarsCoverEachColumn) {
  std::vector<float> v(365 * 10, 0.0f);
  for (std::size_t k = 0; k < v.size(); k += 7) v[k] = static_cast<float>(k % 13);
  const int columns = 100;
  const ChartDescription d = Describe(1, v, false, 0, columns);
  ASSERT_LE(d.points.size(), 4u * (columns + 1));
  const auto column = [&](double x) {
    return static_cast<int>(std::floor((x - d.bottomMin) * columns / (d.bottomMax - d.bottomMin)));
  };
  std::vector<double> hi(columns + 1, 0), khi(columns + 1, 0);
  for (std::size_t k = 0; k < v.size(); ++k)
    hi[column(static_cast<double>(k + 1))] =
        std::max(hi[column(static_cast<double>(k + 1))], double{v[k]});
  for (const ChartPoint& p : d.points) khi[column(p.x)] = std::max(khi[column(p.x)], p.y);
  EXPECT_EQ(khi, hi);
  for (const ChartPoint& p : d.points) EXPECT_GE(p.y, 0);
}
