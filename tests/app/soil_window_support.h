// Shared by the window tests of the soil helpers: one QApplication, a
// Dialogs that records messages and answers modal dialogs, and clicks.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <vector>

#include "ui/Dialogs.h"

namespace soiltest {

inline void EnsureApp() {
  static QApplication* app = nullptr;
  if (app) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "soil_test";
  static char* argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
}

class TestDialogs : public Dialogs {
 public:
  std::vector<QString> messages;
  std::function<int(QDialog&)> onExecute;  // answers Execute; Rejected when unset
  int executed = 0;

  bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
  void ShowMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  QString ChooseOpenFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString ChooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  int Execute(QDialog& dialog) override {
    ++executed;
    return onExecute ? onExecute(dialog) : int(QDialog::Rejected);
  }
};

// A left click (press and release) at pos in widget coordinates.
inline void Click(QWidget* w, QPoint pos) {
  const QPointF local(pos);
  const QPointF global(w->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

}  // namespace soiltest
