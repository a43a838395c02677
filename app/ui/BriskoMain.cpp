/*
 * Builds the main window inside a try block, so that any exception from its constructor becomes an
 * error box and exit code 1 instead of an uncaught throw.
 */
#include "BriskoMain.h"

#include <QApplication>
#include <exception>
#include <memory>

#include "Dialogs.h"
#include "MainBrisko.h"
#include "core/FileNames.h"

int BriskoMain(Dialogs& dialogs, const QString& appDir) {
  std::unique_ptr<TForm1> form;
  try {
    form = std::make_unique<TForm1>(&dialogs, nullptr, appDir);
  } catch (const std::exception& e) {
    dialogs.ShowError(nullptr, TextOfBytes(e.what()));
    return 1;
  } catch (...) {
    dialogs.ShowError(nullptr, QString());
    return 1;
  }
  form->show();
  return QApplication::exec();
}
