/*
 * Lays out the Graphs page with the chart view on the left and a column of controls on the right,
 * whose clicks become the page's own signals. ColumnsToDraw picks the pixel columns for the next
 * drawing and records them in Columns_. The columnsChanged handler compares against Columns_ to
 * ask for a redraw only when the width really changed. Print sets ColumnsOverride_ from the
 * painter's viewport, redraws for the printer, renders, then redraws for the screen.
 */
#include "GraphsPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ChartBrisko.h"
#include "RadioGroup.h"

namespace {

// Columns assumed while the chart has no size yet; it is drawn again for its
// real width as soon as it is laid out.
constexpr int kDefaultColumns = 2000;

}  // namespace

GraphsPage::GraphsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheetGraphs");
  auto* page = new QHBoxLayout(this);
  View_ = new TChartView(this);
  View_->setObjectName("ChartView1");
  page->addWidget(View_, 1);

  auto* controls = new QWidget(this);
  controls->setObjectName("GraphControls");
  auto* column = new QVBoxLayout(controls);
  column->setContentsMargins(0, 0, 0, 0);
  QStringList items;
  for (const brisko::ChartItem& item : brisko::kChartItems) items << QString::fromLatin1(item.caption);
  RadioGroupMetVar_ = new TRadioGroup("Select variable", items, controls);
  RadioGroupMetVar_->setObjectName("RadioGroupMetVar");
  // The first variable is selected from the start, so SelectedItem gives 0 rather than -1 before
  // any click.
  RadioGroupMetVar_->SetItemIndex(0);
  CheckBoxAutoAxis_ = new QCheckBox("Automatic scaling of graph axes", controls);
  CheckBoxAutoAxis_->setObjectName("CheckBoxAutoAxis");
  CheckBoxAutoAxis_->setChecked(true);
  auto button = [controls](const char* text, const char* name) {
    auto* b = new QPushButton(text, controls);
    b->setObjectName(name);
    return b;
  };
  QPushButton* exportButton = button("Export timeseries to file", "Button4");
  QPushButton* printButton = button("Print graph", "Button5");
  QPushButton* saveButton = button("Save graph", "Button6");
  column->addWidget(RadioGroupMetVar_);
  column->addWidget(CheckBoxAutoAxis_);
  column->addWidget(exportButton);
  column->addWidget(printButton);
  column->addWidget(saveButton);
  LabelGraphsOfLastRun_ = new QLabel(controls);
  LabelGraphsOfLastRun_->setObjectName("LabelGraphsOfLastRun");
  LabelGraphsOfLastRun_->setWordWrap(true);
  LabelGraphsOfLastRun_->setStyleSheet("color: #a00000;");
  // No wider than the controls above it.
  LabelGraphsOfLastRun_->setMaximumWidth(RadioGroupMetVar_->sizeHint().width());
  // Hidden until ShowOutdated gets a non-empty text.
  LabelGraphsOfLastRun_->hide();
  column->addWidget(LabelGraphsOfLastRun_);
  column->addStretch(1);
  page->addWidget(controls);

  connect(RadioGroupMetVar_, &TRadioGroup::clicked, this, &GraphsPage::variableClicked);
  connect(CheckBoxAutoAxis_, &QCheckBox::clicked, this, &GraphsPage::autoAxisClicked);
  connect(exportButton, &QPushButton::clicked, this, &GraphsPage::exportClicked);
  connect(printButton, &QPushButton::clicked, this, &GraphsPage::printClicked);
  connect(saveButton, &QPushButton::clicked, this, &GraphsPage::saveClicked);
  // A new width of the plot area: draw again when the reduction to pixel
  // columns would differ.
  connect(View_, &TChartView::columnsChanged, this, [this] {
    // No redraw while printing (the override fixes the columns), before the plot area has a size,
    // or when the device width equals the one last drawn for.
    if (ColumnsOverride_ == 0 && View_->PlotColumns() > 0 && View_->PlotColumns() != Columns_)
      emit redrawNeeded();
  });
}

int GraphsPage::SelectedItem() const { return RadioGroupMetVar_->ItemIndex(); }

bool GraphsPage::AutoAxis() const { return CheckBoxAutoAxis_->isChecked(); }

int GraphsPage::ColumnsToDraw() {
  // An override of 3000 while printing wins; otherwise a plot area of 0 columns falls back to
  // 2000.
  int columns = ColumnsOverride_ > 0 ? ColumnsOverride_ : View_->PlotColumns();
  if (columns <= 0) columns = kDefaultColumns;
  Columns_ = columns;
  return columns;
}

void GraphsPage::Show(const brisko::ChartDescription& description) { View_->Show(description); }

int GraphsPage::PrintColumns(const QPainter& painter) const {
  const QRect target = painter.viewport();
  // The viewport's width over the view's width scales the screen columns: a 600-pixel view with a
  // 500-column plot printed into a 4800-wide viewport gives 4000. The result is never below 1.
  const double scale = View_->width() > 0 ? double(target.width()) / View_->width() : 1.0;
  return std::max(1, static_cast<int>(View_->PlotColumns() * scale));
}

// Renders the whole view, titles and axes included, into the viewport; Print has already redrawn
// the series for the printer's columns.
void GraphsPage::PrintInto(QPainter& painter) { View_->render(&painter, painter.viewport()); }

QPixmap GraphsPage::Picture() const { return View_->grab(); }

void GraphsPage::ShowOutdated(const QString& text) {
  LabelGraphsOfLastRun_->setText(text);
  LabelGraphsOfLastRun_->setVisible(!text.isEmpty());
}
