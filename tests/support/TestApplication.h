// One Qt application object for a whole test program, made on first use and
// kept to the end; windows and fonts need it. Offscreen unless the
// environment names another platform.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// App is QApplication for widgets or QGuiApplication for painting only;
// name stands as the program's name (argv[0]).
template <class App>
void EnsureTestApplication(const char* name) {
  static App* app = nullptr;
  if (app) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QByteArray program(name);
  static char* argv[] = {program.data(), nullptr};
  app = new App(argc, argv);
}
