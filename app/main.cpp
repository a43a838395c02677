// Brisko: prepares daily weather and soil-water driving data for one site.
#include <QApplication>
#include <clocale>

#include "ui/BriskoMain.h"
#include "ui/Dialogs.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt takes the C library locale from the environment; numbers are read and
  // written with "." everywhere, in the libraries too.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Brisko");
  QtDialogs dialogs;
  return BriskoMain(dialogs);
}
