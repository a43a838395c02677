// File and folder names with letters beyond ASCII and blanks on every road a
// file takes through the program: chosen or typed data files, project files
// saved and opened again (with absolute and relative data-file names), chart
// pictures, exports, the merge's data and yearly files, the engine's
// messages and the program's own folder with its help pages. Each name
// reaches the disk as the file system's bytes and comes back to the screen
// as the same letters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "FakeDialogs.h"
#include "TempFolder.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "core/FileNames.h"
#include "core/THydrology.h"
#include "ui/HelpWindow.h"
#include "ui/MainBrisko.h"
#include "ui/RadioGroup.h"
#include "ui/UFAvgRes.h"

namespace {

QString ExeDir() { return QString::fromUtf8(BRISKO_PROGRAM_DIR); }

// The bytes of a name on the disk.
std::string OnDisk(const QString& name) { return QFile::encodeName(name).toStdString(); }

class FileNames : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureTestApplication<QApplication>("file_names_test");
    // A folder and file names with sharp s, umlauts, an N with tilde and blanks.
    folder = QString::fromStdString(work.dir()) + "/" + QString::fromUtf8(kFolder) + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* v : {"temp", "prec", "sun"})
      ASSERT_TRUE(QFile::copy(ExeDir() + "met/" + v + "_monthly.dat", DataFile(v)));
  }
  // The copy of the example's monthly data of v ("temp", "prec", "sun").
  QString DataFile(const char* v) const { return folder + v + QString::fromUtf8(" Gr\u00f6\u00dfe \u00fc.dat"); }
  // A window past its splash page with the monthly example open.
  std::unique_ptr<TForm1> Example(const QString& appDir = ExeDir()) {
    auto w = std::make_unique<TForm1>(&dlg, nullptr, appDir);
    Fire(*w, "Timer1");
    dlg.files = {ExeDir() + "example_monthly.txt"};
    Trigger(*w, "MOpen");
    return w;
  }
  QLineEdit* Field(TForm1& w, const char* name) { return Control<QLineEdit>(w, name); }
  // Runs and expects no message; true when it ran.
  bool Run(TForm1& w) {
    dlg.messages.clear();
    Click(w, "ButtonRunModel");
    EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join("; ").toStdString();
    return dlg.messages.isEmpty() && w.Session().LastResults().has_value();
  }
  // The three data-file fields name the copies, through the browse buttons.
  void BrowseAll(TForm1& w) {
    dlg.files = {DataFile("temp"), DataFile("prec"), DataFile("sun")};
    for (const char* b : {"SpeedButtonOpenTempFile", "SpeedButtonOpenPrecFile", "SpeedButtonOpenSunFile"})
      Click(w, b);
  }

  static constexpr const char* kFolder = "Me\u00df daten \u00d1and\u00fa";
  TempFolder work;
  QString folder;
  FakeDialogs dlg;
};

