// The page "Results": the means of the last run in eleven fields, in three
// groups. It owns its controls and exchanges the texts as Results.
#pragma once

#include <QWidget>
#include <array>

#include "core/Results.h"

class QLineEdit;

class ResultsPage : public QWidget {
  Q_OBJECT
public:
  explicit ResultsPage(QWidget* parent = nullptr);

  Results GetResults() const;
  void SetResults(const Results& results);

signals:
  void helpRequested(const QString& keyword);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::array<QLineEdit*, kResultRows.size()> Edits_{};  // in the order of kResultRows
};
