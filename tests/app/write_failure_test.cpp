// Every writer of a user's file in the program (project save, time-series
// export, picture, merge into the data file and its yearly file) under
// injected failures: the C library's write, truncate, sync, close and rename
// calls on the test's folder fail one at a time, each in turn (faultshim).
// After each failure every file is byte for byte as it was (a merge writes
// both of its files or neither), no temporary file is left in the folder,
// and the user gets a message that names the file. Files are written by a
// rename of a new file, and, where that would split a hard link, in place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "FakeDialogs.h"
#include "MergeAnswers.h"
#include "OtherUser.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "core/THydrology.h"
#include "core/UserFile.h"
#include "faultshim/faultshim.h"
#include "ui/MainBrisko.h"
#include "ui/RadioGroup.h"
#include "ui/UFAvgRes.h"
#include "ui/UFSelectMergePars.h"

namespace {

namespace fs = std::filesystem;

void WriteAll(const QString& name, const std::string& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

class WriteFailure : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureTestApplication<QApplication>("write_failure_test");
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<TForm1>(&answers, nullptr, BRISKO_PROGRAM_DIR);
    Fire(*window, "Timer1");
    // A run of the bundled example (only the results of the project shown
    // are merged), then the store and the result fields as the tests want them.
    answers.files = {window->Session().ExeDir() + "example_monthly.txt"};
    Trigger(*window, "MOpen");
    Click(*window, "ButtonRunModel");
    ASSERT_TRUE(answers.messages.isEmpty()) << answers.messages.join("; ").toStdString();
    FillStore();
  }
  void TearDown() override { faultshim_watch("", 0); }

  // Two years of results as a run leaves them in the store.
  void FillStore() {
    THydrology& h = window->Session().Hydrology();
    h.NYears = 2;
    h.NDays = 730;
    h.NMonths = 24;
    h.IRESV = {1, 0, 1};
    h.ThetaSat = 0.45f;
    h.ThetaFC = 0.30f;
    h.ThetaWP = 0.12f;
    h.Thickness = 1.0f;
    for (size_t i = 0; i < 730; ++i) {
      h.TEMPD[i] = static_cast<float>(i % 365) / 10.0f - 5.0f;
      h.PRECD[i] = static_cast<float>(i % 7);
      h.THETAD[i] = 0.25f;
      h.ENED[i] = static_cast<float>(i);
    }
    for (size_t m = 0; m < 24; ++m) h.RFMIRM[m] = 0.5f;
    for (size_t y = 0; y < 2; ++y) {
      h.RFMIAV[y] = h.RFNIAV[y] = h.RFDEAV[y] = h.RFMIRAV[y] = 0.5f;
      h.PSAV[y] = 100.0f;
      h.QFAV[y] = 50.0f;
      h.THETAV[y] = 0.25f;
      h.TEMPAV[y] = 8.5f;
      h.PRECAV[y] = 800.0f;
    }
    for (QLineEdit* e : Control<QWidget>(*window, "TabSheetResults")->findChildren<QLineEdit*>()) e->clear();
    Control<QLineEdit>(*window, "Editrf_min")->setText("0.5432");
    Control<QLineEdit>(*window, "EditTemp")->setText("1.3000");
  }

