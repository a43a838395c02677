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

#include <fcntl.h>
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

#include "AccessLists.h"
#include "FakeDialogs.h"
#include "MergeAnswers.h"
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

// How a file is protected: its mode and, as root, its owner; and whether
// the command is given a link to it.
struct Protection {
  const char* what;
  mode_t mode;
  bool otherOwner;  // owned by another user (needs root to set up)
  bool viaLink = false;  // the name given is a link to the protected file
};
const Protection kProtections[] = {
    {"mode 444, the user's own file", 0444, false},
    {"mode 444, another user's file", 0444, true},
    {"mode 644, another user's file", 0644, true},
    {"a link to the user's own mode-444 file", 0444, false, true},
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

  // Makes name with bytes, protected as p (name a link to "<name>.real" for
  // a link); false when p needs root.
  bool Protect(const QString& name, const std::string& bytes, const Protection& p) {
    QFile::remove(name);
    const QString file = p.viaLink ? name + ".real" : name;
    if (p.viaLink) {
      EXPECT_TRUE(QFile::link(file, name));
    }
    {
      QFile f(file);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    const QByteArray n = QFile::encodeName(file);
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

  void AnswerMerge(int resolution, const QString& yearly = "yearly.txt") { ::AnswerMerge(answers, resolution, yearly); }

  // Each command that writes a file the user chose: the file's name, what
  // the written file begins with, and how the command writes target.
  struct Writer {
    const char* target;
    const char* begins;
    std::function<void(const QString& target)> run;
  };
  std::vector<Writer> Writers() {
    return {
      {"project.txt", "SiteInfo ",
       [this](const QString& target) {
         answers.files = {target};
         Trigger(*window, "MSave");
       }},
      {"series.txt", "!TimeStep(day),",
       [this](const QString& target) {
         answers.files = {target};
         Click(*window, "Button4");
       }},
      {"graph.png", "\x89PNG",
       [this](const QString& target) {
         answers.files = {target};
         answers.chosenFilters = {"PNG image (*.png)"};
         Click(*window, "Button6");
       }},
      {"graph.pdf", "%PDF",
       [this](const QString& target) {
         answers.pdfFile = target;
         Click(*window, "Button5");
         answers.pdfFile.clear();
       }},
      {"qvz.dat", "!rf_min 0.3",
       [this](const QString& target) {
         AnswerMerge(0);
         answers.files = {target};
         Trigger(*window, "MergeresultsintoQVZdatafile1");
       }},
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
      EXPECT_TRUE(shown.startsWith("Cannot write " + target) && shown.contains("write-protected"))
          << shown.toStdString();
      if (p.viaLink) {
        EXPECT_TRUE(shown.contains(", which is " + target + ".real:")) << "the protected file too: " << shown.toStdString();
      }
    }
  }
  EXPECT_GE(tried, 14);
}

// A file the user may write is still written, also one of another user
// that its group or everybody may write, by every command; it keeps its
// owner, group and mode.
TEST_F(WriteProtected, AWritableFileIsStillWrittenAndStaysTheOwners) {
  struct Writable {
    const char* what;
    mode_t mode;
    bool otherOwner;
  } const cases[] = {{"mode 644, the user's own file", 0644, false},
                     {"mode 666, another user's file", 0666, true},
                     {"mode 664, another user's file", 0664, true}};
  for (const Writable& w : cases) {
    // The group of another user's file: the user's only where the mode
    // lets the group write.
    for (const Writer& c : Writers()) {
      SCOPED_TRACE(std::string(w.what) + ", " + c.target);
      for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(f));
      const QString target = dir.filePath(c.target);
      if (!Protect(target, "rf_min 0.3\nTempC 8\n", {w.what, w.mode, w.otherOwner})) continue;
      if (w.mode == 0664) {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kOtherUser, ::getegid()), 0);
      }
      const FileState before = StateOf(target);
      answers.messages.clear();
      c.run(target);
      EXPECT_TRUE(answers.messages.isEmpty() || answers.messages == QStringList{"Results saved in " + target})
          << answers.messages.join("; ").toStdString();
      const FileState after = StateOf(target);
      EXPECT_EQ(after.bytes.substr(0, std::string(c.begins).size()), c.begins);
      EXPECT_EQ(after.uid, before.uid) << "the owner stays";
      EXPECT_EQ(after.gid, before.gid) << "the group stays";
      EXPECT_EQ(after.mode, before.mode) << "the mode stays";
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{c.target});
    }
  }
}

