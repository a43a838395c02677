// The help pages against the program: every range a page states is the
// range the run or the soil helper accepts, and every unit in a label's caption is the unit its
// page names. The program side comes from the program itself (its tables of
// parameter and result rows, its help index, and a run of the bundled
// examples), so that a change of either side shows here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/BriskoSession.h"
#include "core/Project.h"

namespace {

QString ExeDir() { return QString::fromUtf8(BRISKO_PROGRAM_DIR); }
QString HelpDir() { return ExeDir() + "BriskoHELP/"; }

// The text of a help page without its markup, white space made single blanks.
QString PageText(const QString& page) {
  QFile f(HelpDir() + page);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
  QString text = QString::fromLatin1(f.readAll());
  text.remove(QRegularExpression("<head>.*</head>", QRegularExpression::DotMatchesEverythingOption));
  text.replace(QRegularExpression("<[^>]*>"), " ");
  return text.simplified();
}

// A range as a page states it: "from 1 to 1001", "between -90 and 90", or
// with its lower end left out, "above 0 and at most 1".
const QRegularExpression kRange(
    R"((from|between|above) (-?\d+(?:\.\d+)?) (?:to|and at most|and) (-?\d+(?:\.\d+)?))");

class HelpPages : public ::testing::Test {
protected:
  void SetUp() override {
    // The program's folder is the current directory while it runs (the
    // default climate normals "Cliav.new" are found there).
    QDir::setCurrent(ExeDir());
    session = std::make_unique<BriskoSession>(ExeDir(), "");
    session->FillSunshineUnits();
  }
  // The page that a label's help topic opens.
  QString PageOf(const char* topic) const { return QString::number(session->HelpContext(topic)) + ".html"; }
  std::unique_ptr<BriskoSession> session;
};

// The number just beyond a bound, as a field holds it: the next whole
// number for years, the next float (what the run computes with) otherwise.
QString Beyond(double bound, double direction, ParamKind kind) {
  if (kind == ParamKind::Years) return QString::number(static_cast<long long>(bound + direction));
  const float next = std::nextafter(static_cast<float>(bound), direction > 0 ? INFINITY : -INFINITY);
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(next));
  return QString::fromLatin1(text);
}

// The step that checks the range: the run, or one of the soil helpers
// (the bulk density by Adams, which reads organic carbon only).
enum class Step { Run, WaterContents, BulkDensity };

// Every page that states a range, with the range as it states it and a
// project whose step tries the range (the example with data files where the
// climate normals have no cell, as at the poles), with other fields set
// first so that both ends can be tried (wilting point <= -1 bar <= field
// capacity <= saturation, clay + sand <= 100).
struct RangeRow {
  const char* page;
  InputField field;  // the parameter whose label opens the page
  const char* stated;
  const char* project;
  Step step;
  std::vector<std::pair<InputField, const char*>> with;
};
const RangeRow kRanges[] = {
    {"150.html", &InputFields::MetYears, "from 1 to 1001", "example_normals.txt", Step::Run, {}},
    {"20.html", &InputFields::Latitude, "from -90 to 90", "example_monthly.txt", Step::Run, {}},
    {"40.html", &InputFields::Albedo, "between 0 and 1", "example_monthly.txt", Step::Run, {}},
    {"50.html", &InputFields::ThetaSat, "above 0 and at most 1", "example_monthly.txt", Step::Run,
     {{&InputFields::ThetaFC, "0"}, {&InputFields::ThetaWP, "0"}, {&InputFields::Theta1bar, "0"}}},
    {"60.html", &InputFields::ThetaFC, "between 0 and 1", "example_monthly.txt", Step::Run,
     {{&InputFields::ThetaSat, "1"}, {&InputFields::ThetaWP, "0"}, {&InputFields::Theta1bar, "0"}}},
    {"70.html", &InputFields::ThetaWP, "between 0 and 1", "example_monthly.txt", Step::Run,
     {{&InputFields::ThetaSat, "1"}, {&InputFields::ThetaFC, "1"}, {&InputFields::Theta1bar, "1"}}},
    {"70.html", &InputFields::Theta1bar, "between 0 and 1", "example_monthly.txt", Step::Run,
     {{&InputFields::ThetaSat, "1"}, {&InputFields::ThetaFC, "1"}, {&InputFields::ThetaWP, "0"}}},
    {"80.html", &InputFields::Clay, "from 0 to 100", "example_monthly.txt", Step::WaterContents,
     {{&InputFields::Sand, "0"}}},
    {"90.html", &InputFields::Sand, "from 0 to 100", "example_monthly.txt", Step::WaterContents,
     {{&InputFields::Clay, "0"}}},
    {"100.html", &InputFields::OrgC, "from 0 to 100", "example_monthly.txt", Step::BulkDensity, {}},
};

// The message of r's step on its project with r's field set to text ("" when
// the step worked).
QString TryWith(BriskoSession& session, const RangeRow& r, const QString& text) {
  session.OpenProject(ExeDir() + r.project);
  InputFields f = session.Input();
  for (const auto& [field, value] : r.with) f.*field = value;
  f.*r.field = text;
  session.SetInput(f);
  try {
    switch (r.step) {
      case Step::Run:
        session.CheckRunFields();
        session.BuildWeather();
        break;
      case Step::WaterContents: session.ComputeWaterContents(); break;
      case Step::BulkDensity: session.ComputeBulkDensity(3); break;
    }
  } catch (const std::exception& e) {
    return QString::fromLatin1(e.what());
  }
  return {};
}

