#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

Dialogs::Answer QtDialogs::AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) {
  switch (QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

std::unique_ptr<QMessageBox> MessageBoxFor(QWidget* parent, const QString& text, bool error) {
  return std::make_unique<QMessageBox>(error ? QMessageBox::Warning : QMessageBox::Information, QApplication::applicationName(), text,
                                       QMessageBox::Ok, parent);
}

void QtDialogs::ShowMessage(QWidget* parent, const QString& text) { MessageBoxFor(parent, text, false)->exec(); }

void QtDialogs::ShowError(QWidget* parent, const QString& text) { MessageBoxFor(parent, text, true)->exec(); }

QString QtDialogs::ChooseOpenFile(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString QtDialogs::ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter, QString* chosenFilter) {
  return QFileDialog::getSaveFileName(parent, caption, dir, filter, chosenFilter);
}

int QtDialogs::Execute(QDialog& dialog) { return dialog.exec(); }

bool QtDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}
