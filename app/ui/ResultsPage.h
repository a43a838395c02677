// The page "Results": the means of the last run in eleven read-only fields,
// in three groups. It owns its controls and exchanges the texts as Results.
#pragma once

#include <QWidget>
#include <span>
#include <vector>

#include "core/Results.h"

class QLabel;
class QLineEdit;

class ResultsPage : public QWidget {
  Q_OBJECT
public:
  // The page over the table of result rows (kResultRows).
  explicit ResultsPage(QWidget* parent = nullptr);
  // The page over rows (which must outlive it). Each row must name a field of
  // the page and no two rows the same one: otherwise the page is not built
  // and std::logic_error names the first row without its field. The program
  // passes kResultRows; tests pass other tables.
  explicit ResultsPage(std::span<const ResultRow> rows, QWidget* parent = nullptr);

  Results GetResults() const;
  void SetResults(const Results& results);
  // Says above the results that they are the last run's and its inputs have
  // changed since (text names them); an empty text says nothing.
  void ShowOutdated(const QString& text);

signals:
  void helpRequested(const QString& keyword);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::span<const ResultRow> Rows_;
  std::vector<QLineEdit*> Edits_;  // in the order of Rows_
  QLabel* LabelResultsOfLastRun_ = nullptr;
};
