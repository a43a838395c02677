/*
 * Builds the output-resolution dialog around a two-item TRadioGroup. The file and first-year
 * fields are shown only while item 1 is chosen. Button1Click checks those fields before accepting,
 * and the getters read the widgets afterwards. The constructor runs RadioGroup1Click once, so the
 * dialog first appears with item 0 and the fields hidden.
 */
#include "UFAvgRes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "core/Ugenfuncs.h"

TFormAvgRes::TFormAvgRes(Dialogs& dialogs, QWidget* parent) : QDialog(parent), Dialogs_(dialogs) {
  setWindowTitle("Output resolution");
  auto* top = new QVBoxLayout(this);
  RadioGroup1 = new TRadioGroup(
      "Select output resolution",
      {"Output overall averages of Brisko results (single numbers)",
       "Output time series of annual averages of Brisko results (time series)"},
      this);
  RadioGroup1->setObjectName("RadioGroup1");
  // Overall averages are preselected.
  RadioGroup1->SetItemIndex(0);
  top->addWidget(RadioGroup1);
  LabelFile = new QLabel("Name of output file for time series", this);
  LabelFile->setObjectName("LabelFile");
  EditFile = new QLineEdit(this);
  EditFile->setObjectName("EditFile");
  LabelFirstYear = new QLabel("First year of timeseries", this);
  LabelFirstYear->setObjectName("LabelFirstYear");
  EditFirstYear = new QLineEdit(this);
  EditFirstYear->setObjectName("EditFirstYear");
  top->addWidget(LabelFile);
  top->addWidget(EditFile);
  top->addWidget(LabelFirstYear);
  top->addWidget(EditFirstYear);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  ButtonCancel = new QPushButton("Cancel", this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(RadioGroup1, &TRadioGroup::clicked, this, [this] { RadioGroup1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Applies the visibility for the preselected item before the first show.
  RadioGroup1Click();
  setMinimumWidth(440);
}

int TFormAvgRes::GetResolution() const { return RadioGroup1->ItemIndex(); }

QString TFormAvgRes::GetTimeSeriesFile() const { return EditFile->text(); }

QString TFormAvgRes::FirstYearText() const { return EditFirstYear->text(); }

// Converts the text as Latin-1 through StrToInt. An empty or non-numeric field throws here, not
// when OK is pressed.
int32_t TFormAvgRes::GetFirstYear() const { return StrToInt(EditFirstYear->text().toLatin1().toStdString()); }

void TFormAvgRes::RadioGroup1Click() {
  const bool series = RadioGroup1->ItemIndex() == 1;
  for (QWidget* w : {static_cast<QWidget*>(LabelFile), static_cast<QWidget*>(EditFile),
                     static_cast<QWidget*>(LabelFirstYear), static_cast<QWidget*>(EditFirstYear)})
    w->setVisible(series);
  // Grown for the two fields, or back to the natural size without them.
  layout()->activate();
  // activate() recomputes the layout first, so adjustSize uses the size hint with the fields shown
  // or hidden.
  adjustSize();
}

void TFormAvgRes::Button1Click() {
  // Only emptiness is checked, and only for the time series. Whether the year converts is left to
  // GetFirstYear.
  if (RadioGroup1->ItemIndex() == 1) {
    if (EditFile->text().isEmpty()) {
      Dialogs_.ShowError(this, "No output file specified !!");
      return;
    }
    if (EditFirstYear->text().isEmpty()) {
      Dialogs_.ShowError(this, "No first year specified !!");
      return;
    }
  }
  accept();
}

void TFormAvgRes::showEvent(QShowEvent* event) {
  // centred on the main window
  if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
  QDialog::showEvent(event);
}
