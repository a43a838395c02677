// The chart of the page "Graphs": a Qt chart view with the two data series
// (a line, and bars drawn as impulses), the three water-content levels and
// the 50 year separators. It shows a ChartDescription as it stands and keeps
// no data of its own.
#pragma once

#include <QChartView>
#include <array>

#include "core/ChartDescription.h"

class QChart;
class QLineSeries;
class QValueAxis;

class TChartView : public QChartView {
  Q_OBJECT
public:
  explicit TChartView(QWidget* parent = nullptr);

  // Shows d: titles, axes, the drawn points, levels, separators and legend.
  void Show(const brisko::ChartDescription& d);
  // Pixel columns of the plot area on the device (0 before it has a size).
  int PlotColumns() const;

signals:
  // The plot area's width in device pixels changed (the drawing may need
  // reducing to the new width).
  void columnsChanged();

private:
  QChart* Chart = nullptr;
  QLineSeries* Series1 = nullptr;  // line
  QLineSeries* Series2 = nullptr;  // bars, as impulses
  QLineSeries* Series3 = nullptr;  // "Saturation"
  QLineSeries* Series4 = nullptr;  // "Field capacity"
  QLineSeries* Series5 = nullptr;  // "Wilting point"
  std::array<QLineSeries*, brisko::kMaxYearLines> YearLines{};
  QValueAxis* AxisX = nullptr;
  QValueAxis* AxisY = nullptr;
};
