// The window with its real dialogs (Qt's file chooser, print dialog and
// message boxes), answered as a user answers them: a name the program's
// writer refuses (write-protected, no regular file) is refused before the
// chooser or the print dialog asks whether to replace it, and no name the
// print dialog is given opens before the writer has looked at it (a FIFO
// would stop the program, a link to no file yet would be left behind as an
// empty file). An ordinary name is written as before, an existing file after
// a yes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "ui/MainBrisko.h"

// Lists of texts in test failures as texts.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '"' << l.join("\" \"").toStdString() << '"'; }

namespace {

// Answers every modal window as it comes, from queues the test fills, and
// records what came: "chooser", "print dialog", and each message's text.
// Each answer is given from the event loop, never inside the check, so that
// a window it opens in turn is answered too.
class Answers : public QObject {
public:
  std::deque<QString> files;        // file choosers: a name, or "" to cancel
  std::deque<QString> printFiles;   // print dialogs: a PDF file, or "" to cancel
  std::deque<QMessageBox::StandardButton> replies;  // questions; a question with none is answered No
  QStringList seen;

  Answers() {
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &Answers::Look);
    timer_.start();
  }

private:
  void Look() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || w == busy_) return;
    busy_ = w;
    QPointer<QWidget> window(w);
    QTimer::singleShot(0, this, [this, window] {
      if (window) Answer(window);
      busy_ = nullptr;
    });
  }
  void Answer(QWidget* w) {
    if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
      seen << "chooser";
      const QString f = files.empty() ? QString() : files.front();
      if (!files.empty()) files.pop_front();
      if (f.isEmpty()) {
        chooser->reject();
        return;
      }
      // The name typed, as a user types it.
      if (auto* typed = chooser->findChild<QLineEdit*>("fileNameEdit")) typed->setText(f);
      else chooser->selectFile(f);
      QMetaObject::invokeMethod(chooser, "accept");
    } else if (auto* print = qobject_cast<QPrintDialog*>(w)) {
      seen << "print dialog";
      const QString f = printFiles.empty() ? QString() : printFiles.front();
      if (!printFiles.empty()) printFiles.pop_front();
      auto* printers = print->findChild<QComboBox*>("printers");
      auto* file = print->findChild<QLineEdit*>("filename");
      auto* buttons = print->findChild<QDialogButtonBox*>();
      if (f.isEmpty() || !printers || !file || !buttons) {
        print->reject();
        return;
      }
      printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
      file->setText(f);
      buttons->button(QDialogButtonBox::Ok)->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
      seen << box->text();
      QAbstractButton* b = box->button(QMessageBox::Ok);
      if (box->button(QMessageBox::Yes)) {
        const QMessageBox::StandardButton reply = replies.empty() ? QMessageBox::No : replies.front();
        if (!replies.empty()) replies.pop_front();
        b = box->button(reply);
      }
      if (b) b->click();
      else box->reject();
    } else {
      seen << QString("unknown ") + w->metaObject()->className();
      w->close();
    }
  }
  QTimer timer_;
  QWidget* busy_ = nullptr;
};

class RealDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureTestApplication<QApplication>("real_dialogs_test");
    ASSERT_TRUE(dir.isValid());
    answers = std::make_unique<Answers>();
    window = std::make_unique<TForm1>(nullptr, nullptr, BRISKO_PROGRAM_DIR);
    Fire(*window, "Timer1");
    window->show();
  }
  // Opens the example through the chooser and runs it.
  void RunExample() {
    answers->files = {window->Session().ExeDir() + "example_monthly.txt"};
    Trigger(*window, "MOpen");
    Click(*window, "ButtonRunModel");
    ASSERT_TRUE(window->Session().LastResults().has_value()) << answers->seen.join("; ").toStdString();
    answers->seen.clear();
  }
  QString Make(const QString& name, const std::string& bytes, mode_t mode = 0644) {
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    return path;
  }
  static bool IsLink(const QString& name) {
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
  }
  static std::string Bytes(const QString& name) { return read_bytes(QFile::encodeName(name).toStdString()); }
  static bool Asked(const QStringList& seen) {
    for (const QString& s : seen)
      if (s.contains("already exists")) return true;
    return false;
  }

  QTemporaryDir dir;
  std::unique_ptr<Answers> answers;
  std::unique_ptr<TForm1> window;
};

// A watch on a FIFO: when something waits to write into it for longer than
// a user would wait, it opens the FIFO for reading (so that the program goes
// on) and says so.
class FifoWatch {
public:
  explicit FifoWatch(const QString& fifo) : name_(QFile::encodeName(fifo).toStdString()) {
    thread_ = std::thread([this] {
      for (int i = 0; i < 300 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (done_) return;
      blocked_ = true;
      const int fd = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK);
      while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (fd >= 0) ::close(fd);
    });
  }
  ~FifoWatch() { Stop(); }
  // Whether the program waited on the FIFO.
  bool Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return blocked_;
  }

