// The one door through which the windows ask the user something modal:
// questions, messages, file choosers, the print dialog and the program's
// own dialogs. The program uses QtDialogs; tests install their own answers.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QMessageBox;
class QPrinter;
class QWidget;

class Dialogs {
public:
  virtual ~Dialogs() = default;

  enum class Answer { Yes, No, Cancel };
  // A question with Yes, No and Cancel buttons (closing it is Cancel).
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) = 0;
  // A message with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // An error: a message that says something went wrong.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // The file a command writes for a name chosen in a save chooser with the
  // file type (filter) chosen there: a picture's ending may be added.
  using FileWritten = std::function<QString(const QString& name, const QString& chosenFilter)>;
  // File choosers; caption says what is asked. An empty result means the
  // dialog was cancelled. filter uses Qt's form, e.g. "bitmap (*.bmp)";
  // chosenFilter, when given, receives the filter (file type) the user had
  // chosen. A save chooser returns the file that will be written: the name
  // chosen, or what written makes of it. That file is one the program's
  // writer takes (a name it refuses is refused, with its message, before
  // anything is asked about it, and the chooser comes again at the name) and,
  // when it exists, one the user said to replace.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
  virtual QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter, QString* chosenFilter = nullptr,
                                 const FileWritten& written = {}) = 0;
  // Shows one of the program's own dialogs modally; returns QDialog::Accepted
  // or QDialog::Rejected (tests set the dialog's fields and answer instead).
  virtual int Execute(QDialog& dialog) = 0;
  // The print dialog of "Print graph": the user sets up printer (the
  // default printer first, or printing into a PDF file, chosen as files to
  // write are: a name the writer refuses is refused, and the dialog stays
  // open with it). False when it was cancelled.
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The box that shows a message, or an error (with the warning icon).
std::unique_ptr<QMessageBox> MessageBoxFor(QWidget* parent, const QString& text, bool error);

// The real thing: QMessageBox, QFileDialog, QDialog::exec and QPrintDialog.
class QtDialogs : public Dialogs {
public:
  Answer AskYesNoCancel(QWidget* parent, const QString& title, const QString& text) override;
  void ShowMessage(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& text) override;
  QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
  QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter, QString* chosenFilter = nullptr,
                         const FileWritten& written = {}) override;
  int Execute(QDialog& dialog) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;

private:
  enum class Confirmed { Yes, No, Refused };
  // The refusal of the program's writer (shown), else whether an existing
  // file may be replaced (asked under title).
  Confirmed ConfirmWrite(QWidget* parent, const QString& title, const QString& fileName);
};
