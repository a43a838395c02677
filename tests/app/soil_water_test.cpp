// Water contents and bulk density from soil properties in the main window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "core/THydrology.h"
#include "soil_window_support.h"
#include "ui/MainBrisko.h"
#include "ui/UFTransFunc.h"

namespace {

class SoilWindowTest : public soiltest::SoilWindowFixture {
 protected:
  // The example soil: bulk density 1.4, clay 20 %, sand 40 %, organic carbon 2 %.
  void ExampleSoil() {
    window->EditBD->setText("1.4");
    window->EditClay->setText("20");
    window->EditSand->setText("40");
    window->EditOrgC->setText("2");
  }
  void MarkWaterFields() {
    for (QLineEdit* e : {window->EditThetaSat, window->EditThetaFC, window->EditThetaWP, window->EditTheta1bar})
      e->setText("old");
  }
  QStringList WaterFields() const {
    return {window->EditThetaSat->text(), window->EditThetaFC->text(), window->EditThetaWP->text(),
            window->EditTheta1bar->text()};
  }
  // Answers the chooser with function number fn (OK), or Cancel when fn is 0.
  void ChooseFunction(int fn) {
    dialogs.onExecute = [fn, this](QDialog& d) {
      chooser = dynamic_cast<TFormTransFunc*>(&d);
      if (!chooser || fn == 0) return int(QDialog::Rejected);
      chooser->ComboBoxTransFunc->setCurrentIndex(fn - 1);
      return int(QDialog::Accepted);
    };
  }
  TFormTransFunc* chooser = nullptr;
};

// Example soil through the van Genuchten curve of the engine, worked by hand
// from the formulas (OM = 1.72 * 2 = 3.44, silt 40): saturation 0.430704,
// 316 cm 0.281490, 15000 cm 0.147533, 1000 cm 0.232467; four significant
// digits, four decimals.
TEST_F(SoilWindowTest, WaterContentsOfTheExampleSoil) {
  ExampleSoil();
  window->Button1->click();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
  EXPECT_EQ(WaterFields(), QStringList({"0.4307", "0.2815", "0.1475", "0.2325"}));
  const THydrology& h = window->Hydrology();
  EXPECT_FLOAT_EQ(h.BulkDens, 1.4f);
  EXPECT_FLOAT_EQ(h.Clay, 20.0f);
  EXPECT_FLOAT_EQ(h.Sand, 40.0f);
  EXPECT_FLOAT_EQ(h.OrgC, 2.0f);
  EXPECT_FLOAT_EQ(h.Silt, 40.0f);
  EXPECT_NEAR(h.CompThetaSat, 0.430704, 2e-6);
  EXPECT_NEAR(h.CompThetaFC, 0.281490, 2e-6);
  EXPECT_NEAR(h.CompThetaWP, 0.147533, 2e-6);
  EXPECT_NEAR(h.CompTheta1bar, 0.232467, 2e-6);
}

// Clay 20, sand 30: silt 50 goes to the engine (by hand: saturation 0.430927,
// 316 cm 0.293016, 15000 cm 0.152773, 1000 cm 0.241944).
TEST_F(SoilWindowTest, SiltIsWhatClayAndSandLeave) {
  ExampleSoil();
  window->EditSand->setText("30");
  window->Button1->click();
  EXPECT_FLOAT_EQ(window->Hydrology().Silt, 50.0f);
  EXPECT_EQ(WaterFields(), QStringList({"0.4309", "0.2930", "0.1528", "0.2419"}));
}

TEST_F(SoilWindowTest, EachEmptyInputHasItsMessage) {
  struct Row { QLineEdit* TForm1::*field; const char* message; } rows[] = {
      {&TForm1::EditBD, "No value for bulkdenisty !"},
      {&TForm1::EditClay, "No value for Clay !"},
      {&TForm1::EditSand, "No value for Sand !"},
      {&TForm1::EditOrgC, "No value for OrgC !"},
  };
  for (const Row& r : rows) {
    ExampleSoil();
    MarkWaterFields();
    (window.get()->*r.field)->clear();
    dialogs.messages.clear();
    window->Button1->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << r.message;
    EXPECT_EQ(dialogs.messages[0], QString(r.message));
    EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"})) << r.message;
  }
  // All empty: the bulk density is asked for first.
  for (QLineEdit* e : {window->EditBD, window->EditClay, window->EditSand, window->EditOrgC}) e->clear();
  dialogs.messages.clear();
  window->Button1->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], QString("No value for bulkdenisty !"));
}

