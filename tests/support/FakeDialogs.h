// The answers to every modal question of the program's windows, for tests:
// answers to questions and chosen files come from queues the test fills, the
// program's own dialogs are answered by a function the test sets, and what
// was asked and shown is recorded. A question the test did not expect (no
// answer queued) fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <deque>
#include <ostream>
#include <functional>
#include <memory>

#include "ui/Dialogs.h"

class FakeDialogs : public Dialogs {
public:
  std::deque<Answer> answers;  // answers to questions; a question when it is empty fails the test
  std::deque<QString> files;  // chosen files, open and save alike; "" (cancelled) when empty
  // File types chosen in save dialogs, in order; the first type of the
  // dialog's filter (a dialog's own start) when empty.
  std::deque<QString> chosenFilters;
  // Answers Execute; returns executeResult when unset.
  std::function<int(QDialog&)> onExecute;
  int executeResult = QDialog::Accepted;
  // When set, the print dialog is answered with printing into this PDF
  // file; else it is cancelled.
  QString pdfFile;
  int printDialogs = 0;
  // The PDF file each print dialog found set on its printer when it opened
  // (a printer chosen before stays chosen).
  QStringList printerFiles;

  QStringList questions;  // "title|text"
  QStringList messages;   // every message and error shown, in order
  QStringList errors;     // the errors among them
  QStringList captions, dirs, filters;  // of the file choosers, in order
  int executed = 0;

  Answer AskYesNoCancel(QWidget*, const QString& title, const QString& text) override {
    questions << title + "|" + text;
    if (answers.empty()) {
      ADD_FAILURE() << "a question nobody expected: " << title.toStdString() << "|" << text.toStdString();
      return Answer::Cancel;
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowMessage(QWidget*, const QString& text) override { messages << text; }
  void ShowError(QWidget*, const QString& text) override {
    messages << text;
    errors << text;
  }
  QString ChooseOpenFile(QWidget*, const QString& caption, const QString& dir, const QString& filter) override {
    return Next(caption, dir, filter);
  }
  // Returns the file written for the chosen name, as the real chooser does.
  QString ChooseSaveFile(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                         QString* chosenFilter = nullptr, const FileWritten& written = {}) override {
    QString type = filter.section(";;", 0, 0);
    if (chosenFilter && !chosenFilters.empty()) {
      type = chosenFilters.front();
      chosenFilters.pop_front();
    }
    if (chosenFilter) *chosenFilter = type;
    const QString name = Next(caption, dir, filter);
    return name.isEmpty() || !written ? name : written(name, type);
  }
  int Execute(QDialog& dialog) override {
    ++executed;
    return onExecute ? onExecute(dialog) : executeResult;
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    ++printDialogs;
    printerFiles << printer.outputFileName();
    if (pdfFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return true;
  }

private:
  QString Next(const QString& caption, const QString& dir, const QString& filter) {
    captions << caption;
    dirs << dir;
    filters << filter;
    if (files.empty()) return {};
    const QString f = files.front();
    files.pop_front();
    return f;
  }
};

// Texts in test failures as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
