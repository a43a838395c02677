// The output-resolution dialog of the merge: overall averages, or a yearly
// time-series file (its name and first year). "OK" goes on with the merge;
// "Cancel", Esc and closing the dialog stop it (rejected).
#pragma once

#include <QDialog>
#include <cstdint>

#include "RadioGroup.h"

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormAvgRes : public QDialog {
  Q_OBJECT
public:
  // dialogs shows the dialog's own messages (not owned).
  explicit TFormAvgRes(Dialogs& dialogs, QWidget* parent = nullptr);

  // 0 overall averages, 1 yearly time series.
  int GetResolution() const;
  QString GetTimeSeriesFile() const;
  // The first year as a whole number; throws EConvertError when it is none.
  int32_t GetFirstYear() const;
  // The first year as typed.
  QString FirstYearText() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // The file and first-year fields show exactly when item 1 is chosen.
  void RadioGroup1Click();
  // "OK": with item 1, an empty file or first-year field is reported and the
  // dialog stays open; otherwise it closes.
  void Button1Click();

  Dialogs& Dialogs_;
  TRadioGroup* RadioGroup1 = nullptr;  // "Select output resolution"
  QLabel* LabelFile = nullptr;
  QLineEdit* EditFile = nullptr;       // "Name of output file for time series"
  QLabel* LabelFirstYear = nullptr;
  QLineEdit* EditFirstYear = nullptr;  // "First year of timeseries"
  QPushButton* Button1 = nullptr;      // "OK"
  QPushButton* ButtonCancel = nullptr;
};
