/*
 * Builds a dialog where a combo box offers five pedotransfer functions for bulk density. After OK,
 * GetTransferFunction turns the chosen item into the engine's numbering by adding one to the
 * index.
 */
#include "UFTransFunc.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormTransFunc::TFormTransFunc(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Choose transfer function"));
  Label1 = new QLabel(QStringLiteral("Transfer function"), this);
  Label1->setObjectName("Label1");
  ComboBoxTransFunc = new QComboBox(this);
  ComboBoxTransFunc->setObjectName("ComboBoxTransFunc");
  // Item i is the engine's function i + 1: bulk density from organic carbon
  // (1), from organic carbon, clay and silt (2), or from organic matter (3-5).
  ComboBoxTransFunc->addItems({QStringLiteral("Manrique & Jones (1991)"), QStringLiteral("Kaur et al. (2002)"),
                               QStringLiteral("Adams (1973)"), QStringLiteral("Harrison & Bocock (1981)"),
                               QStringLiteral("Jeffrey (1970)")});
  // The first item is preselected, so accepting at once gives function 1.
  ComboBoxTransFunc->setCurrentIndex(0);
  // Makes the combo box the label's buddy.
  Label1->setBuddy(ComboBoxTransFunc);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonOK->setObjectName("ButtonOK");
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonOK->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ComboBoxTransFunc);
  layout->addLayout(buttons);

  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The five fixed items keep the result within 1 to 5.
int TFormTransFunc::GetTransferFunction() const { return ComboBoxTransFunc->currentIndex() + 1; }