  // The files of the folder, with their bytes.
  std::map<QString, std::string> Folder() const {
    std::map<QString, std::string> files;
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      files[f] = read_bytes(dir.filePath(f).toStdString());
    return files;
  }
  // A short account of a file's bytes for messages: size and a hash.
  static std::string Sum(const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  void Restore(const std::map<QString, std::string>& files) {
    Clear();
    for (const auto& [name, bytes] : files)
      if (!secondNames.count(name)) WriteAll(dir.filePath(name), bytes);
    for (const auto& [second, first] : secondNames) Link(first, second);
  }
  void Clear() {
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
      QFile::remove(dir.filePath(f));
  }
  // Gives the file first (in the folder) the second name second: a hard link.
  void Link(const QString& first, const QString& second) {
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath(first)).constData(),
                     QFile::encodeName(dir.filePath(second)).constData()), 0);
    secondNames[second] = first;
  }
  static nlink_t Links(const QString& name) {
    struct stat st {};
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_nlink : 0;
  }

  void AnswerMerge(int resolution, const QString& yearly = "yearly.txt") { ::AnswerMerge(answers, resolution, yearly); }

  // How a writer puts its file in place.
  enum class Way { Rename, InPlace };

  // Runs the writer once without failures (it must succeed and change the
  // target), then once for every counted call with that call failing: every
  // file of the folder then holds its old bytes, also the files the writer
  // had changed before the failing call.
  // Each failure is reported with a message that failure matches whole (any
  // message but the success message when it is empty).
  void EveryCallFails(const std::function<void()>& writer, const QString& target,
                      const QString& success_message, const QRegularExpression& failure = {},
                      Way way = Way::Rename) {
    const auto before = Folder();
    answers.messages.clear();
    faultshim_watch(QFile::encodeName(dir.path()).constData(), 0);
    writer();
    const long calls = faultshim_count();
    const std::string sequence = faultshim_calls();
    faultshim_watch("", 0);
    ASSERT_EQ(answers.messages, success_message.isEmpty() ? QStringList{} : QStringList{success_message});
    const auto after = Folder();
    ASSERT_NE(after.at(target), before.at(target)) << "the writer writes something new";
    for (const auto& [second, first] : secondNames) {
      EXPECT_EQ(Sum(after.at(second)), Sum(after.at(first))) << second.toStdString() << " is the same file";
      EXPECT_EQ(Links(dir.filePath(first)), 2u) << first.toStdString() << " keeps its second name";
    }
    ASSERT_GE(calls, 3) << "at least a write, a close and a rename: " << sequence;
    std::map<std::string, int> kinds;
    for (long n = 1; n <= calls; ++n) {
      Restore(before);
      answers.messages.clear();
      faultshim_watch(QFile::encodeName(dir.path()).constData(), n);
      writer();
      const std::string call = faultshim_failed_call();
      faultshim_watch("", 0);
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " (" + sequence +
                   "): " + call);
      ASSERT_FALSE(call.empty());
      ++kinds[call];
      const auto now = Folder();
      EXPECT_EQ(now.size(), before.size()) << "no temporary file is left";
      for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(now.count(name)) << name.toStdString();
        EXPECT_EQ(Sum(now.at(name)), Sum(bytes)) << name.toStdString() << " is as it was";
      }
      ASSERT_EQ(answers.messages.size(), 1u);
      EXPECT_NE(answers.messages[0], success_message) << "the user learns of the failure";
      if (!failure.pattern().isEmpty()) {
        EXPECT_TRUE(failure.match(answers.messages[0]).hasMatch()) << answers.messages[0].toStdString();
      }
    }
    for (const char* k : {"write", "close"}) EXPECT_GT(kinds[k], 0) << k << " failed in turn";
    EXPECT_GT(kinds["fsync"] + kinds["fdatasync"], 0) << "the flush to disk failed in turn";
    if (way == Way::Rename) {
      EXPECT_GT(kinds["rename"] + kinds["renameat"] + kinds["renameat2"] + kinds["linkat"], 0)
          << "the file is put in place by a rename or link, failed in turn";
    } else {
      EXPECT_GT(kinds["ftruncate"], 0) << "the file written in place is cut to its new length, failed in turn";
    }
  }

  // Each command that writes a file the user chose (the chart drawn, the
  // daily series selected): its file's name, and how it writes name.
  struct Writer {
    const char* file;
    std::function<void(const QString&)> run;
  };
  std::vector<Writer> Writers() {
    window->show();
    Click(*window, "CheckBoxAutoAxis");  // drawn, off and on
    Click(*window, "CheckBoxAutoAxis");
    Control<TRadioGroup>(*window, "RadioGroupMetVar")->SetItemIndex(11);
    return {
        {"project.txt",
         [this](const QString& name) {
           Control<QLineEdit>(*window, "EditSiteInfo")->setText("The new project");
           answers.files = {name};
           Trigger(*window, "MSave");
         }},
        {"series.txt",
         [this](const QString& name) {
           answers.files = {name};
           Click(*window, "Button4");
         }},
        {"graph.bmp",
         [this](const QString& name) {
           answers.files = {name};
           Click(*window, "Button6");
         }},
        {"graph.pdf",
         [this](const QString& name) {
           answers.pdfFile = name;
           Click(*window, "Button5");
           answers.pdfFile.clear();
         }},
        {"qvz.dat",
         [this](const QString& name) {
           AnswerMerge(0);
           answers.files = {name};
           Trigger(*window, "MergeresultsintoQVZdatafile1");
         }},
    };
  }

  // The message of a failed write of one of files (names in the folder),
  // whole; a merge's says that the data file is unchanged.
  QRegularExpression FailureOf(const QStringList& files, bool merge = false) const {
    QStringList names;
    for (const QString& f : files) names << QRegularExpression::escape(dir.filePath(f));
    return QRegularExpression("^Cannot write (" + names.join('|') + "): [^\\n]+ !" +
                              (merge ? "\\nThe QVZ file is unchanged\\." : "") + "$");
  }

  QTemporaryDir dir;
  FakeDialogs answers;
  std::unique_ptr<TForm1> window;
  std::map<QString, QString> secondNames;  // hard links in the folder: second name, first name
};

