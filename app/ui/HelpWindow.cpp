/*
 * A non-modal help dialog showing local HTML pages in a text browser that follows their links
 * itself. Topics and the contents page both go through ShowPage, which appends the file name to
 * the help folder.
 */
#include "HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(const QString& helpDir, QWidget* parent)
    : QDialog(parent), helpDir_(helpDir) {
  setWindowTitle("Brisko Help");
  auto* layout = new QVBoxLayout(this);
  Browser = new QTextBrowser(this);
  Browser->setObjectName("Browser");
  Browser->setOpenLinks(true);
  layout->addWidget(Browser, 1);
  auto* row = new QHBoxLayout;
  auto* contents = new QPushButton("Contents", this);
  auto* close = new QPushButton("Close", this);
  row->addWidget(contents);
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  connect(contents, &QPushButton::clicked, this, [this] { ShowContents(); });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(560, 420);
}

void THelpWindow::ShowPage(const QString& fileName) {
  // The name is appended directly, so helpDir_ must end in a slash; a missing file shows a plain
  // message with its path instead.
  const QString path = helpDir_ + fileName;
  if (QFileInfo::exists(path)) Browser->setSource(QUrl::fromLocalFile(path));
  else Browser->setPlainText("The help page " + path + " is missing.");
  show();
  raise();
}

// A context of 12 opens 12.html in the help folder.
void THelpWindow::ShowTopic(int context) { ShowPage(QString::number(context) + ".html"); }

void THelpWindow::ShowContents() { ShowPage("contents.html"); }

// Empty while nothing has been shown or the source is not a local file.
QString THelpWindow::CurrentPage() const { return Browser->source().toLocalFile(); }
