/*
 * Builds the merge-parameter dialog: eleven check boxes captioned from brisko::kMergeBoxCaptions
 * and laid out in two columns. The caller enables boxes with EnableBoxes, lets the user tick them,
 * then reads the ticks with GetSelection. "Select All" ticks only boxes that are enabled.
 */
#include "UFSelectMergePars.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/MergeQVZ.h"

TFormSelectedMergePars::TFormSelectedMergePars(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Merge parameters");
  auto* top = new QVBoxLayout(this);
  Label1 = new QLabel("Select the  parameters to merge in the file", this);
  Label1->setObjectName("Label1");
  top->addWidget(Label1);
  auto* grid = new QGridLayout;
  for (int i = 0; i < NBoxes; ++i) {
    // kMergeBoxCaptions must have at least NBoxes entries.
    auto* box = new QCheckBox(QString::fromLatin1(brisko::kMergeBoxCaptions[static_cast<size_t>(i)]), this);
    box->setObjectName(QString("CheckBox%1").arg(i + 1));
    CheckBoxes[static_cast<size_t>(i)] = box;
    // Fills six rows per column: box 7 (i = 6) starts column 1 in row 0, and i = 10 ends it in row
    // 4.
    grid->addWidget(box, i % 6, i / 6);
  }
  top->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  Button2 = new QPushButton("Select All", this);
  Button2->setObjectName("Button2");
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  ButtonCancel = new QPushButton("Cancel", this);
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The size is fixed first so that rect() is final when the dialog is centred on the primary
  // screen. Without a screen the dialog is not moved.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFormSelectedMergePars::EnableBoxes(const std::array<int, NBoxes>& flags) {
  // Any flag other than 1 disables the box. A disabled box keeps its tick, so GetSelection still
  // reports it.
  for (size_t i = 0; i < CheckBoxes.size(); ++i) CheckBoxes[i]->setEnabled(flags[i] == 1);
}

void TFormSelectedMergePars::GetSelection(std::array<int, NBoxes>& flags) const {
  for (size_t i = 0; i < CheckBoxes.size(); ++i) flags[i] = CheckBoxes[i]->isChecked() ? 1 : 0;
}

void TFormSelectedMergePars::Button2Click() {
  // Never unticks a box, and leaves disabled boxes as they are.
  for (QCheckBox* box : CheckBoxes)
    if (box->isEnabled()) box->setChecked(true);
}
