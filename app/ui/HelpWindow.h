// The help window: pages of the help folder beside the program, one page per
// help context number ("<number>.html") and a contents page.
#pragma once

#include <QDialog>

class QTextBrowser;

class THelpWindow : public QDialog {
  Q_OBJECT
public:
  // helpDir: the help folder, ending in "/".
  THelpWindow(const QString& helpDir, QWidget* parent = nullptr);
  void ShowTopic(int context);
  void ShowContents();
  QString CurrentPage() const;

private:
  QTextBrowser* Browser = nullptr;
  void ShowPage(const QString& fileName);
  QString helpDir_;
};
