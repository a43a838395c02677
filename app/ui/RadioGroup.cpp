/*
 * Builds a titled box of radio buttons laid out column by column, using each button's id in the
 * group as its item index; a button becoming checked is turned into the box's clicked() signal,
 * except while SetItemIndex clears every button.
 */
#include "RadioGroup.h"

#include <QGridLayout>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent,
                         int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setVerticalSpacing(0);
  const int cols = std::max(1, columns);
  // Rows rounded up: 5 items in 2 columns give 3 rows, so item 4 lands at row 1, column 1.
  const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    group_->addButton(b, i);
    layout->addWidget(b, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : i);
    buttons_.push_back(b);
  }
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && !updating_) emit clicked();
  });
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int i) {
  if (i == ItemIndex()) return;
  if (i < 0 || i >= ItemCount()) {
    // An exclusive group keeps one button checked, so exclusivity is lifted to clear them all;
    // updating_ silences those toggles, and a single clicked() follows.
    updating_ = true;
    group_->setExclusive(false);
    for (auto* b : buttons_) b->setChecked(false);
    group_->setExclusive(true);
    updating_ = false;
    emit clicked();
    return;
  }
  buttons_[static_cast<size_t>(i)]->setChecked(true);  // emits clicked() through idToggled
}
