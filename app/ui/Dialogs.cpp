#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include "core/FileNames.h"
#include "core/UserFile.h"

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

QtDialogs::Confirmed QtDialogs::ConfirmWrite(QWidget* parent, const QString& title, const QString& fileName) {
  if (const std::optional<QString> refusal = brisko::WriteRefusal(fileName)) {
    ShowError(parent, *refusal);
    return Confirmed::Refused;
  }
  if (!QFileInfo::exists(fileName)) return Confirmed::Yes;
  return QMessageBox::question(parent, title, ShownName(fileName) + " already exists.\nDo you want to replace it?",
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
             ? Confirmed::Yes
             : Confirmed::No;
}

QString QtDialogs::ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir,
                                  const QString& filter, QString* chosenFilter, const FileWritten& written) {
  // The chooser does not ask about an existing file itself: it would ask
  // about the name typed, not the file written. Of the file written, a name
  // the program's writer refuses is refused first, and an existing file is
  // replaced only on a yes; else the chooser opens again at the name.
  QString start = dir;
  QString type = chosenFilter ? *chosenFilter : QString();
  for (;;) {
    const QString name =
        QFileDialog::getSaveFileName(parent, caption, start, filter, &type, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) return {};
    const QString file = written ? written(name, type) : name;
    if (ConfirmWrite(parent, caption, file) == Confirmed::Yes) {
      if (chosenFilter) *chosenFilter = type;
      return file;
    }
    start = name;
  }
}

int QtDialogs::Execute(QDialog& dialog) { return dialog.exec(); }

bool QtDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // The dialog's own check of an output file opens it for writing: a FIFO
  // would stop the program until something reads it, a link to no file yet
  // would be left behind as an empty file, and a write-protected file would
  // first be offered for replacing. The program's writer checks the name
  // first; the dialog then checks a file of our own in its place, and the
  // printer is given the user's file after it.
  QTemporaryDir scratch;
  QString chosen;
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  auto* fileEdit = dialog.findChild<QLineEdit*>("filename");
  if (buttons && fileEdit && scratch.isValid()) {
    auto dialogCheck = [&dialog] {
      if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    };
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
      chosen.clear();
      if (!fileEdit->isEnabled()) {  // a printer, no file
        dialogCheck();
        return;
      }
      // A name refused or not to be replaced: the dialog stays open with
      // it, for the user to correct.
      const QString file = fileEdit->text();
      if (ConfirmWrite(&dialog, dialog.windowTitle(), file) != Confirmed::Yes) return;
      chosen = file;
      fileEdit->setText(scratch.filePath("graph.pdf"));
      dialogCheck();
      if (dialog.result() != QDialog::Accepted) {
        fileEdit->setText(file);
        chosen.clear();
      }
    });
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  if (!chosen.isEmpty()) printer.setOutputFileName(chosen);
  return true;
}
