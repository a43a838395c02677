// Brisko: prepares daily weather and soil-water driving data for one site.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brisko");
  return 0;
}
