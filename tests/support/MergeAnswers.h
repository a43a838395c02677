// The answers of the merge's two dialogs for tests of the window's writers:
// rf_min and TempC ticked, the output resolution and, for yearly series,
// the yearly file with the first year 2000.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QString>

#include "FakeDialogs.h"
#include "WindowControls.h"
#include "ui/RadioGroup.h"
#include "ui/UFAvgRes.h"
#include "ui/UFSelectMergePars.h"

inline void AnswerMerge(FakeDialogs& answers, int resolution, const QString& yearly = "yearly.txt") {
  answers.onExecute = [=](QDialog& d) {
    if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
      for (QCheckBox* b : p->findChildren<QCheckBox*>()) b->setChecked(false);
      Control<QCheckBox>(*p, "CheckBox1")->setChecked(true);
      Control<QCheckBox>(*p, "CheckBox7")->setChecked(true);
    } else if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
      Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(resolution);
      Control<QLineEdit>(*r, "EditFile")->setText(yearly);
      Control<QLineEdit>(*r, "EditFirstYear")->setText("2000");
    }
    return int(QDialog::Accepted);
  };
}