TEST_F(FileNames, EveryRoadKeepsTheLetters) {
  struct Road {
    const char* name;
    std::function<void()> walk;
  };
  const Road roads[] = {
      {"a data file chosen with the browse button",
       [&] {
         auto w = Example();
         BrowseAll(*w);
         EXPECT_EQ(Field(*w, "EditTempFileName")->text(), DataFile("temp") + ";Temp");
         EXPECT_EQ(Field(*w, "EditSunFileName")->text(), DataFile("sun") + ";Percent");
         ASSERT_TRUE(Run(*w));
         EXPECT_EQ(std::string(w->Session().Hydrology().TempFile), OnDisk(DataFile("temp")) + ";Temp");
       }},
      {"a data file typed",
       [&] {
         auto w = Example();
         // As typed (or pasted) by the user.
         Field(*w, "EditTempFileName")->selectAll();
         Field(*w, "EditTempFileName")->insert(DataFile("temp") + ";Temp");
         EXPECT_TRUE(Run(*w));
       }},
      {"a project saved, opened again and run",
       [&] {
         auto w = Example();
         BrowseAll(*w);
         const QString project = folder + QString::fromUtf8("Projekt Gr\u00f6\u00dfe \u00fc.txt");
         dlg.files = {project};
         Trigger(*w, "MSave");
         const std::string bytes = read_bytes(OnDisk(project));
         EXPECT_NE(bytes.find("\nTempFile " + OnDisk(DataFile("temp")) + ";Temp\n"), std::string::npos) << bytes;
         auto v = std::make_unique<TForm1>(&dlg, nullptr, ExeDir());
         Fire(*v, "Timer1");
         dlg.files = {project};
         Trigger(*v, "MOpen");
         EXPECT_EQ(v->Session().ProjectDir(), folder);
         EXPECT_EQ(Field(*v, "EditTempFileName")->text(), DataFile("temp") + ";Temp");
         EXPECT_EQ(Field(*v, "EditPrecFileName")->text(), DataFile("prec") + ";#3");
         EXPECT_TRUE(Run(*v));
       }},
      {"a project naming its data files relative to its folder",
       [&] {
         const QString project = folder + "relative.txt";
         std::string text = read_bytes(OnDisk(ExeDir() + "example_monthly.txt"));
         for (const char* v : {"temp", "prec", "sun"}) {
           const std::string old = std::string("met/") + v + "_monthly.dat";
           text.replace(text.find(old), old.size(), OnDisk(QString(v) + QString::fromUtf8(" Gr\u00f6\u00dfe \u00fc.dat")));
         }
         work.write(std::string(kFolder) + "/relative.txt", text);
         auto w = std::make_unique<TForm1>(&dlg, nullptr, ExeDir());
         Fire(*w, "Timer1");
         dlg.files = {project};
         Trigger(*w, "MOpen");
         EXPECT_EQ(Field(*w, "EditTempFileName")->text(), QString::fromUtf8("temp Gr\u00f6\u00dfe \u00fc.dat;Temp"));
         EXPECT_TRUE(Run(*w));
       }},
      {"a chart picture",
       [&] {
         auto w = Example();
         ASSERT_TRUE(Run(*w));
         const QString picture = folder + QString::fromUtf8("Grafik Gr\u00f6\u00dfe \u00fc");
         dlg.files = {picture};
         dlg.chosenFilters = {"PNG image (*.png)"};
         Click(*w, "Button6");
         EXPECT_EQ(read_bytes(OnDisk(picture + ".png")).substr(0, 4), "\x89PNG");
       }},
      {"an exported series",
       [&] {
         auto w = Example();
         ASSERT_TRUE(Run(*w));
         const QString series = folder + QString::fromUtf8("Reihe Gr\u00f6\u00dfe \u00fc.txt");
         dlg.files = {series};
         Click(*w, "Button4");
         EXPECT_EQ(read_bytes(OnDisk(series)).substr(0, 27), "!TimeStep(day),Temperature\n");
       }},
      {"the merge's data file and the yearly file beside it",
       [&] {
         auto w = Example();
         ASSERT_TRUE(Run(*w));
         const QString data = folder + QString::fromUtf8("QVZ Gr\u00f6\u00dfe \u00fc.dat");
         const QString yearly = QString::fromUtf8("J\u00e4hrlich \u00d1.txt");
         work.write(std::string(kFolder) + "/" + data.mid(folder.size()).toStdString(), "rf_min 0.3\n");
         dlg.onExecute = [&](QDialog& d) {
           if (auto* r = qobject_cast<TFormAvgRes*>(&d)) {
             Control<TRadioGroup>(*r, "RadioGroup1")->SetItemIndex(1);
             Control<QLineEdit>(*r, "EditFile")->setText(yearly);
             Control<QLineEdit>(*r, "EditFirstYear")->setText("1990");
           } else {
             Control<QAbstractButton>(d, "CheckBox1")->setChecked(true);
           }
           return int(QDialog::Accepted);
         };
         dlg.files = {data};
         dlg.messages.clear();
         Trigger(*w, "MergeresultsintoQVZdatafile1");
         EXPECT_EQ(dlg.messages, QStringList{"Results saved in " + data});
         EXPECT_EQ(read_bytes(OnDisk(folder + yearly)).substr(0, 14), "!Year,rf_min,r");
         EXPECT_NE(read_bytes(OnDisk(data)).find("\nrf_min      " + OnDisk(folder + yearly) + ";rf_min ! from Brisko "),
                   std::string::npos);
       }},
      {"the engine's message naming a file",
       [&] {
         auto w = Example();
         const QString own = QString::fromUtf8("fehlt Gr\u00f6\u00dfe \u00fc.dat");
         const QString missing = folder + own;
         Field(*w, "EditTempFileName")->setText(missing + ";Temp");
         dlg.messages.clear();
         Click(*w, "ButtonRunModel");
         ASSERT_EQ(dlg.messages.size(), 1);
         // The whole path, or (a long one) its end: the file's own name.
         EXPECT_TRUE(dlg.messages[0].contains(own)) << dlg.messages[0].toStdString();
       }},
      {"the program's own folder: libraries, welcome page and help",
       [&] {
         const QString program = folder + QString::fromUtf8("Programm \u00d1 \u00fc\u00df/");
         ASSERT_TRUE(QDir().mkpath(program));
         for (const QString& e : QDir(ExeDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
           ASSERT_TRUE(QFile::link(ExeDir() + e, program + e)) << e.toStdString();
         auto w = Example(program);
         EXPECT_EQ(w->Session().ExeDir(), program);
         EXPECT_TRUE(Run(*w));
         QTest::mouseClick(Control<QLabel>(*w, "LabelAlbedo"), Qt::LeftButton);
         auto* help = w->findChild<THelpWindow*>();
         ASSERT_NE(help, nullptr);
         EXPECT_EQ(help->CurrentPage(), program + "BriskoHELP/40.html");
         EXPECT_TRUE(QFile::exists(help->CurrentPage()));
       }},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    r.walk();
    EXPECT_TRUE(dlg.errors.isEmpty() || std::string(r.name).find("message") != std::string::npos)
        << dlg.errors.join("; ").toStdString();
    dlg.errors.clear();
    dlg.messages.clear();
  }
}

// A name is shown with its "." and ".." parts resolved as the system
// resolves them when it opens the name: a ".." goes up from where the path
// has got to (for a linked folder, from where the link leads); after a part
// that is missing or no folder the rest stays as written. Each resolved name
// that exists names the file the name as written names (the system's own
// answer), and has no "." or ".." part left.
TEST(ResolvedName, DotsAsTheSystemResolvesThem) {
  TempFolder t{"brisko_dots"};
  const std::string T = t.dir();
  t.write("a/f.txt", "f");
  t.write("a/b/g.txt", "g");
  t.write("file", "x");
  std::filesystem::create_directory_symlink("a/b", T + "/l");
  const std::string base = std::filesystem::path(T).filename().string();
  struct Row {
    std::string name, shown;
    const char* what;
  } const rows[] = {
      {T + "/a/./f.txt", T + "/a/f.txt", "a point"},
      {T + "/a/b/../f.txt", T + "/a/f.txt", "up from a folder"},
      {T + "/a/b/.././b/g.txt", T + "/a/b/g.txt", "up and down again"},
      {T + "/l/../f.txt", T + "/a/f.txt", "up from where a linked folder leads"},
      {T + "/l/./g.txt", T + "/l/g.txt", "a link stays where no \"..\" follows it"},
      {T + "/missing/../a/f.txt", T + "/missing/../a/f.txt", "a missing folder: the rest as written"},
      {T + "/missing/./x/../y", T + "/missing/x/../y", "points go, the rest after a missing folder stays"},
      {T + "/file/../a", T + "/file/../a", "no folder: the rest as written"},
      {"/../" + T.substr(1) + "/a/f.txt", T + "/a/f.txt", "up from the root stays there"},
      {"./a/f.txt", "a/f.txt", "relative: stays relative"},
      {"a/b/..", "a", "relative, up to a folder"},
      {"a/..", ".", "the working folder"},
      {"../" + base + "/a/f.txt", T + "/a/f.txt", "up from the working folder: from the root"},
      {T + "/a//f.txt", T + "/a//f.txt", "a name without points stays as it is"},
  };
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(T)));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string shown = ResolvedName(r.name);
    EXPECT_EQ(shown, r.shown) << r.name;
    struct stat a {}, b {};
    if (::stat(r.name.c_str(), &a) == 0) {
      ASSERT_EQ(::stat(shown.c_str(), &b), 0) << shown;
      EXPECT_TRUE(a.st_ino == b.st_ino && a.st_dev == b.st_dev) << shown << " names another file than " << r.name;
      EXPECT_EQ(shown.find("/."), std::string::npos) << shown;
    }
  }
  QDir::setCurrent(before);
}

