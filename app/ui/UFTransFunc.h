// The chooser of the pedotransfer function for bulk density.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TFormTransFunc : public QDialog {
  Q_OBJECT
public:
  explicit TFormTransFunc(QWidget* parent = nullptr);

  // The chosen function as the engine numbers them: 1..5.
  int GetTransferFunction() const;

private:
  QLabel* Label1 = nullptr;  // "Transfer function"
  QComboBox* ComboBoxTransFunc = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
};
