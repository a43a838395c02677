/*
 * Builds the results page from a table of result rows, checking the whole table before any widget
 * exists and throwing std::logic_error on the first bad row. Each row adds a captioned label and a
 * read-only line edit to one of three group boxes. The edits are kept in Edits_ at the same index
 * as their row, so GetResults and SetResults can reach each Results field through the row's member
 * pointer. Clicks on the labels come back through eventFilter as helpRequested. ShowOutdated
 * drives a warning label that stays hidden above the groups until it is given text.
 */
#include "ResultsPage.h"

#include "InputPage.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>
#include <stdexcept>
#include <string>

// Delegates to the table constructor with kResultRows.
ResultsPage::ResultsPage(QWidget* parent) : ResultsPage(kResultRows, parent) {}

ResultsPage::ResultsPage(std::span<const ResultRow> rows, QWidget* parent)
    : QWidget(parent), Rows_(rows), Edits_(rows.size(), nullptr) {
  // Each row's field, once, before anything is built.
  for (size_t i = 0; i < rows.size(); ++i) {
    bool taken = false;
    // Compares the member pointer with every earlier row's. If rows 0 and 3 name the same field,
    // row 3 is the one reported.
    for (size_t k = 0; k < i; ++k) taken = taken || rows[k].field == rows[i].field;
    if (!rows[i].field || !rows[i].editName || taken)
      throw std::logic_error(std::string("The result row \"") + rows[i].caption +
                             "\" has no field of its own on the page \"Results\"");
  }

  setObjectName("TabSheetResults");
  auto* v = new QVBoxLayout(this);
  LabelResultsOfLastRun_ = new QLabel(this);
  LabelResultsOfLastRun_->setObjectName("LabelResultsOfLastRun");
  LabelResultsOfLastRun_->setWordWrap(true);
  LabelResultsOfLastRun_->setStyleSheet("color: #a00000;");
  // Stays hidden until ShowOutdated is given a non-empty text.
  LabelResultsOfLastRun_->hide();
  v->addWidget(LabelResultsOfLastRun_);
  auto group = [this](const char* title, const char* name) {
    auto* g = new QGroupBox(title, this);
    g->setObjectName(name);
    return g;
  };
  QGroupBox* results = group("Results", "GroupBoxResults");
  QGroupBox* ruv = group("Results for RUV", "GroupBoxRUV");
  QGroupBox* rothC = group("Reduction function new QVZ+ C/N model (RothC)", "GroupBoxRothC");
  // Grid k belongs to box k, so r.group must convert to 0, 1 or 2. The arrays are indexed without
  // a check.
  std::array<QGridLayout*, 3> grids{new QGridLayout(results), new QGridLayout(ruv), new QGridLayout(rothC)};
  std::array<QGroupBox*, 3> boxes{results, ruv, rothC};
  // lines[k] is the next free grid row of group k. Rows falling into groups 0, 1, 0 put the third
  // one in row 1 of group 0.
  std::array<int, 3> lines{};  // rows used in each group
  for (size_t i = 0; i < Rows_.size(); ++i) {
    const ResultRow& r = Rows_[i];
    const auto k = static_cast<size_t>(r.group);
    auto* label = new QLabel(QString::fromLatin1(r.caption), this);
    label->setProperty("helpKeyword", QString::fromLatin1(r.helpTopic));
    label->setCursor(Qt::WhatsThisCursor);
    label->setToolTip("Click for help");
    // Routes this label's mouse releases to eventFilter, which turns them into helpRequested.
    label->installEventFilter(this);
    grids[k]->addWidget(label, lines[k], 0);
    auto* e = new QLineEdit(boxes[k]);
    e->setObjectName(QString::fromLatin1(r.editName));
    // The means of the run, not inputs.
    e->setReadOnly(true);
    e->setMaximumWidth(140);
    // The widest mean the run writes: a sign, four significant digits and
    // the exponent form beyond four digits before the point.
    e->setMinimumWidth(FieldWidthFor(*e, "-1.235E+0004"));
    grids[k]->addWidget(e, lines[k], 1);
    // The index must match Rows_, because GetResults and SetResults pair Edits_[i] with Rows_[i].
    Edits_[i] = e;
    ++lines[k];
  }
  // Column 2 stays empty and takes all the spare width, which keeps labels and edits packed to the
  // left.
  for (QGridLayout* g : grids) g->setColumnStretch(2, 1);
  v->addWidget(results);
  auto* lower = new QHBoxLayout;
  lower->addWidget(ruv, 1);
  lower->addWidget(rothC, 1);
  v->addLayout(lower);
  v->addStretch(1);
}

bool ResultsPage::eventFilter(QObject* watched, QEvent* event) {
  // Only objects carrying a helpKeyword, which here are the row labels, are handled. Returning
  // true consumes the release, and any other event goes to QWidget.
  if (event->type() == QEvent::MouseButtonRelease && watched->property("helpKeyword").isValid()) {
    emit helpRequested(watched->property("helpKeyword").toString());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

Results ResultsPage::GetResults() const {
  Results r;
  // Fields no row names keep the default value of a fresh Results.
  for (size_t i = 0; i < Rows_.size(); ++i) r.*Rows_[i].field = Edits_[i]->text();
  return r;
}

void ResultsPage::SetResults(const Results& r) {
  for (size_t i = 0; i < Rows_.size(); ++i) Edits_[i]->setText(r.*Rows_[i].field);
}

void ResultsPage::ShowOutdated(const QString& text) {
  LabelResultsOfLastRun_->setText(text);
  // An empty text hides the label again.
  LabelResultsOfLastRun_->setVisible(!text.isEmpty());
}