// Every command keeps the access list and the extended attributes of the
// file it writes (whom the list lets write it still may), and makes a new
// file as any program's new file in its folder: what the folder's default
// access list gives (here: the team may write it).
TEST_F(WriteProtected, EveryCommandKeepsTheAccessListAndMakesNewFilesAsTheFolderDoes) {
  if (const std::optional<std::string> why = NoAccessLists(QFile::encodeName(dir.path()).toStdString()))
    GTEST_SKIP() << *why;
  const std::string note = "checked by the team";
  const QString team = dir.filePath("team");
  for (const Writer& c : Writers()) {
    SCOPED_TRACE(c.target);
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(team));
    // The user's own file that a colleague may write, with a note.
    const QString target = dir.filePath(c.target);
    const std::string file = QFile::encodeName(target).toStdString();
    {
      QFile f(target);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("rf_min 0.3\nTempC 8\n");
    }
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_TRUE(SetAccessList(file, "u:" + std::to_string(kOtherUser) + ":rw"));
    ASSERT_EQ(::setxattr(file.c_str(), "user.note", note.data(), note.size(), 0), 0);
    const std::string list = AccessListOf(file);
    answers.messages.clear();
    c.run(target);
    EXPECT_TRUE(answers.messages.isEmpty() || answers.messages == QStringList{"Results saved in " + target})
        << answers.messages.join("; ").toStdString();
    EXPECT_EQ(read_bytes(file).substr(0, std::string(c.begins).size()), c.begins);
    EXPECT_EQ(AccessListOf(file), list) << "the access list stays";
    EXPECT_EQ(AttributeOf(file, "user.note"), note) << "the extended attribute stays";

    // A new file in a folder whose default access list lets the team write:
    // as a file any program makes there (mode 666), which the merge's
    // yearly file is.
    const std::string folder = QFile::encodeName(team).toStdString();
    ASSERT_TRUE(SetAccessList(folder, "d:g:" + std::to_string(kOtherGroup) + ":rw"));
    const int made = ::open((folder + "/made").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(made, 0);
    ::close(made);
    QString fresh = team + "/" + c.target;
    if (QString(c.target) == "qvz.dat") {
      ASSERT_TRUE(QFile::copy(target, fresh));
      AnswerMerge(1, team + "/yearly.txt");
      answers.files = {fresh};
      Trigger(*window, "MergeresultsintoQVZdatafile1");
      fresh = team + "/yearly.txt";
    } else {
      c.run(fresh);
    }
    const std::string made_list = AccessListOf(folder + "/made");
    ASSERT_NE(made_list.find("mask::rw-"), std::string::npos) << made_list;
    EXPECT_EQ(AccessListOf(QFile::encodeName(fresh).toStdString()), made_list) << "the team may write the new file";
  }
}

// No command opens a name that is no regular file (a FIFO with no reader
// would stop the program, a device never end): each is refused, before
// anything is made, with the writer's message naming the file and what it is.
TEST_F(WriteProtected, NoCommandWritesWhatIsNoRegularFile) {
  struct Target {
    const char* what;
    std::function<void(const QString& name)> make;
    QString is;  // the end of the message
  } const targets[] = {
      {"a FIFO", [](const QString& n) { ASSERT_EQ(::mkfifo(QFile::encodeName(n).constData(), 0666), 0); },
       ": it is a FIFO (named pipe), not a regular file !"},
      {"a folder", [](const QString& n) { ASSERT_TRUE(QDir().mkdir(n)); }, ": it is a folder, not a regular file !"},
      {"a link to a device", [](const QString& n) { ASSERT_TRUE(QFile::link("/dev/null", n)); },
       ", which is /dev/null: it is a device, not a regular file !"},
  };
  struct Command {
    const char* name;
    bool merge;
    std::function<void(const QString& target)> run;
  } const commands[] = {
      {"project save", false,
       [this](const QString& target) {
         answers.files = {target};
         Trigger(*window, "MSave");
       }},
      {"time-series export", false,
       [this](const QString& target) {
         answers.files = {target};
         Click(*window, "Button4");
       }},
      {"chart picture", false,
       [this](const QString& target) {
         answers.files = {target};
         answers.chosenFilters = {"PNG image (*.png)"};
         Click(*window, "Button6");
       }},
      {"printing into a PDF file", false,
       [this](const QString& target) {
         answers.pdfFile = target;
         Click(*window, "Button5");
         answers.pdfFile.clear();
       }},
      {"merge: the yearly file", true,
       [this](const QString& target) {
         AnswerMerge(1, target);
         answers.files = {dir.filePath("qvz.dat")};
         Trigger(*window, "MergeresultsintoQVZdatafile1");
       }},
  };
  for (const Command& c : commands) {
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(c.name) + ", " + t.what);
      QDir(dir.path()).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(dir.path()));
      {
        QFile f(dir.filePath("qvz.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rf_min 0.3\nTempC 8\n");
      }
      const QString target = dir.filePath("target.png");
      t.make(target);
      const int reader = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK);
      struct stat was {};
      ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &was), 0);
      answers.messages.clear();
      c.run(target);
      EXPECT_EQ(answers.messages, QStringList{"Cannot write " + target + t.is +
                                              (c.merge ? "\nThe QVZ file is unchanged." : "")});
      struct stat is {};
      ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &is), 0);
      EXPECT_EQ(is.st_mode, was.st_mode) << "the name is what it was";
      EXPECT_EQ(is.st_ino, was.st_ino);
      EXPECT_EQ(read_bytes(QFile::encodeName(dir.filePath("qvz.dat")).toStdString()), "rf_min 0.3\nTempC 8\n");
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                (QStringList{"qvz.dat", "target.png"}));
      if (reader >= 0) {
        char ch = 0;
        EXPECT_LE(::read(reader, &ch, 1), 0) << "nothing went into the FIFO";
        ::close(reader);
      }
    }
  }
}

}  // namespace
