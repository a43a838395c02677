// The about box: version, build date and the data folder.
#pragma once

#include <QDialog>

class QLabel;

class TFormAbout : public QDialog {
  Q_OBJECT
public:
  explicit TFormAbout(QWidget* parent = nullptr);
  // Second label: "Data installed in directory: " and dir without outer blanks.
  void SetDataDir(const QString& dir);

private:
  // "OK" closes the box.
  void Button1Click() { accept(); }

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
};