TEST_F(WriteFailure, ProjectSave) {
  const QString name = dir.filePath("project.txt");
  WriteAll(name, "SiteInfo The old project\nLatitude 50\nLongitude 8\n");
  Control<QLineEdit>(*window, "EditSiteInfo")->setText("The new project");
  EveryCallFails([&] {
    answers.files = {name};
    Control<QAction>(*window, "MSave")->trigger();
  }, "project.txt", "", FailureOf({"project.txt"}));
}

TEST_F(WriteFailure, TimeSeriesExport) {
  const QString name = dir.filePath("series.txt");
  WriteAll(name, "!an older export\n1,2.000000\n");
  Control<TRadioGroup>(*window, "RadioGroupMetVar")->SetItemIndex(11);  // one line per day
  EveryCallFails([&] {
    answers.files = {name};
    Control<QPushButton>(*window, "Button4")->click();
  }, "series.txt", "", FailureOf({"series.txt"}));
}

TEST_F(WriteFailure, Picture) {
  const QString name = dir.filePath("graph.bmp");
  WriteAll(name, "BM an older picture");
  window->show();
  Click(*window, "CheckBoxAutoAxis");  // drawn, off and on
  Click(*window, "CheckBoxAutoAxis");
  EveryCallFails([&] {
    answers.files = {name};
    Control<QPushButton>(*window, "Button6")->click();
  }, "graph.bmp", "", FailureOf({"graph.bmp"}));
}

// A file with a second name (a hard link) is written in place, so that both
// names keep naming one file; a failure at any step puts the old text back.
TEST_F(WriteFailure, AFileOfTwoNamesIsWrittenInPlace) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.file);
    secondNames.clear();
    Clear();
    const QString name = dir.filePath(w.file);
    WriteAll(name, "rf_min 0.3\nTempC 8\n! the old text, longer than a project's first line\n");
    Link(w.file, QString(w.file) + ".second");
    const bool merge = QString(w.file) == "qvz.dat";
    EveryCallFails([&] { w.run(name); }, w.file, merge ? "Results saved in " + name : "",
                   FailureOf({w.file}, merge), Way::InPlace);
  }
}

// Where the old text cannot be put back either (every call fails from one
// on), the message says so and where the copy of the old text is, and that
// copy holds it; "unchanged" is said only of a file that is, and then no
// copy is left.
TEST_F(WriteFailure, AWayBackThatFailsIsToldWithItsCopy) {
  const std::string old = "rf_min 0.3\nTempC 8\n! the old text, longer than a project's first line\n";
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.file);
    secondNames.clear();
    Clear();
    const QString name = dir.filePath(w.file);
    WriteAll(name, old);
    Link(w.file, QString(w.file) + ".second");  // written in place
    const auto before = Folder();
    answers.messages.clear();
    faultshim_watch(QFile::encodeName(dir.path()).constData(), 0);
    w.run(name);
    const long calls = faultshim_count();
    faultshim_watch("", 0);
    ASSERT_GE(calls, 3);
    int lost = 0;
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("every call from call " + std::to_string(n) + " of " + std::to_string(calls) + " fails");
      Restore(before);
      answers.messages.clear();
      faultshim_watch_failing_from(QFile::encodeName(dir.path()).constData(), n);
      w.run(name);
      faultshim_watch("", 0);
      ASSERT_EQ(answers.messages.size(), 1u);
      const QString m = answers.messages[0];
      ASSERT_TRUE(m.startsWith("Cannot write " + name + ": ")) << m.toStdString();
      const auto now = Folder();
      const QRegularExpressionMatch copy = QRegularExpression("\nA copy of the old text is kept in (.+)\\.$").match(m);
      if (now.at(w.file) == old) {
        EXPECT_FALSE(copy.hasMatch()) << m.toStdString();
        EXPECT_EQ(now.size(), before.size()) << "no copy is left";
        if (QString(w.file) == "qvz.dat") {
          EXPECT_TRUE(m.endsWith("\nThe QVZ file is unchanged.")) << m.toStdString();
        }
      } else {
        ++lost;
        ASSERT_TRUE(copy.hasMatch()) << "the message says where the old text is: " << m.toStdString();
        EXPECT_TRUE(m.contains("\nCannot put the old text back into " + name + ": ")) << m.toStdString();
        EXPECT_EQ(Sum(read_bytes(QFile::encodeName(copy.captured(1)).toStdString())), Sum(old)) << "the copy holds it";
        EXPECT_FALSE(m.contains("unchanged")) << m.toStdString();
      }
    }
    EXPECT_GT(lost, 0) << "the old text could not be put back after some call";
  }
}

