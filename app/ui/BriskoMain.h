// The program's start: the main window, or the message of a start-up failure.
#pragma once

#include <QString>

class Dialogs;

// Builds and shows the main window and runs the event loop; returns its exit
// code. When the window cannot be built (help index, libraries), shows the
// message through dialogs and returns 1 without showing the window.
// appDir stands in for the executable's folder when given.
int BriskoMain(Dialogs& dialogs, const QString& appDir = QString());
