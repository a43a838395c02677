// The merge-parameter dialog: eleven check boxes, one per parameter (group)
// that can be merged into the sibling model's data file. The ticks stay from
// one merge to the next. "OK" goes on with the merge; "Cancel", Esc and
// closing the dialog stop it (rejected).
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormSelectedMergePars : public QDialog {
  Q_OBJECT
public:
  static constexpr int NBoxes = 11;

  explicit TFormSelectedMergePars(QWidget* parent = nullptr);

  // Box i is enabled exactly when flags[i] is 1.
  void EnableBoxes(const std::array<int, NBoxes>& flags);
  // flags[i] is 1 when box i is ticked, else 0.
  void GetSelection(std::array<int, NBoxes>& flags) const;

private:
  // "Select All": ticks every enabled box.
  void Button2Click();
  // "OK": closes the dialog.
  void Button1Click() { accept(); }

  QLabel* Label1 = nullptr;
  std::array<QCheckBox*, NBoxes> CheckBoxes{};
  QPushButton* Button2 = nullptr;  // "Select All"
  QPushButton* Button1 = nullptr;  // "OK"
  QPushButton* ButtonCancel = nullptr;
};
