// A file the user may not write is never replaced or changed, by any command
// of the program that writes a user's file: project save, time-series
// export, chart picture, printing into a PDF file, and the merge (overall
// averages, and the yearly series with its file beside the data file).
// Each command stops with one message that names the file and says that it
// is write-protected; the file keeps its bytes, mode and owner, and nothing
// else in its folder is made or changed.
//
// The tests run as root in CI, where every write succeeds: a file counts as
// write-protected by its owner and mode, as the system answers an ordinary
// user (mode 444 is protected for its owner too, a file of another user
// without a write bit for others is protected from root as well).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "ui/MainBrisko.h"
#include "ui/RadioGroup.h"
#include "ui/UFAvgRes.h"
#include "ui/UFSelectMergePars.h"

namespace {

// Another user than the one running the tests (nobody).
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

struct FileState {
  std::string bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& name) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0) << name.toStdString();
  return {read_bytes(QFile::encodeName(name).toStdString()), st.st_mode, st.st_uid, st.st_gid};
}

void PrintTo(const FileState& s, std::ostream* os) {
  *os << s.bytes.size() << " bytes, mode " << std::oct << (s.mode & 07777) << std::dec << ", owner " << s.uid
      << ":" << s.gid;
}

// How a file is protected: its mode and, as root, its owner.
struct Protection {
  const char* what;
  mode_t mode;
  bool otherOwner;  // owned by another user (needs root to set up)
};
const Protection kProtections[] = {
    {"mode 444, the user's own file", 0444, false},
    {"mode 444, another user's file", 0444, true},
    {"mode 644, another user's file", 0644, true},
};

class WriteProtected : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureTestApplication<QApplication>("write_protected_test");
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<TForm1>(&answers, nullptr, BRISKO_PROGRAM_DIR);
    Fire(*window, "Timer1");
    window->show();
    answers.files = {window->Session().ExeDir() + "example_monthly.txt"};
    Trigger(*window, "MOpen");
    Click(*window, "ButtonRunModel");
    ASSERT_TRUE(window->Session().LastResults().has_value()) << answers.messages.join("; ").toStdString();
    answers.messages.clear();
    answers.errors.clear();
  }

  // Makes name with bytes, protected as p; false when p needs root.
  bool Protect(const QString& name, const std::string& bytes, const Protection& p) {
    QFile::remove(name);
    {
      QFile f(name);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    const QByteArray n = QFile::encodeName(name);
    if (p.otherOwner) {
      if (::geteuid() != 0) return false;
      EXPECT_EQ(::chown(n.constData(), kOtherUser, kOtherGroup), 0);
    }
    EXPECT_EQ(::chmod(n.constData(), p.mode), 0);
    return true;
  }

  // The names and states of everything in the folder.
  std::map<QString, FileState> Folder() const {
    std::map<QString, FileState> files;
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      files[f] = StateOf(dir.filePath(f));
    return files;
  }

  // Answers the merge's two dialogs: rf_min and TempC ticked, the resolution
  // and the yearly file.
  void AnswerMerge(int resolution, const QString& yearly = "yearly.txt") {
    answers.onExecute = [=](QDialog& d) {
      if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
        for (QCheckBox* b : p->findChildren<QCheckBox*>()) b->setChecked(false);
        Control<QCheckBox>(*p, "CheckBox1")->setChecked(true);
        Control<QCheckBox>(*p, "CheckBox7")->setChecked(true);
      } else if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
        Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(resolution);
        Control<QLineEdit>(*r, "EditFile")->setText(yearly);
        Control<QLineEdit>(*r, "EditFirstYear")->setText("2000");
      }
      return int(QDialog::Accepted);
    };
  }

  QTemporaryDir dir;
  FakeDialogs answers;
  std::unique_ptr<TForm1> window;
};

TEST_F(WriteProtected, NoCommandReplacesAProtectedFile) {
  struct Command {
    const char* name;
    const char* target;  // the protected file
    std::vector<const char*> beside;  // writable files of the command in the folder
    std::function<void(const QString& target)> run;
  };
  const Command commands[] = {
      {"project save", "project.txt", {},
       [this](const QString& target) {
         Control<QLineEdit>(*window, "EditSiteInfo")->setText("A new site text");
         answers.files = {target};
         Trigger(*window, "MSave");
       }},
      {"time-series export", "series.txt", {},
       [this](const QString& target) {
         answers.files = {target};
         Click(*window, "Button4");
       }},
      {"chart picture", "graph.png", {},
       [this](const QString& target) {
         answers.files = {target};
         answers.chosenFilters = {"PNG image (*.png)"};
         Click(*window, "Button6");
       }},
      {"printing into a PDF file", "graph.pdf", {},
       [this](const QString& target) {
         answers.pdfFile = target;
         Click(*window, "Button5");
         answers.pdfFile.clear();
       }},
      {"merge of overall averages", "qvz.dat", {},
       [this](const QString& target) {
         AnswerMerge(0);
         answers.files = {target};
         Trigger(*window, "MergeresultsintoQVZdatafile1");
       }},
      {"merge of yearly series: the data file protected, no yearly file made", "qvz.dat", {},
       [this](const QString& target) {
         AnswerMerge(1);
         answers.files = {target};
         Trigger(*window, "MergeresultsintoQVZdatafile1");
       }},
      {"merge of yearly series: the yearly file protected, the data file unchanged", "yearly.txt", {"qvz.dat"},
       [this](const QString&) {
         AnswerMerge(1);
         answers.files = {dir.filePath("qvz.dat")};
         Trigger(*window, "MergeresultsintoQVZdatafile1");
       }},
  };
  int tried = 0;
  for (const Command& c : commands) {
    for (const Protection& p : kProtections) {
      SCOPED_TRACE(std::string(c.name) + ", " + p.what);
      for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(f));
      for (const char* b : c.beside) {
        QFile f(dir.filePath(b));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rf_min 0.3\nTempC 8\n");
      }
      const QString target = dir.filePath(c.target);
      if (!Protect(target, "rf_min 0.3\nTempC 8\n! the user's file, protected\n", p)) continue;
      ++tried;
      const auto before = Folder();
      answers.messages.clear();
      answers.errors.clear();
      c.run(target);
      EXPECT_EQ(Folder(), before) << "the file keeps its bytes, mode and owner; nothing else is made";
      EXPECT_EQ(answers.messages.size(), 1) << answers.messages.join("; ").toStdString();
      EXPECT_EQ(answers.errors, answers.messages) << "shown as an error";
      const QString shown = answers.messages.value(0);
      EXPECT_TRUE(shown.contains(target) && shown.contains("write-protected")) << shown.toStdString();
    }
  }
  EXPECT_GE(tried, 7);
}

// A file the user may write is still replaced, also one of another user
// that its group or everybody may write.
TEST_F(WriteProtected, AWritableFileIsStillReplaced) {
  struct Writable {
    const char* what;
    mode_t mode;
    bool otherOwner;
  } const cases[] = {{"mode 644, the user's own file", 0644, false},
                     {"mode 666, another user's file", 0666, true}};
  for (const Writable& w : cases) {
    SCOPED_TRACE(w.what);
    const QString target = dir.filePath("series.txt");
    if (!Protect(target, "an older export\n", {w.what, w.mode, w.otherOwner})) continue;
    answers.messages.clear();
    answers.files = {target};
    Click(*window, "Button4");
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
    EXPECT_EQ(read_bytes(QFile::encodeName(target).toStdString()).substr(0, 15), "!TimeStep(day),");
  }
}

}  // namespace
