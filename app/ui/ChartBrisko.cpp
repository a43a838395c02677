/*
 * Draws a ChartDescription on a Qt chart whose series and axes are all made once in the
 * constructor and only refilled later. Show sets titles and axis ranges, fills the line or impulse
 * series and empties the other, then fills or clears the level lines and year separators. A queued
 * signal reports plot-area changes, so the owner can reduce the data again to the width
 * PlotColumns reads.
 */
#include "ChartBrisko.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

QLineSeries* NewSeries(QChart* chart, const QColor& colour, int width, const char* title = "") {
  auto* s = new QLineSeries(chart);
  QPen pen(colour);
  pen.setWidth(width);
  s->setPen(pen);
  s->setName(QString::fromLatin1(title));
  chart->addSeries(s);
  return s;
}

// A label step of 1, 2 or 5 times a power of ten giving about eight intervals.
double NiceStep(double range) {
  // A zero, negative, NaN or infinite range gives a step of 1. Example: range 100 gives raw 12.5,
  // p 10 and m 1.25, so the step is 10.
  if (!(range > 0) || !std::isfinite(range)) return 1;
  const double raw = range / 8;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double m = raw / p;
  return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
}

void SetAxis(QValueAxis* axis, const std::string& title, double lo, double hi) {
  axis->setTitleText(QString::fromLatin1(title.c_str()));
  // Every change lays the ticks out at once: never let a step meant for a
  // short range meet a long one.
  const double step = NiceStep(hi - lo);
  // Before the new range is set, the interval is the larger of the steps for the old and new
  // ranges; after setRange, the step for the new range alone is set.
  axis->setTickInterval(std::max(step, NiceStep(axis->max() - axis->min())));
  // Dynamic ticks fall on the anchor plus multiples of the step, so step 10 labels 0, 10, 20 and
  // so on.
  axis->setTickAnchor(0);
  axis->setRange(lo, hi);
  axis->setTickInterval(step);
}

}  // namespace

TChartView::TChartView(QWidget* parent) : QChartView(parent) {
  Chart = new QChart;
  Chart->setObjectName("Chart1");
  Chart->setBackgroundBrush(Qt::white);
  Chart->setPlotAreaBackgroundBrush(Qt::white);
  Chart->setPlotAreaBackgroundVisible(true);
  Chart->setAnimationOptions(QChart::NoAnimation);
  QFont bold = Chart->titleFont();
  bold.setBold(true);
  Chart->setTitleFont(bold);
  Chart->setTitle("Meteo Data Used");
  Chart->legend()->setAlignment(Qt::AlignBottom);
  Chart->legend()->setVisible(false);

  Series1 = NewSeries(Chart, QColor(128, 0, 255), 2);
  Series2 = NewSeries(Chart, Qt::blue, 1);
  Series3 = NewSeries(Chart, QColor(0, 128, 192), 2, brisko::kLevelTitles[0]);
  Series4 = NewSeries(Chart, QColor(0, 128, 0), 2, brisko::kLevelTitles[1]);
  Series5 = NewSeries(Chart, QColor(124, 62, 54), 2, brisko::kLevelTitles[2]);
  for (auto& line : YearLines) line = NewSeries(Chart, QColor(0, 128, 128), 1);
  Series1->setObjectName("Series1");
  Series2->setObjectName("Series2");
  Series3->setObjectName("Series3");
  Series4->setObjectName("Series4");
  Series5->setObjectName("Series5");
  for (size_t i = 0; i < YearLines.size(); ++i) YearLines[i]->setObjectName(QString("YearLine%1").arg(i + 1));

  AxisX = new QValueAxis(Chart);
  AxisY = new QValueAxis(Chart);
  for (QValueAxis* axis : {AxisX, AxisY}) {
    QFont f = axis->titleFont();
    f.setBold(true);
    axis->setTitleFont(f);
    axis->setLabelFormat("%g");
    axis->setTickType(QValueAxis::TicksDynamic);
  }
  AxisX->setTitleText("Day number");
  AxisY->setTitleText("Value");
  Chart->addAxis(AxisX, Qt::AlignBottom);
  Chart->addAxis(AxisY, Qt::AlignLeft);
  // Chart->series() holds every series made above, year lines included, so each one is bound to
  // both axes; a series added after this loop would not be.
  for (QAbstractSeries* s : Chart->series()) {
    s->attachAxis(AxisX);
    s->attachAxis(AxisY);
  }
  for (QAbstractSeries* s : {Series3, Series4, Series5}) s->setVisible(false);

  setChart(Chart);
  setRenderHint(QPainter::Antialiasing, false);
  // Queued, so the signal is delivered later from the event loop rather than during the plot-area
  // change itself.
  connect(Chart, &QChart::plotAreaChanged, this, [this] { emit columnsChanged(); },
          Qt::QueuedConnection);
}

int TChartView::PlotColumns() const {
  // Logical width times the device pixel ratio: a plot area 500 wide at ratio 2 gives 1000
  // columns.
  return static_cast<int>(std::lround(Chart->plotArea().width() * devicePixelRatioF()));
}

void TChartView::Show(const brisko::ChartDescription& d) {
  using brisko::ChartKind;
  Chart->setTitle(QString::fromLatin1(d.title.c_str()));
  SetAxis(AxisX, d.bottomTitle, d.bottomMin, d.bottomMax);
  SetAxis(AxisY, d.leftTitle, d.axisMin, d.axisMax);

  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(d.points.size()));
  for (const brisko::ChartPoint& p : d.points) points.append(QPointF(p.x, p.y));
  // Bars go to Series2 and any other kind to Series1; the unused one is cleared so that switching
  // kind leaves no old drawing.
  QLineSeries* drawn = d.kind == ChartKind::Bars ? Series2 : Series1;
  QLineSeries* other = d.kind == ChartKind::Bars ? Series1 : Series2;
  other->clear();
  drawn->replace(points);

  const std::array<QLineSeries*, 3> levels{Series3, Series4, Series5};
  for (size_t i = 0; i < levels.size(); ++i) {
    // Levels past d.levels.size() are cleared and hidden: with two levels given, Series5 is
    // emptied.
    const bool shown = i < d.levels.size();
    if (shown) {
      const brisko::ChartLevel& l = d.levels[i];
      levels[i]->replace(QList<QPointF>{{l.x0, l.level}, {l.x1, l.level}});
    } else {
      levels[i]->clear();
    }
    levels[i]->setVisible(shown);
  }

  for (size_t i = 0; i < YearLines.size(); ++i) {
    if (i < d.separators.size()) {
      const brisko::ChartSeparator& s = d.separators[i];
      YearLines[i]->replace(QList<QPointF>{{s.x, s.bottom}, {s.x, s.top}});
    } else if (YearLines[i]->count() > 0) {
      YearLines[i]->clear();
    }
  }

  // Only the three levels have legend entries.
  QLegend* legend = Chart->legend();
  for (QLegendMarker* m : legend->markers()) {
    QAbstractSeries* s = m->series();
    // The chart makes a marker for every series, so those of the line, bar and year series stay
    // hidden even while the legend is on.
    m->setVisible(d.legendVisible && (s == Series3 || s == Series4 || s == Series5));
  }
  legend->setVisible(d.legendVisible);
}