// A merge of yearly series writes the data file and the yearly file
// together or not at all: whichever call fails, both are as they were (a
// yearly file that was new is gone again).
TEST_F(WriteFailure, MergeIntoTheDataFileAndItsYearlyFile) {
  struct Case {
    const char* what;
    bool yearlyThere;
    const char* secondName;  // a file given a second name, written in place
  } const cases[] = {
      {"both files there", true, nullptr},
      {"a new yearly file", false, nullptr},
      {"the data file has a second name", true, "qvz.dat"},
      {"the yearly file has a second name", true, "yearly.txt"},
  };
  const QString data = dir.filePath("qvz.dat");
  AnswerMerge(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    secondNames.clear();
    Clear();
    WriteAll(data, "rf_min 0.3\r\n\r\nTempC 8\r\n");
    if (c.yearlyThere) WriteAll(dir.filePath("yearly.txt"), "!an older yearly file\n");
    if (c.secondName) Link(c.secondName, QString(c.secondName) + ".second");
    EveryCallFails([&] {
      answers.files = {data};
      Trigger(*window, "MergeresultsintoQVZdatafile1");
    }, "qvz.dat", "Results saved in " + data, FailureOf({"qvz.dat", "yearly.txt"}, true),
       c.secondName ? Way::InPlace : Way::Rename);
  }
}

TEST_F(WriteFailure, MergeOverallAverages) {
  const QString data = dir.filePath("qvz.dat");
  WriteAll(data, "rf_min 0.3\nTempC 8\n");
  AnswerMerge(0);
  EveryCallFails([&] {
    answers.files = {data};
    Trigger(*window, "MergeresultsintoQVZdatafile1");
  }, "qvz.dat", "Results saved in " + data, FailureOf({"qvz.dat"}, true));
}

// The new data file cannot even be made: its folder went away between
// reading the file and writing the merge.
TEST_F(WriteFailure, MergeWhereNoNewFileCanBeMade) {
  const QString sub = dir.filePath("sub");
  ASSERT_TRUE(QDir().mkpath(sub));
  const QString data = sub + "/qvz.dat";
  WriteAll(data, "rf_min 0.3\n");
  answers.onExecute = [&](QDialog& d) {
    if (auto* p = qobject_cast<TFormSelectedMergePars*>(&d)) {
      for (QCheckBox* b : p->findChildren<QCheckBox*>()) b->setChecked(false);
      Control<QCheckBox>(*p, "CheckBox1")->setChecked(true);
    } else if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
      Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(0);
      EXPECT_TRUE(QDir(sub).removeRecursively());
    }
    return int(QDialog::Accepted);
  };
  answers.files = {data};
  Trigger(*window, "MergeresultsintoQVZdatafile1");
  EXPECT_EQ(answers.messages, QStringList{"Cannot write " + data + ": the folder " + sub +
                                          " does not exist !\nThe QVZ file is unchanged."});
  EXPECT_FALSE(QFile::exists(data));
}

