// A titled group of exclusive radio buttons with an item index, as the
// window's resolution and variable choosers use it.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr,
              int columns = 1);

  // Index of the checked item; -1 when none is checked.
  int ItemIndex() const;
  // Checks item i (-1 unchecks all). Emits clicked() when the index changes,
  // as a user's click does.
  void SetItemIndex(int i);
  int ItemCount() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int i) const { return buttons_.at(static_cast<size_t>(i)); }

signals:
  // The checked item changed, by a click or by SetItemIndex.
  void clicked();

private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  bool updating_ = false;
};
