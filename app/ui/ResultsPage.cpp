#include "ResultsPage.h"

#include "InputPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ResultsPage::ResultsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheetResults");
  auto* v = new QVBoxLayout(this);
  auto group = [this](const char* title, const char* name) {
    auto* g = new QGroupBox(title, this);
    g->setObjectName(name);
    return g;
  };
  QGroupBox* results = group("Results", "GroupBoxResults");
  QGroupBox* ruv = group("Results for RUV", "GroupBoxRUV");
  QGroupBox* rothC = group("Reduction function new QVZ+ C/N model (RothC)", "GroupBoxRothC");
  std::array<QGridLayout*, 3> grids{new QGridLayout(results), new QGridLayout(ruv), new QGridLayout(rothC)};
  std::array<QGroupBox*, 3> boxes{results, ruv, rothC};
  std::array<int, 3> rows{};
  // The fields keep the names of the window's fields of old ("Editrf_min", "EditTheta", ...).
  const std::array<const char*, kResultRows.size()> names{"Editrf_min", "Editrf_nit", "Editrf_denit",
                                                          "EditTheta",  "EditPercol", "EditTemp",
                                                          "EditPrec",   "EditAet",    "EditPet",
                                                          "EditPARtop", "Editrf_miR"};
  for (size_t i = 0; i < kResultRows.size(); ++i) {
    const ResultRow& r = kResultRows[i];
    const auto k = static_cast<size_t>(r.group);
    auto* label = new QLabel(QString::fromLatin1(r.caption));
    label->setProperty("helpKeyword", QString::fromLatin1(r.helpTopic));
    label->setCursor(Qt::WhatsThisCursor);
    label->setToolTip("Click for help");
    label->installEventFilter(this);
    grids[k]->addWidget(label, rows[k], 0);
    auto* e = new QLineEdit(boxes[k]);
    e->setObjectName(names[i]);
    e->setMaximumWidth(140);
    // The widest mean the run writes: a sign, four significant digits and
    // the exponent form beyond four digits before the point.
    e->setMinimumWidth(FieldWidthFor(*e, "-1.235E+0004"));
    grids[k]->addWidget(e, rows[k], 1);
    Edits_[i] = e;
    ++rows[k];
  }
  for (QGridLayout* g : grids) g->setColumnStretch(2, 1);
  v->addWidget(results);
  auto* lower = new QHBoxLayout;
  lower->addWidget(ruv, 1);
  lower->addWidget(rothC, 1);
  v->addLayout(lower);
  v->addStretch(1);
}

bool ResultsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched->property("helpKeyword").isValid()) {
    emit helpRequested(watched->property("helpKeyword").toString());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

Results ResultsPage::GetResults() const {
  Results r;
  for (size_t i = 0; i < kResultRows.size(); ++i) r.*kResultRows[i].field = Edits_[i]->text();
  return r;
}

void ResultsPage::SetResults(const Results& r) {
  for (size_t i = 0; i < kResultRows.size(); ++i) Edits_[i]->setText(r.*kResultRows[i].field);
}