// A message quoting a name the program built shows it resolved: where it
// stands whole, where the message's buffer cut it at its end, and where the
// message left its front off ("..."); other names and texts stay.
TEST(ResolvedName, InTheMessagesThatQuoteTheName) {
  TempFolder t{"brisko_dots"};
  const std::string T = t.dir();
  t.write("proj/x", "x");
  const std::string built = T + "/proj/./../data/missing.dat", shown = T + "/data/missing.dat";
  struct Row {
    std::string message, expected;
    const char* what;
  } const rows[] = {
      {"DATIN00: File  " + built + "  does not exist!", "DATIN00: File  " + shown + "  does not exist!", "whole"},
      {"DATIN00: File  " + built.substr(0, built.size() - 9), "DATIN00: File  " + shown, "cut at its end"},
      {"DATIN00: File  ..." + built.substr(built.size() - 20) + "  does not exist!",
       "DATIN00: File  " + shown + "  does not exist!", "its front left off"},
      {"DATIN00: File  " + T + "/other.dat  does not exist!", "DATIN00: File  " + T + "/other.dat  does not exist!",
       "another name"},
      {"Cannot read column 3 !", "Cannot read column 3 !", "no name"},
  };
  for (const Row& r : rows) EXPECT_EQ(WithNamesResolved(r.message, {built, T + "/a/b.dat"}), r.expected) << r.what;
}

}  // namespace