private:
  std::string name_;
  std::atomic<bool> done_{false}, blocked_{false};
  std::thread thread_;
};

// The file chooser of a save: a name the writer refuses is refused before
// anything asks whether to replace it, and the chooser comes again at the
// name to correct it; an existing file the user may write is replaced after
// a yes (and after a no the chooser comes again).
TEST_F(RealDialogs, TheChooserRefusesBeforeItAsks) {
  Control<QLineEdit>(*window, "EditSiteInfo")->setText("A site");
  struct Row {
    const char* what;
    std::function<QString()> make;
    QString message;
  };
  const QString d = dir.path();
  const Row rows[] = {
      {"a write-protected file", [&] { return Make("prot.txt", "the old text\n", 0444); },
       "Cannot write " + d + "/prot.txt: the file is write-protected !"},
      {"a link to a write-protected file",
       [&] {
         Make("prot.txt", "the old text\n", 0444);
         QFile::link(d + "/prot.txt", d + "/link_prot");
         return d + "/link_prot";
       },
       "Cannot write " + d + "/link_prot, which is " + d + "/prot.txt: the file is write-protected !"},
      {"a FIFO",
       [&] {
         EXPECT_EQ(::mkfifo(QFile::encodeName(d + "/fifo").constData(), 0666), 0);
         return d + "/fifo";
       },
       "Cannot write " + d + "/fifo: it is a FIFO (named pipe), not a regular file !"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (const QString& f : QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
      QFile::remove(d + "/" + f);
    const QString name = r.make();
    answers->seen.clear();
    answers->files = {name};
    answers->replies = {QMessageBox::Yes};  // should anything ask to replace it
    FifoWatch watch(d + "/fifo");
    Trigger(*window, "MSave");
    EXPECT_FALSE(watch.Stop()) << "the program waited on the FIFO";
    EXPECT_EQ(answers->seen, (QStringList{"chooser", r.message, "chooser"})) << "refused first, nothing asked";
    EXPECT_FALSE(Asked(answers->seen));
    if (QFile::exists(d + "/prot.txt")) {
      EXPECT_EQ(Bytes(d + "/prot.txt"), "the old text\n");
    }
  }

  // An ordinary file: asked once; no, then the chooser again (cancelled);
  // yes, then written.
  const QString own = Make("own.txt", "the old text\n");
  answers->seen.clear();
  answers->files = {own, ""};
  answers->replies = {QMessageBox::No};
  Trigger(*window, "MSave");
  ASSERT_EQ(answers->seen.size(), 3) << answers->seen.join("; ").toStdString();
  EXPECT_TRUE(answers->seen[1].contains("already exists") && answers->seen[1].contains("replace"))
      << answers->seen[1].toStdString();
  EXPECT_EQ(answers->seen[2], "chooser");
  EXPECT_EQ(Bytes(own), "the old text\n");
  answers->seen.clear();
  answers->files = {own};
  answers->replies = {QMessageBox::Yes};
  Trigger(*window, "MSave");
  EXPECT_EQ(answers->seen.size(), 2) << answers->seen.join("; ").toStdString();
  EXPECT_EQ(Bytes(own).substr(0, 16), "SiteInfo A site\n");
  // A new file: nothing asked.
  answers->seen.clear();
  answers->files = {d + "/new.txt"};
  Trigger(*window, "MSave");
  EXPECT_EQ(answers->seen, QStringList{"chooser"});
  EXPECT_EQ(Bytes(d + "/new.txt").substr(0, 16), "SiteInfo A site\n");
}

// Printing into a PDF file: the print dialog's file is looked at by the
// writer before anything opens it.
TEST_F(RealDialogs, ThePrintDialogOpensNoFileBeforeTheWriterLooks) {
  RunExample();
  const QString d = dir.path();

  // A FIFO: refused at once, the program never waits on it; the dialog
  // stays open with the name, to be corrected (here: cancelled).
  ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/fifo.pdf").constData(), 0666), 0);
  {
    answers->printFiles = {d + "/fifo.pdf"};
    answers->replies = {QMessageBox::Yes};
    FifoWatch watch(d + "/fifo.pdf");
    Click(*window, "Button5");
    EXPECT_FALSE(watch.Stop()) << "the program waited on the FIFO";
    EXPECT_EQ(answers->seen,
              (QStringList{"print dialog", "Cannot write " + d + "/fifo.pdf: it is a FIFO (named pipe), not a regular file !",
                           "print dialog"}));
  }

  // A write-protected file, then a loop of links: refused before anything
  // asks to replace it, the dialog open again each time; the name corrected
  // then is printed into.
  const QString prot = Make("prot.pdf", "the old text\n", 0444);
  ASSERT_TRUE(QFile::link(d + "/loop2.pdf", d + "/loop1.pdf"));
  ASSERT_TRUE(QFile::link(d + "/loop1.pdf", d + "/loop2.pdf"));
  answers->seen.clear();
  answers->printFiles = {prot, d + "/loop1.pdf", d + "/corrected.pdf"};
  answers->replies = {QMessageBox::Yes};
  Click(*window, "Button5");
  EXPECT_EQ(answers->seen, (QStringList{"print dialog", "Cannot write " + prot + ": the file is write-protected !",
                                        "print dialog",
                                        "Cannot write " + d + "/loop1.pdf: its links lead round in a circle !",
                                        "print dialog"}));
  EXPECT_EQ(Bytes(prot), "the old text\n");
  EXPECT_EQ(Bytes(d + "/corrected.pdf").substr(0, 4), "%PDF");

  // A link to a file not there yet: the link stays, its file is the PDF,
  // and nothing else is made.
  ASSERT_TRUE(QDir().mkdir(d + "/out"));
  ASSERT_TRUE(QFile::link("out/new.pdf", d + "/graph.pdf"));
  answers->seen.clear();
  answers->printFiles = {d + "/graph.pdf"};
  Click(*window, "Button5");
  EXPECT_EQ(answers->seen, QStringList{"print dialog"});
  EXPECT_TRUE(IsLink(d + "/graph.pdf")) << "the link stays a link";
  EXPECT_EQ(Bytes(d + "/out/new.pdf").substr(0, 4), "%PDF");
  EXPECT_EQ(QDir(d + "/out").entryList(QDir::Files), QStringList{"new.pdf"});

  // An ordinary new file, then the same again after a yes.
  answers->seen.clear();
  answers->printFiles = {d + "/plain.pdf", d + "/plain.pdf"};
  answers->replies = {QMessageBox::Yes};
  Click(*window, "Button5");
  EXPECT_EQ(answers->seen, QStringList{"print dialog"});
  EXPECT_EQ(Bytes(d + "/plain.pdf").substr(0, 4), "%PDF");
  Make("plain.pdf", "an older file\n");
  Click(*window, "Button5");
  ASSERT_EQ(answers->seen.size(), 3) << answers->seen.join("; ").toStdString();
  EXPECT_TRUE(answers->seen[2].contains("already exists")) << answers->seen[2].toStdString();
  EXPECT_EQ(Bytes(d + "/plain.pdf").substr(0, 4), "%PDF");
}

// Saving the chart as a picture: the chooser refuses, or asks about
// replacing, the file that will be written -- the name with the ending of
// the picture's type where it has none -- and never the name as typed.
TEST_F(RealDialogs, TheChooserAsksAboutTheFileWritten) {
  RunExample();
  const QString d = dir.path();
  // "g" is there and stays: a bitmap named "g" is "g.bmp", which is new.
  const QString g = Make("g", "not a picture\n");
  answers->files = {g};
  Click(*window, "Button6");
  EXPECT_EQ(answers->seen, QStringList{"chooser"}) << "nothing asked of g";
  EXPECT_EQ(Bytes(g), "not a picture\n");
  EXPECT_EQ(Bytes(d + "/g.bmp").substr(0, 2), "BM");

  // "g.bmp" there: asked of it; no keeps it and the chooser comes again.
  Make("g.bmp", "an older picture\n");
  answers->seen.clear();
  answers->files = {g, ""};
  answers->replies = {QMessageBox::No};
  Click(*window, "Button6");
  EXPECT_EQ(answers->seen,
            (QStringList{"chooser", d + "/g.bmp already exists.\nDo you want to replace it?", "chooser"}));
  EXPECT_EQ(Bytes(d + "/g.bmp"), "an older picture\n");
  answers->seen.clear();
  answers->files = {g};
  answers->replies = {QMessageBox::Yes};
  Click(*window, "Button6");
  EXPECT_EQ(answers->seen, (QStringList{"chooser", d + "/g.bmp already exists.\nDo you want to replace it?"}));
  EXPECT_EQ(Bytes(d + "/g.bmp").substr(0, 2), "BM");
  EXPECT_EQ(Bytes(g), "not a picture\n");

  // "g.bmp" write-protected: refused, nothing asked, though "g" is there.
  Make("g.bmp", "a protected picture\n", 0444);
  answers->seen.clear();
  answers->files = {g};
  answers->replies = {QMessageBox::Yes};
  Click(*window, "Button6");
  EXPECT_EQ(answers->seen, (QStringList{"chooser", "Cannot write " + d + "/g.bmp: the file is write-protected !", "chooser"}));
  EXPECT_EQ(Bytes(d + "/g.bmp"), "a protected picture\n");
}

}  // namespace
