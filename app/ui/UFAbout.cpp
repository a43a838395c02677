/*
 * Builds the about box: a style icon beside the version and build-date label and an italic
 * description, a data-directory label that SetDataDir fills in later, and an OK button that
 * accepts the dialog.
 */
#include "UFAbout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* picture = new QLabel(this);
  // Uses a standard icon of the current style, so no image file is needed.
  picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(64, 64));
  picture->setAlignment(Qt::AlignTop);
  row->addWidget(picture);
  auto* texts = new QVBoxLayout;
  // __DATE__ is fixed when this file is compiled, so the date shown is that compilation's date.
  Label1 = new QLabel(QStringLiteral("Brisko Version 1.9.1\nBuilt: ") + QStringLiteral(__DATE__), this);
  Label1->setObjectName("Label1");
  auto* rich = new QLabel("<i>Simple hydrological model<br>(for use in conjunction<br>with e.g. QVZ+)</i>", this);
  texts->addWidget(Label1);
  texts->addWidget(rich);
  row->addLayout(texts, 1);
  top->addLayout(row);
  // Stays empty until SetDataDir is called. Word wrap keeps a long path from widening the box.
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setWordWrap(true);
  top->addWidget(Label2);
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
  setMinimumWidth(360);
}

void TFormAbout::SetDataDir(const QString& dir) {
  Label2->setText("Data installed in directory: " + dir.trimmed());
}
