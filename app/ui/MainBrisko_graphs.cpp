// The page "Graphs": the chart of the selected variable, the export of its
// series, printing and saving the chart as a picture.
#include <QCheckBox>
#include <QChart>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QBuffer>
#include <QVBoxLayout>

#include "ChartBrisko.h"
#include "MainBrisko.h"
#include "core/ChartDescription.h"
#include "core/Errors.h"
#include "core/ExportSeries.h"
#include "core/THydrology.h"

struct TForm1::GraphsState {
  TChartView* View = nullptr;
  int Columns = 0;          // pixel columns the chart was last drawn for
  int ColumnsOverride = 0;  // drawing for another device (printing) when > 0
};

namespace {

// Columns assumed while the chart has no size yet; it is drawn again for its
// real width as soon as it is laid out.
constexpr int kDefaultColumns = 2000;

}  // namespace

void TForm1::SetupGraphsPage() {
  Graphs = std::make_shared<GraphsState>();
  auto* page = new QHBoxLayout(TabSheetGraphs);
  auto* view = new TChartView(TabSheetGraphs);
  Graphs->View = view;
  ChartView1 = view;
  Chart1 = view->Chart;
  Series1 = view->Series1;
  Series2 = view->Series2;
  Series3 = view->Series3;
  Series4 = view->Series4;
  Series5 = view->Series5;
  YearLines = view->YearLines;
  page->addWidget(view, 1);

  GraphControls = new QWidget(TabSheetGraphs);
  auto* controls = new QVBoxLayout(GraphControls);
  controls->setContentsMargins(0, 0, 0, 0);
  QStringList items;
  for (const brisko::ChartItem& item : brisko::kChartItems) items << QString::fromLatin1(item.caption);
  RadioGroupMetVar = new TRadioGroup("Select variable", items, GraphControls);
  RadioGroupMetVar->SetItemIndex(0);
  CheckBoxAutoAxis = new QCheckBox("Automatic scaling of graph axes", GraphControls);
  CheckBoxAutoAxis->setChecked(true);
  Button4 = new QPushButton("Export timeseries to file", GraphControls);
  Button5 = new QPushButton("Print graph", GraphControls);
  Button6 = new QPushButton("Save graph", GraphControls);
  controls->addWidget(RadioGroupMetVar);
  controls->addWidget(CheckBoxAutoAxis);
  controls->addWidget(Button4);
  controls->addWidget(Button5);
  controls->addWidget(Button6);
  controls->addStretch(1);
  page->addWidget(GraphControls);

  auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on(RadioGroupMetVar, &TRadioGroup::clicked, &TForm1::RadioGroupMetVarClick);
  on(CheckBoxAutoAxis, &QCheckBox::clicked, &TForm1::CheckBoxAutoAxisClick);
  on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
  on(Button5, &QPushButton::clicked, &TForm1::Button5Click);
  on(Button6, &QPushButton::clicked, &TForm1::Button6Click);
  // A new width of the plot area: draw again when the reduction to pixel
  // columns would differ.
  connect(view, &TChartView::columnsChanged, this, [this] {
    if (Graphs->ColumnsOverride == 0 && Graphs->View->PlotColumns() > 0 &&
        Graphs->View->PlotColumns() != Graphs->Columns)
      Guarded([&] { PlotSelectedVariable(); });
  });
}

void TForm1::PlotSelectedVariable() {
  const THydrology& h = Hydrology();
  int columns = Graphs->ColumnsOverride > 0 ? Graphs->ColumnsOverride : Graphs->View->PlotColumns();
  if (columns <= 0) columns = kDefaultColumns;
  Graphs->Columns = columns;

  brisko::ChartInput in;
  in.item = RadioGroupMetVar->ItemIndex();
  in.values = brisko::ChartSeriesOf(h, in.item);
  in.resolution = brisko::ChartResolutionOf(h, in.item);
  in.saturation = h.ThetaSat;
  in.fieldCapacity = h.ThetaFC;
  in.wiltingPoint = h.ThetaWP;
  in.thickness = h.Thickness;
  in.dayCount = h.NDays;
  in.autoAxis = CheckBoxAutoAxis->isChecked();
  in.columns = columns;
  Graphs->View->Show(brisko::DescribeChart(in));
}

void TForm1::RadioGroupMetVarClick() { PlotSelectedVariable(); }

void TForm1::CheckBoxAutoAxisClick() { PlotSelectedVariable(); }

void TForm1::Button4Click() {
  const QString name = Dlg().ChooseSaveFile(this, "Save", ProjectDir, "All files (*)");
  if (name.isEmpty()) return;
  // The series first, so that a failed export leaves no file behind.
  const int item = RadioGroupMetVar->ItemIndex();
  if (item < 0 || item >= brisko::kChartItemCount) throw EBriskoError("unknown parameter to export");
  const std::string text =
      brisko::ExportSeriesText(item == brisko::kMonthlyChartItem,
                               brisko::kChartItems[static_cast<size_t>(item)].caption,
                               brisko::ChartSeriesOf(Hydrology(), item));
  switch (brisko::WriteFileSafely(name, text)) {
    case brisko::WriteStatus::Ok: break;
    case brisko::WriteStatus::CannotOpen: Dlg().ShowMessage(this, "Cannot open output file !"); break;
    case brisko::WriteStatus::CannotWrite: Dlg().ShowMessage(this, "Cannot write output file !"); break;
  }
}

void TForm1::Button5Click() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    Dlg().ShowMessage(this, "No default printer found !");
    return;
  }
  QPrinter printer(info, QPrinter::HighResolution);
  QPainter painter;
  if (!painter.begin(&printer)) {
    Dlg().ShowMessage(this, "Cannot print the graph on " + info.printerName() + " !");
    return;
  }
  // Reduce the series for the printer's resolution rather than the screen's,
  // and back to the screen's afterwards.
  struct ScreenAgain {
    TForm1& w;
    ~ScreenAgain() {
      w.Graphs->ColumnsOverride = 0;
      w.PlotSelectedVariable();
    }
  };
  const QRect target = painter.viewport();
  const double scale = ChartView1->width() > 0 ? double(target.width()) / ChartView1->width() : 1.0;
  Graphs->ColumnsOverride = std::max(1, static_cast<int>(Graphs->View->PlotColumns() * scale));
  const ScreenAgain screenAgain{*this};
  PlotSelectedVariable();
  ChartView1->render(&painter, target);
  painter.end();
}

void TForm1::Button6Click() {
  const QString name = Dlg().ChooseSaveFile(this, "Save", ProjectDir, "bitmap (*.bmp)");
  if (name.isEmpty()) return;
  const QPixmap picture = ChartView1->grab();
  // The picture is made in memory, then written as any user's file (the
  // name as chosen: no extension is added).
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP")) {
    Dlg().ShowMessage(this, "Cannot write output file !");
    return;
  }
  switch (brisko::WriteFileSafely(name, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    case brisko::WriteStatus::Ok:
      break;
    case brisko::WriteStatus::CannotOpen:
      Dlg().ShowMessage(this, "Cannot open output file !");
      break;
    case brisko::WriteStatus::CannotWrite:
      Dlg().ShowMessage(this, "Cannot write output file !");
      break;
  }
}
