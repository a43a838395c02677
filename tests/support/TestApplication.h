// One Qt application object for a whole test program, made on first use and
// kept to the end; windows and fonts need it. Offscreen unless the
// environment names another platform; its runtime folder in the run's
// temporary folder unless the environment names one.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>

#include "TempFolder.h"

// App is QApplication for widgets or QGuiApplication for painting only;
// name stands as the program's name (argv[0]).
template <class App>
void EnsureTestApplication(const char* name) {
  static App* app = nullptr;
  if (app) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's runtime folder, where the environment names none: in the run's
  // temporary folder, which goes with the run (Qt would make one of its
  // own in the temporary folder and leave it there).
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const std::filesystem::path runtime = temp_folders::run_folder().dir() / "runtime";
    std::error_code ec;
    std::filesystem::create_directories(runtime, ec);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
  }
  static int argc = 1;
  static QByteArray program(name);
  static char* argv[] = {program.data(), nullptr};
  app = new App(argc, argv);
}