TEST_F(HelpPages, RangesAreTheChecksRanges) {
  for (const RangeRow& r : kRanges) {
    SCOPED_TRACE(r.page);
    const ParamRow& row = ParamRowOf(r.field);
    EXPECT_EQ(PageOf(row.helpTopic).toStdString(), r.page) << "the page of the label " << row.caption;
    EXPECT_TRUE(PageText(r.page).contains(r.stated)) << PageText(r.page).toStdString();
    const auto m = kRange.match(r.stated);
    ASSERT_TRUE(m.hasMatch());
    const bool openBelow = m.captured(1) == "above";
    const double lo = m.captured(2).toDouble(), hi = m.captured(3).toDouble();
    // Both ends work (just above the lower end when it is left out); just
    // beyond either the step refuses, naming the same range.
    const QString lowest = openBelow ? Beyond(lo, +1, row.kind) : m.captured(2);
    EXPECT_EQ(TryWith(*session, r, lowest).toStdString(), "") << row.keyword << " at " << lowest.toStdString();
    EXPECT_EQ(TryWith(*session, r, m.captured(3)).toStdString(), "") << row.keyword << " at " << hi;
    const QString between = openBelow ? "above " + m.captured(2) + " and at most " + m.captured(3)
                                      : "between " + m.captured(2) + " and " + m.captured(3);
    for (const QString& outside : {openBelow ? m.captured(2) : Beyond(lo, -1, row.kind), Beyond(hi, +1, row.kind)}) {
      const QString message = TryWith(*session, r, outside);
      EXPECT_TRUE(message.contains(between)) << row.keyword << " at " << outside.toStdString() << ": "
                                             << message.toStdString();
    }
  }
}

// Every range a page states must be a row above.
TEST_F(HelpPages, EveryStatedRangeIsChecked) {
  std::set<std::pair<QString, QString>> rows;
  for (const RangeRow& r : kRanges) rows.emplace(r.page, r.stated);
  const QStringList pages = QDir(HelpDir()).entryList({"*.html"}, QDir::Files);
  // The pages looked at hold every page that a label opens.
  for (const ParamRow& row : kParamRows) {
    if (!*row.helpTopic) continue;
    EXPECT_TRUE(pages.contains(PageOf(row.helpTopic))) << row.caption;
  }
  for (const ResultRow& row : kResultRows) EXPECT_TRUE(pages.contains(PageOf(row.helpTopic))) << row.caption;
  for (const QString& page : pages) {
    for (auto it = kRange.globalMatch(PageText(page)); it.hasNext();) {
      const QString stated = it.next().captured(0);
      EXPECT_TRUE(rows.count({page, stated})) << page.toStdString() << " states " << stated.toStdString();
    }
  }
}

// The page of every data-file field says how the column is chosen, that
// without one the first column (mostly the year) is read, and that the
// browse button keeps it.
TEST_F(HelpPages, DataFilePagesSayHowTheColumnIsChosen) {
  for (const ParamRow& row : kParamRows) {
    if (row.kind != ParamKind::DataFile) continue;
    const QString text = PageText(PageOf(row.helpTopic));
    for (const char* says : {"The column is chosen by the part after the semicolon", "# and the column's number",
                             "the first column is read",
                             "The browse button beside the field changes the file name and keeps the column"})
      EXPECT_TRUE(text.contains(says)) << row.caption << ": " << says;
  }
}

// The page of the site text says how a project file holds its texts: the
// rule that the save and the open follow, and what cannot be stored.
TEST_F(HelpPages, SiteInfoPageSaysHowTextsAreStored) {
  const QString text = PageText(PageOf(ParamRowOf(&InputFields::SiteInfo).helpTopic));
  for (const char* says : {"UTF-8", "Latin-1", "saved unchanged", "\"!\"", "256 bytes"})
    EXPECT_TRUE(text.contains(says)) << says << ": " << text.toStdString();
}

// The unit in a label's caption, "(g/cm3)", is named by the label's page, in
// the page's words.
TEST_F(HelpPages, UnitsOfTheCaptionsAreThePagesUnits) {
  const std::map<QString, QString> words = {
      {"%", "percentage"}, {"g/cm3", "g/cm3"}, {"mm/yr", "mm per year"}, {"\u00b0C", "degrees Celsius"}};
  struct Label { QString caption; const char* topic; };
  std::vector<Label> labels;
  for (const ParamRow& row : kParamRows) labels.push_back({QString::fromLatin1(row.caption), row.helpTopic});
  for (const ResultRow& row : kResultRows) labels.push_back({QString::fromLatin1(row.caption), row.helpTopic});
  for (const Label& l : labels) {
    const auto m = QRegularExpression(R"(\(([^)]*)\)\s*$)").match(l.caption);
    // A caption that names a unit anywhere else would escape the check.
    if (!m.hasMatch()) {
      EXPECT_FALSE(l.caption.contains('(')) << "a unit not at the end of its caption: " << l.caption.toStdString();
      continue;
    }
    const auto w = words.find(m.captured(1));
    ASSERT_NE(w, words.end()) << "a unit without its words: " << l.caption.toStdString();
    const QString page = PageOf(l.topic);
    EXPECT_TRUE(PageText(page).contains(w->second))
        << l.caption.toStdString() << ": " << page.toStdString() << " does not name " << w->second.toStdString();
  }
}

}  // namespace