// A write stopped at any moment -- the process killed before each of its
// calls on the files, a write cut off halfway -- leaves each file with its
// old text or its new one, or a copy of its old text that the user finds:
// beside it ("<file>~"), or where its folder may not be written in the
// folder of program state; a file made new is there whole or not at all.
TEST(WriteCrash, AfterACrashTheOldTextTheNewOneOrACopyOfIt) {
  TempFolder tmp{"brisko_crash"};
  const std::string d = tmp.dir();
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  const bool root = ::geteuid() == 0;
  const UserIds user{4201, {4201}};
  const std::string state = d + "/state";  // the writer's XDG_STATE_HOME
  const std::string oldText = "SiteInfo the old project\nLatitude 50\n! an old text longer than the new one\n";
  const std::string newText = "SiteInfo the new project\n";
  struct File {
    const char* name;
    bool old;  // there before, else made new
  };
  struct Row {
    const char* what;
    std::vector<File> files;  // written together (the last the merge's data file)
    std::function<void()> make;  // after the files are there
    bool asUser;
  };
  auto link = [&](const char* a, const char* b) { fs::create_hard_link(d + "/" + a, d + "/" + b); };
  const Row rows[] = {
      {"an ordinary file, replaced by a rename", {{"w/data.txt", true}}, [] {}, false},
      {"a file of two names, written in place", {{"w/data.txt", true}}, [&] { link("w/data.txt", "w/second.txt"); },
       false},
      {"a file in a folder the user may not write, written in place",
       {{"ro/data.txt", true}},
       [&] {
         ASSERT_EQ(::chown((d + "/ro/data.txt").c_str(), user.uid, user.groups[0]), 0);
         ASSERT_EQ(::chown(state.c_str(), user.uid, user.groups[0]), 0);
       },
       true},
      {"a merge's new yearly file and its data file of two names",
       {{"w/yearly.txt", false}, {"w/qvz.dat", true}},
       [&] { link("w/qvz.dat", "w/qvz.second"); },
       false},
      {"a merge's old yearly file and its data file of two names",
       {{"w/yearly.txt", true}, {"w/qvz.dat", true}},
       [&] { link("w/qvz.dat", "w/qvz.second"); },
       false},
  };
  auto setUp = [&](const Row& r) {
    for (const char* f : {"w", "ro", "state"}) {
      fs::remove_all(d + "/" + f);
      fs::create_directory(d + "/" + f);
      ASSERT_EQ(::chmod((d + "/" + f).c_str(), 0755), 0);
    }
    for (const File& f : r.files)
      if (f.old) tmp.write(f.name, oldText);
    r.make();
  };
  auto write = [&](const Row& r) {
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    std::vector<brisko::FileText> files;
    for (const File& f : r.files) files.push_back({QString::fromStdString(d + "/" + f.name), newText});
    return brisko::WriteFilesTogether(files).message.toStdString();
  };
  // The copies of a file's old text: "~" files beside it and in the folder
  // of program state that name it.
  auto copiesOf = [&](const std::string& file) {
    std::vector<std::string> copies;
    const std::string own = fs::path(file).filename().string();
    for (const std::string& folder : {fs::path(file).parent_path().string(), state + "/Brisko/backup"}) {
      if (!fs::is_directory(folder)) continue;
      for (const auto& e : fs::directory_iterator(folder)) {
        const std::string n = e.path().filename().string();
        if (n.back() == '~' && n.find(own) != std::string::npos && n != own) copies.push_back(e.path().string());
      }
    }
    return copies;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.asUser && !root) continue;
    const std::optional<UserIds> as = r.asUser ? std::optional<UserIds>(user) : std::nullopt;
    setUp(r);
    const ChildEnd counted = InChild(
        [&] {
          faultshim_watch(d.c_str(), 0);
          const std::string m = write(r);
          const long n = faultshim_count();
          faultshim_watch("", 0);
          return m.empty() ? std::to_string(n) : m;
        },
        as);
    ASSERT_TRUE(counted.Exited());
    ASSERT_GE(std::atol(counted.out.c_str()), 3) << counted.out;
    for (const File& f : r.files) EXPECT_EQ(read_bytes(d + "/" + f.name), newText) << f.name;
    const long calls = std::atol(counted.out.c_str());
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n) + " of " + std::to_string(calls));
      setUp(r);
      const ChildEnd end = InChild(
          [&] {
            faultshim_watch_killing_at(d.c_str(), n);
            write(r);
            return std::string("(not killed)");
          },
          as);
      EXPECT_TRUE(end.Killed(SIGKILL)) << end.out;
      for (const File& f : r.files) {
        const std::string file = d + "/" + f.name;
        const std::string bytes = read_bytes(file);
        if (!f.old) {
          EXPECT_TRUE(!fs::exists(file) || bytes == newText) << f.name << " is new and whole, or not there";
          continue;
        }
        if (bytes == oldText || bytes == newText) continue;
        const std::vector<std::string> copies = copiesOf(file);
        EXPECT_TRUE(std::any_of(copies.begin(), copies.end(), [&](const std::string& c) { return read_bytes(c) == oldText; }))
            << f.name << " holds neither text (" << bytes.size() << " bytes), and no copy of its old text is there";
      }
    }
  }
}

}  // namespace