TEST_F(SoilWindowTest, BlanksAreNotEmptyButNoNumber) {
  ExampleSoil();
  MarkWaterFields();
  window->EditClay->setText(" ");
  window->Button1->click();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], QString("' ' is not a valid floating point value"));
  EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"}));
}

// No number from the retention curve reaches a field; the message names the
// bulk density.
TEST_F(SoilWindowTest, BulkDensityOfZeroOrLessGivesNoWaterContents) {
  for (const char* bd : {"0", "-1.2"}) {
    ExampleSoil();
    MarkWaterFields();
    window->EditBD->setText(bd);
    dialogs.messages.clear();
    window->Button1->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << bd;
    EXPECT_TRUE(dialogs.messages[0].contains("Bulkdensity")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"})) << bd;
  }
}

// ------------------------------------------------------------ bulk density

TEST_F(SoilWindowTest, ChooserOffersTheFiveFunctions) {
  ChooseFunction(0);
  window->ButtonBd->click();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), QString("Choose transfer function"));
  EXPECT_EQ(chooser->Label1->text(), QString("Transfer function"));
  ASSERT_EQ(chooser->ComboBoxTransFunc->count(), 5);
  const char* items[] = {"Manrique & Jones (1991)", "Kaur et al. (2002)", "Adams (1973)",
                         "Harrison & Bocock (1981)", "Jeffrey (1970)"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(chooser->ComboBoxTransFunc->itemText(i), QString(items[i]));
  EXPECT_EQ(chooser->ComboBoxTransFunc->currentIndex(), 0);
  EXPECT_EQ(chooser->GetTransferFunction(), 1);
}

// OC 2, clay 20, silt 40 (sand 40), worked by hand:
// 1: 1.66 - 0.318 sqrt 2 = 1.210280;  2: exp(0.313 - 0.382 + (0.02102 - 0.00952) 20
// - 0.1728) = exp(-0.0118) = 0.988269;  3: 100 / (3.44 / 0.311 + 96.56 / 1.47)
// = 1.302963;  4: 1.729 - 0.769 log10 3.44 = 1.316387;  5: 1.482 - 0.6786 log10 3.44
// = 1.117892. Four significant digits, four decimals.
TEST_F(SoilWindowTest, BulkDensityByEachFunction) {
  struct Row { int fn; const char* text; } rows[] = {
      {1, "1.2100"}, {2, "0.9883"}, {3, "1.3030"}, {4, "1.3160"}, {5, "1.1180"}};
  for (const Row& r : rows) {
    ExampleSoil();
    window->EditBD->setText("old");
    ChooseFunction(r.fn);
    dialogs.messages.clear();
    window->ButtonBd->click();
    EXPECT_TRUE(dialogs.messages.empty()) << r.fn;
    EXPECT_EQ(window->EditBD->text(), QString(r.text)) << "function " << r.fn;
  }
}

