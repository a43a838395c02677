// Shared by the window tests of the soil helpers: one QApplication, a
// Dialogs that records messages and answers modal dialogs, a main window with
// the soil helpers reachable, and clicks.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "TestApplication.h"
#include "ui/Dialogs.h"
#include "ui/MainBrisko.h"

namespace soiltest {

inline void EnsureApp() { EnsureTestApplication<QApplication>("soil_test"); }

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

// A main window whose soil helpers are reachable: water contents are to be
// computed, so the group of soil properties is enabled.
class SoilWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApp(); }
  void SetUp() override {
    window = std::make_unique<TForm1>(&dialogs, nullptr, BRISKO_PROGRAM_DIR);
    dialogs.messages.clear();
    window->CheckBox1->click();
    ASSERT_TRUE(window->GroupBoxSoilPhys->isEnabled());
  }
  TestDialogs dialogs;
  std::unique_ptr<TForm1> window;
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
