// The pages "Input Data" and "Results" against their tables: the program's
// tables build pages with a field for every row, and a table whose rows and
// fields do not match stops the page from being built, naming the row or
// the field, instead of leaving a field that is not there to be used later.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "core/InputFields.h"
#include "core/Results.h"
#include "ui/InputPage.h"
#include "ui/ResultsPage.h"

namespace {

class PageTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureTestApplication<QApplication>("page_tables_test"); }
};

// The message with which building a page fails, or "" when it was built.
template <class Build> std::string FailureOf(Build&& build) {
  try {
    build();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return {};
}

TEST_F(PageTables, TheProgramsTablesBuildTheirPages) {
  InputPage input;
  // Every row's field takes and gives back its own text, and is the edit
  // that the row names.
  InputFields f = input.Fields();
  for (const ParamRow& row : kParamRows) f.*row.field = QString("text of ") + row.keyword;
  input.SetFields(f);
  const InputFields back = input.Fields();
  for (const ParamRow& row : kParamRows) {
    EXPECT_EQ((back.*row.field).toStdString(), std::string("text of ") + row.keyword);
    const auto* edit = input.findChild<QLineEdit*>(row.editName);
    ASSERT_NE(edit, nullptr) << row.editName;
    EXPECT_EQ(edit->text().toStdString(), std::string("text of ") + row.keyword) << row.editName;
  }
  EXPECT_EQ(input.findChildren<QLineEdit*>(QString(), Qt::FindChildrenRecursively).size(),
            static_cast<qsizetype>(kParamRows.size()) + 1);  // and the hidden thickness

  ResultsPage results;
  Results r;
  for (size_t i = 0; i < kResultRows.size(); ++i) r.*kResultRows[i].field = QString::number(i + 0.5);
  results.SetResults(r);
  const Results shown = results.GetResults();
  for (size_t i = 0; i < kResultRows.size(); ++i) {
    EXPECT_EQ((shown.*kResultRows[i].field).toStdString(), QString::number(i + 0.5).toStdString()) << i;
    const auto* edit = results.findChild<QLineEdit*>(kResultRows[i].editName);
    ASSERT_NE(edit, nullptr) << kResultRows[i].editName;
    EXPECT_EQ(edit->text(), QString::number(i + 0.5)) << kResultRows[i].editName;
  }
}

TEST_F(PageTables, InputRowWithoutItsField) {
  // A further row for a field that already has its row: the page has no
  // field for it.
  std::vector<ParamRow> rows(kParamRows.begin(), kParamRows.end());
  rows.push_back({"OrgN_ct", "Organic nitrogen (%)", "", ParamKind::Number, &InputFields::OrgC, "EditOrgN", false});
  EXPECT_EQ(FailureOf([&] { InputPage page(rows); }),
            "The parameter row \"OrgN_ct\" has no field on the page \"Input Data\"");
}

TEST_F(PageTables, InputFieldWithoutItsRow) {
  // The first field of the page, the hidden one and the last one.
  struct Case { InputField dropped; const char* message; } cases[] = {
      {&InputFields::SiteInfo, "The field EditSiteInfo of the page \"Input Data\" has no parameter row"},
      {&InputFields::SunshineUnits, "The field EditSSUnits of the page \"Input Data\" has no parameter row"},
      {&InputFields::OrgC, "The field EditOrgC of the page \"Input Data\" has no parameter row"},
  };
  for (const Case& c : cases) {
    std::vector<ParamRow> rows(kParamRows.begin(), kParamRows.end());
    EXPECT_EQ(std::erase_if(rows, [&](const ParamRow& row) { return row.field == c.dropped; }), 1u);
    EXPECT_EQ(FailureOf([&] { InputPage page(rows); }), c.message);
  }
}

TEST_F(PageTables, ResultRowWithoutAFieldOfItsOwn) {
  std::vector<ResultRow> rows(kResultRows.begin(), kResultRows.end());
  rows.push_back({"Nmin", "Nitrogen mineralised (kg/ha/yr)", "", ResultGroup::Results, &Results::rf_min, "EditNmin"});
  EXPECT_EQ(FailureOf([&] { ResultsPage page(rows); }),
            "The result row \"Nitrogen mineralised (kg/ha/yr)\" has no field of its own on the page \"Results\"");
  // Fewer rows than fields: the page shows the rows it has.
  rows.assign(kResultRows.begin(), kResultRows.end() - 1);
  EXPECT_EQ(FailureOf([&] { ResultsPage page(rows); }), "");
}

}  // namespace