TEST_F(SoilWindowTest, CancelInTheChooserLeavesTheBulkDensity) {
  ExampleSoil();
  ChooseFunction(0);
  window->ButtonBd->click();
  EXPECT_EQ(window->EditBD->text(), QString("1.4"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SoilWindowTest, ChooserKeepsItsSelection) {
  ExampleSoil();
  ChooseFunction(4);
  window->ButtonBd->click();
  TFormTransFunc* first = chooser;
  int seenIndex = -1;
  dialogs.onExecute = [&](QDialog& d) {
    chooser = dynamic_cast<TFormTransFunc*>(&d);
    seenIndex = chooser ? chooser->ComboBoxTransFunc->currentIndex() : -1;
    return int(QDialog::Rejected);
  };
  window->ButtonBd->click();
  EXPECT_EQ(chooser, first);
  EXPECT_EQ(seenIndex, 3);
}

// Only function 2 reads clay and sand.
TEST_F(SoilWindowTest, InputsEachFunctionNeeds) {
  for (int fn : {1, 3, 4, 5}) {
    window->EditBD->setText("old");
    window->EditOrgC->setText("2");
    window->EditClay->clear();
    window->EditSand->clear();
    ChooseFunction(fn);
    dialogs.messages.clear();
    window->ButtonBd->click();
    EXPECT_TRUE(dialogs.messages.empty()) << fn;
    EXPECT_NE(window->EditBD->text(), QString("old")) << fn;
  }
  struct Row { const char* clay; const char* sand; const char* orgc; int fn; const char* message; } rows[] = {
      {"20", "40", "", 1, "No value for OrgC; cannot compute bulkdensity with any function !"},
      {"20", "40", "", 2, "No value for OrgC; cannot compute bulkdensity with any function !"},
      {"", "40", "2", 2, "No value for Clay; cannot compute bulkdensity with this function!"},
      {"20", "", "2", 2, "No value for Sand; cannot compute bulkdensity with this function!"},
      {"", "", "2", 2, "No value for Clay; cannot compute bulkdensity with this function!"},
  };
  for (const Row& r : rows) {
    window->EditBD->setText("old");
    window->EditClay->setText(r.clay);
    window->EditSand->setText(r.sand);
    window->EditOrgC->setText(r.orgc);
    ChooseFunction(r.fn);
    dialogs.messages.clear();
    window->ButtonBd->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << r.message;
    EXPECT_EQ(dialogs.messages[0], QString(r.message));
    EXPECT_EQ(window->EditBD->text(), QString("old"));
  }
}

// Functions other than 2 leave the store's clay and sand as they were; the
// store's silt is formed from them.
TEST_F(SoilWindowTest, StoreKeepsEarlierTextureForOtherFunctions) {
  ExampleSoil();
  window->EditSand->setText("30");
  ChooseFunction(2);
  window->ButtonBd->click();
  EXPECT_FLOAT_EQ(window->Hydrology().Silt, 50.0f);
  window->EditClay->setText("5");
  window->EditSand->setText("5");
  ChooseFunction(1);
  window->ButtonBd->click();
  EXPECT_FLOAT_EQ(window->Hydrology().Clay, 20.0f);
  EXPECT_FLOAT_EQ(window->Hydrology().Sand, 30.0f);
  EXPECT_FLOAT_EQ(window->Hydrology().Silt, 50.0f);
}

// A result that is no number is not written; the message names organic carbon
// (the logarithmic functions at OC 0, the square root below 0).
TEST_F(SoilWindowTest, NoNumberFromTheFunctionReachesTheField) {
  struct Row { int fn; const char* orgc; } rows[] = {{4, "0"}, {5, "0"}, {1, "-1"}, {4, "-1"}};
  for (const Row& r : rows) {
    ExampleSoil();
    window->EditOrgC->setText(r.orgc);
    ChooseFunction(r.fn);
    dialogs.messages.clear();
    window->ButtonBd->click();
    ASSERT_EQ(dialogs.messages.size(), 1u) << r.fn << " " << r.orgc;
    EXPECT_TRUE(dialogs.messages[0].contains("OrgC")) << dialogs.messages[0].toStdString();
    EXPECT_EQ(window->EditBD->text(), QString("1.4")) << r.fn << " " << r.orgc;
  }
  // Organic carbon 0 is fine for the functions without a logarithm
  // (1: 1.66; 3: 100 / (100 / 1.47) = 1.47).
  for (const auto& [fn, text] : {std::pair{1, "1.6600"}, std::pair{3, "1.4700"}}) {
    ExampleSoil();
    window->EditOrgC->setText("0");
    ChooseFunction(fn);
    dialogs.messages.clear();
    window->ButtonBd->click();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->EditBD->text(), QString(text)) << fn;
  }
}

}  // namespace
