// The page "Graphs": the chart of the selected variable and its controls
// (the variable chooser, automatic scaling, export, print and save). It owns
// its controls; the window draws what the session describes and hears of
// clicks through the signals.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "core/ChartDescription.h"

class QCheckBox;
class QLabel;
class QPainter;
class TChartView;
class TRadioGroup;

class GraphsPage : public QWidget {
  Q_OBJECT
public:
  explicit GraphsPage(QWidget* parent = nullptr);

  // The chosen variable (0..12; -1 none) and whether the left axis scales itself.
  int SelectedItem() const;
  bool AutoAxis() const;
  // Pixel columns to reduce the series to for the next drawing: the
  // device's while printing, else the plot area's (an assumed 2000 while
  // the chart has no size yet); remembered as the columns drawn.
  int ColumnsToDraw();
  void Show(const brisko::ChartDescription& description);

  // Printing: the chart drawn into target of painter, reduced for the
  // device's resolution rather than the screen's. redraw draws the chart
  // again (for the printer, then for the screen).
  template <class Redraw> void Print(QPainter& painter, Redraw redraw);
  // The chart as a picture.
  QPixmap Picture() const;
  // Says beside the chart that it shows the last run and its inputs have
  // changed since; an empty text says nothing.
  void ShowOutdated(const QString& text);

signals:
  void variableClicked();
  void autoAxisClicked();
  void exportClicked();
  void printClicked();
  void saveClicked();
  // The plot area changed its width: the reduction to columns may differ.
  void redrawNeeded();

private:
  void PrintInto(QPainter& painter);
  int PrintColumns(const QPainter& painter) const;

  TChartView* View_ = nullptr;
  TRadioGroup* RadioGroupMetVar_ = nullptr;
  QCheckBox* CheckBoxAutoAxis_ = nullptr;
  QLabel* LabelGraphsOfLastRun_ = nullptr;
  int Columns_ = 0;          // pixel columns the chart was last drawn for
  int ColumnsOverride_ = 0;  // drawing for another device (printing) when > 0
};

template <class Redraw> void GraphsPage::Print(QPainter& painter, Redraw redraw) {
  // Back to the screen's columns afterwards, also when drawing fails.
  struct ScreenAgain {
    GraphsPage& page;
    Redraw& redraw;
    ~ScreenAgain() {
      page.ColumnsOverride_ = 0;
      redraw();
    }
  };
  ColumnsOverride_ = PrintColumns(painter);
  const ScreenAgain again{*this, redraw};
  redraw();
  PrintInto(painter);
}
