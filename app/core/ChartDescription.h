// What the chart of the page "Graphs" shows for one selected variable:
// titles, left-axis limits, the points of the drawn series, the year
// separators and, for the soil water content, the three water-content levels
// with their legend. Computed here without widgets; the chart widget only
// shows it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

class THydrology;

namespace brisko {

inline constexpr int kChartItemCount = 13;   // items of the selector "Select variable"
inline constexpr int kMonthlyChartItem = 12;  // the only monthly series
inline constexpr int kMaxYearLines = 50;      // year separators available in the chart

// How an item's series is drawn: a line, or bars from 0 (shown as an impulse
// line, one vertical stroke per value).
enum class ChartKind { Line, Bars };

// One item of the selector.
struct ChartItem {
  const char* caption;    // selector caption, also the name in the export header
  const char* leftTitle;  // left-axis title
  double leftMin, leftMax;  // left-axis limits (item 6: maximum from the soil)
  ChartKind kind;
};

// The 13 items in selector order.
extern const std::array<ChartItem, kChartItemCount> kChartItems;

// Captions of the three water-content levels of item 6, in legend order.
extern const std::array<const char*, 3> kLevelTitles;

struct ChartPoint {
  double x, y;
};

// A vertical line at x from bottom to top.
struct ChartSeparator {
  double x, bottom, top;
};

// A horizontal line at the level from x0 to x1, shown in the legend.
struct ChartLevel {
  const char* title;
  double level, x0, x1;
};

struct ChartInput {
  int item = 0;                  // 0..12; anything else gives an empty chart
  std::span<const float> values;  // the item's series, as many values as it has points
  int resolution = 0;            // items 0..2: time resolution of the variable (1 monthly)
  float saturation = 0, fieldCapacity = 0, wiltingPoint = 0, thickness = 1;  // item 6
  int dayCount = 0;              // item 6: the levels run from 0 to the day count
  bool autoAxis = true;          // left axis scaled to what is drawn
  int columns = 0;               // pixel columns of the plot area; 0 draws every value
};

struct ChartDescription {
  std::string title;                    // chart title (one line)
  std::string bottomTitle = "Day number";
  std::string leftTitle = "Value";
  double leftMin = -1, leftMax = 99999;  // the item's set left-axis limits
  bool leftAuto = false;                // left axis automatic (the check box)
  double axisMin = -1, axisMax = 99999;  // left axis as shown (the set limits or automatic)
  double bottomMin = 0, bottomMax = 1;  // bottom axis as shown (always automatic)
  ChartKind kind = ChartKind::Line;
  std::size_t pointCount = 0;           // values of the series (x = 1 .. pointCount)
  // The polyline to draw: the points themselves, or for bars the impulse
  // strokes; with columns > 0 and many points each pixel column is reduced to
  // the points that draw the same picture (first, lowest, highest, last).
  std::vector<ChartPoint> points;
  std::vector<ChartSeparator> separators;  // at most kMaxYearLines
  std::vector<ChartLevel> levels;          // item 6 only
  bool legendVisible = false;              // item 6 only
};

// Builds the description of one item. Does not throw for any input.
ChartDescription DescribeChart(const ChartInput& in);

// The series of the store that item shows, with its number of values (the
// day count, or the month count for item 12); empty for an unknown item.
std::span<const float> ChartSeriesOf(const THydrology& store, int item);

// The time resolution that decides the title of items 0..2 (0 elsewhere).
int ChartResolutionOf(const THydrology& store, int item);

}  // namespace brisko
