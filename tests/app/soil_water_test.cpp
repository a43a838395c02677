// Water contents and bulk density from soil properties: the steps of the
// session without widgets, and the buttons and the chooser of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "FakeDialogs.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "core/BriskoSession.h"
#include "core/Errors.h"
#include "core/THydrology.h"
#include "ui/MainBrisko.h"
#include "ui/UFTransFunc.h"

namespace {

// ------------------------------------------------------------ the session

class SoilSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session = new BriskoSession(BRISKO_PROGRAM_DIR, ""); }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  // The example soil: bulk density 1.4, clay 20 %, sand 40 %, organic carbon 2 %;
  // the water contents marked so that a change shows.
  static InputFields ExampleSoil() {
    InputFields f;
    f.BulkDens = "1.4";
    f.Clay = "20";
    f.Sand = "40";
    f.OrgC = "2";
    f.ThetaSat = f.ThetaFC = f.ThetaWP = f.Theta1bar = "old";
    return f;
  }
  static QStringList WaterFields() {
    const InputFields& f = session->Input();
    return {f.ThetaSat, f.ThetaFC, f.ThetaWP, f.Theta1bar};
  }
  // The message of the step, or "" when it worked.
  template <class Step> static QString MessageOf(Step&& step) {
    try {
      step();
    } catch (const EBriskoError& e) {
      return QString::fromLatin1(e.what());
    }
    return {};
  }
  static inline BriskoSession* session = nullptr;
};

// Example soil through the van Genuchten curve of the engine, worked by hand
// from the formulas (OM = 1.72 * 2 = 3.44, silt 40): saturation 0.430704,
// 316 cm 0.281490, 15000 cm 0.147533, 1000 cm 0.232467; four significant
// digits, four decimals.
TEST_F(SoilSession, WaterContentsOfTheExampleSoil) {
  session->SetInput(ExampleSoil());
  const ChangedFields changed = session->ComputeWaterContents();
  EXPECT_EQ(changed, (ChangedFields{&InputFields::ThetaSat, &InputFields::ThetaFC, &InputFields::ThetaWP,
                                    &InputFields::Theta1bar}));
  EXPECT_EQ(WaterFields(), QStringList({"0.4307", "0.2815", "0.1475", "0.2325"}));
  const THydrology& h = session->Hydrology();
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
TEST_F(SoilSession, SiltIsWhatClayAndSandLeave) {
  InputFields f = ExampleSoil();
  f.Sand = "30";
  session->SetInput(f);
  session->ComputeWaterContents();
  EXPECT_FLOAT_EQ(session->Hydrology().Silt, 50.0f);
  EXPECT_EQ(WaterFields(), QStringList({"0.4309", "0.2930", "0.1528", "0.2419"}));
}

// Each missing or unusable input has its message; the water contents stay.
TEST_F(SoilSession, WaterContentsRefused) {
  struct Row {
    InputField field;
    const char* text;
    const char* message;
  } rows[] = {
      {&InputFields::BulkDens, "", "No value for bulkdenisty !"},
      {&InputFields::Clay, "", "No value for Clay !"},
      {&InputFields::Sand, "", "No value for Sand !"},
      {&InputFields::OrgC, "", "No value for OrgC !"},
      // A number that does not convert names its field.
      {&InputFields::Clay, " ", "Clay_ct: ' ' is not a valid number"},  // blanks are not empty
      {&InputFields::BulkDens, "1,4", "bulkdens: '1,4' is not a valid number"},
      {&InputFields::Sand, "forty", "Sand_ct: 'forty' is not a valid number"},
      {&InputFields::OrgC, "2%", "OrgC_ct: '2%' is not a valid number"},
  };
  for (const Row& r : rows) {
    InputFields f = ExampleSoil();
    f.*r.field = r.text;
    session->SetInput(f);
    EXPECT_EQ(MessageOf([] { session->ComputeWaterContents(); }), r.message);
    EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"})) << r.message;
  }
  // All empty: the bulk density is asked for first.
  InputFields empty = ExampleSoil();
  empty.BulkDens = empty.Clay = empty.Sand = empty.OrgC = "";
  session->SetInput(empty);
  EXPECT_EQ(MessageOf([] { session->ComputeWaterContents(); }), "No value for bulkdenisty !");
}

// Clay, sand and organic carbon are mass percentages of the fine earth and
// silt is what clay and sand leave: a soil beyond that is refused, naming the
// field, before anything is computed.
TEST_F(SoilSession, TextureThatCannotExistIsRefused) {
  struct Row {
    const char* clay;
    const char* sand;
    const char* orgc;
    const char* message;
  } rows[] = {
      {"101", "0", "2", "Clay must be between 0 and 100 % !"},
      {"-1", "40", "2", "Clay must be between 0 and 100 % !"},
      {"20", "100.5", "2", "Sand must be between 0 and 100 % !"},
      {"20", "-0.1", "2", "Sand must be between 0 and 100 % !"},
      {"60", "50", "2", "Clay + Sand must not be above 100 % !"},  // silt -10 %
      {"20", "40", "100.1", "OrgC must be between 0 and 100 % !"},
      {"20", "40", "-1", "OrgC must be between 0 and 100 % !"},
  };
  for (const Row& r : rows) {
    InputFields f = ExampleSoil();
    f.Clay = r.clay;
    f.Sand = r.sand;
    f.OrgC = r.orgc;
    f.BulkDens = "1.4";
    session->SetInput(f);
    EXPECT_EQ(MessageOf([] { session->ComputeWaterContents(); }), r.message)
        << r.clay << " " << r.sand << " " << r.orgc;
    EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"})) << r.message;
    // The bulk density by Kaur et al. reads the same three.
    session->SetInput(f);
    EXPECT_EQ(MessageOf([] { session->ComputeBulkDensity(2); }), r.message)
        << r.clay << " " << r.sand << " " << r.orgc;
    EXPECT_EQ(session->Input().BulkDens, "1.4") << r.message;
  }
  // The edges of the triangle are soils: all sand, all clay, all silt; and
  // percentages whose decimals make 100 exactly.
  for (const auto& [clay, sand] : {std::pair{"0", "100"}, std::pair{"100", "0"}, std::pair{"0", "0"},
                                   std::pair{"33.3", "66.7"}, std::pair{"14.3", "85.7"}}) {
    InputFields f = ExampleSoil();
    f.Clay = clay;
    f.Sand = sand;
    session->SetInput(f);
    EXPECT_EQ(MessageOf([] { session->ComputeBulkDensity(2); }), "") << clay << " " << sand;
  }
  // The other bulk density functions read organic carbon only.
  InputFields f = ExampleSoil();
  f.Clay = "101";
  f.OrgC = "101";
  session->SetInput(f);
  EXPECT_EQ(MessageOf([] { session->ComputeBulkDensity(1); }), "OrgC must be between 0 and 100 % !");
  f.OrgC = "2";
  session->SetInput(f);
  EXPECT_EQ(MessageOf([] { session->ComputeBulkDensity(1); }), "");
}

// Water contents that are no volume fraction are reported and not written:
// organic carbon of 100 % (organic matter 172 %) makes every one about 2.4.
TEST_F(SoilSession, ComputedWaterContentsOutsideZeroToOneAreNotWritten) {
  InputFields f = ExampleSoil();
  f.OrgC = "100";
  session->SetInput(f);
  const QString message = MessageOf([] { session->ComputeWaterContents(); });
  EXPECT_TRUE(message.startsWith("The computed water content at saturation (2.")) << message.toStdString();
  EXPECT_TRUE(message.endsWith(") must be above 0 and at most 1; change Clay, Sand, OrgC or Bulkdensity !"))
      << message.toStdString();
  EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"}));
}

// No number from the retention curve reaches a field; the message names the
// bulk density.
TEST_F(SoilSession, BulkDensityOfZeroOrLessGivesNoWaterContents) {
  for (const char* bd : {"0", "-1.2"}) {
    InputFields f = ExampleSoil();
    f.BulkDens = bd;
    session->SetInput(f);
    EXPECT_TRUE(MessageOf([] { session->ComputeWaterContents(); }).contains("Bulkdensity")) << bd;
    EXPECT_EQ(WaterFields(), QStringList({"old", "old", "old", "old"})) << bd;
  }
}

// OC 2, clay 20, silt 40 (sand 40), worked by hand:
// 1: 1.66 - 0.318 sqrt 2 = 1.210280;  2: exp(0.313 - 0.382 + (0.02102 - 0.00952) 20
// - 0.1728) = exp(-0.0118) = 0.988269;  3: 100 / (3.44 / 0.311 + 96.56 / 1.47)
// = 1.302963;  4: 1.729 - 0.769 log10 3.44 = 1.316387;  5: 1.482 - 0.6786 log10 3.44
// = 1.117892. Four significant digits, four decimals.
TEST_F(SoilSession, BulkDensityByEachFunction) {
  struct Row { int fn; const char* text; } rows[] = {
      {1, "1.2100"}, {2, "0.9883"}, {3, "1.3030"}, {4, "1.3160"}, {5, "1.1180"}};
  for (const Row& r : rows) {
    InputFields f = ExampleSoil();
    f.BulkDens = "old";
    session->SetInput(f);
    EXPECT_EQ(session->ComputeBulkDensity(r.fn), ChangedFields{&InputFields::BulkDens});
    EXPECT_EQ(session->Input().BulkDens, r.text) << "function " << r.fn;
  }
}

// Only function 2 reads clay and sand.
TEST_F(SoilSession, InputsEachFunctionNeeds) {
  for (int fn : {1, 3, 4, 5}) {
    InputFields f;
    f.BulkDens = "old";
    f.OrgC = "2";
    session->SetInput(f);
    EXPECT_EQ(MessageOf([fn] { session->ComputeBulkDensity(fn); }), "") << fn;
    EXPECT_NE(session->Input().BulkDens, "old") << fn;
  }
  struct Row { const char* clay; const char* sand; const char* orgc; int fn; const char* message; } rows[] = {
      {"20", "40", "", 1, "No value for OrgC; cannot compute bulkdensity with any function !"},
      {"20", "40", "", 2, "No value for OrgC; cannot compute bulkdensity with any function !"},
      {"", "40", "2", 2, "No value for Clay; cannot compute bulkdensity with this function!"},
      {"20", "", "2", 2, "No value for Sand; cannot compute bulkdensity with this function!"},
      {"", "", "2", 2, "No value for Clay; cannot compute bulkdensity with this function!"},
      {"20", "40", "two", 1, "OrgC_ct: 'two' is not a valid number"},
      {"2o", "40", "2", 2, "Clay_ct: '2o' is not a valid number"},
      {"20", "4O", "2", 2, "Sand_ct: '4O' is not a valid number"},
  };
  for (const Row& r : rows) {
    InputFields f;
    f.BulkDens = "old";
    f.Clay = r.clay;
    f.Sand = r.sand;
    f.OrgC = r.orgc;
    session->SetInput(f);
    EXPECT_EQ(MessageOf([&] { session->ComputeBulkDensity(r.fn); }), r.message);
    EXPECT_EQ(session->Input().BulkDens, "old");
  }
}

// Functions other than 2 leave the store's clay and sand as they were; the
// store's silt is formed from them.
TEST_F(SoilSession, StoreKeepsEarlierTextureForOtherFunctions) {
  InputFields f = ExampleSoil();
  f.Sand = "30";
  session->SetInput(f);
  session->ComputeBulkDensity(2);
  EXPECT_FLOAT_EQ(session->Hydrology().Silt, 50.0f);
  f.Clay = "5";
  f.Sand = "5";
  session->SetInput(f);
  session->ComputeBulkDensity(1);
  EXPECT_FLOAT_EQ(session->Hydrology().Clay, 20.0f);
  EXPECT_FLOAT_EQ(session->Hydrology().Sand, 30.0f);
  EXPECT_FLOAT_EQ(session->Hydrology().Silt, 50.0f);
}

// A result that is no number is not written; the message names organic carbon
// (the logarithmic functions at OC 0, the square root below 0).
TEST_F(SoilSession, NoNumberFromTheFunctionReachesTheField) {
  struct Row { int fn; const char* orgc; } rows[] = {{4, "0"}, {5, "0"}, {1, "-1"}, {4, "-1"}};
  for (const Row& r : rows) {
    InputFields f = ExampleSoil();
    f.OrgC = r.orgc;
    session->SetInput(f);
    EXPECT_TRUE(MessageOf([&] { session->ComputeBulkDensity(r.fn); }).contains("OrgC")) << r.fn << " " << r.orgc;
    EXPECT_EQ(session->Input().BulkDens, "1.4") << r.fn << " " << r.orgc;
  }
  // Organic carbon 0 is fine for the functions without a logarithm
  // (1: 1.66; 3: 100 / (100 / 1.47) = 1.47).
  for (const auto& [fn, text] : {std::pair{1, "1.6600"}, std::pair{3, "1.4700"}}) {
    InputFields f = ExampleSoil();
    f.OrgC = "0";
    session->SetInput(f);
    session->ComputeBulkDensity(fn);
    EXPECT_EQ(session->Input().BulkDens, text) << fn;
  }
}

// ------------------------------------------------------------- the window

// A main window whose soil helpers are reachable: water contents are to be
// computed, so the group of soil properties is enabled.
class SoilWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<QApplication>("soil_water_test"); }
  void SetUp() override {
    dialogs.executeResult = QDialog::Rejected;
    window = std::make_unique<TForm1>(&dialogs, nullptr, BRISKO_PROGRAM_DIR);
    Click(*window, "CheckBox1");
    ASSERT_TRUE(Control<QGroupBox>(*window, "GroupBoxSoilPhys")->isEnabled());
  }
  QLineEdit* Edit(const char* name) { return Control<QLineEdit>(*window, name); }
  void ExampleSoil() {
    Edit("EditBD")->setText("1.4");
    Edit("EditClay")->setText("20");
    Edit("EditSand")->setText("40");
    Edit("EditOrgC")->setText("2");
  }
  QStringList WaterFields() {
    return {Edit("EditThetaSat")->text(), Edit("EditThetaFC")->text(), Edit("EditThetaWP")->text(),
            Edit("EditTheta1bar")->text()};
  }
  // Answers the chooser with function number fn (OK), or Cancel when fn is 0.
  void ChooseFunction(int fn) {
    dialogs.onExecute = [fn, this](QDialog& d) {
      chooser = dynamic_cast<TFormTransFunc*>(&d);
      if (!chooser || fn == 0) return int(QDialog::Rejected);
      Control<QComboBox>(*chooser, "ComboBoxTransFunc")->setCurrentIndex(fn - 1);
      return int(QDialog::Accepted);
    };
  }
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> window;
  TFormTransFunc* chooser = nullptr;
};

TEST_F(SoilWindow, ButtonsFillTheFieldsOrShowTheMessage) {
  ExampleSoil();
  Click(*window, "Button1");
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
  EXPECT_EQ(WaterFields(), QStringList({"0.4307", "0.2815", "0.1475", "0.2325"}));
  ChooseFunction(1);
  Click(*window, "ButtonBd");
  EXPECT_EQ(Edit("EditBD")->text(), "1.2100");
  Edit("EditClay")->clear();
  Edit("EditThetaSat")->setText("old");
  Click(*window, "Button1");
  EXPECT_EQ(dialogs.messages, QStringList{"No value for Clay !"});
  EXPECT_EQ(Edit("EditThetaSat")->text(), "old");
}

TEST_F(SoilWindow, ChooserOffersTheFiveFunctions) {
  ChooseFunction(0);
  Click(*window, "ButtonBd");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->windowTitle(), QString("Choose transfer function"));
  EXPECT_EQ(Control<QLabel>(*chooser, "Label1")->text(), QString("Transfer function"));
  auto* box = Control<QComboBox>(*chooser, "ComboBoxTransFunc");
  ASSERT_EQ(box->count(), 5);
  const char* items[] = {"Manrique & Jones (1991)", "Kaur et al. (2002)", "Adams (1973)",
                         "Harrison & Bocock (1981)", "Jeffrey (1970)"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(box->itemText(i), QString(items[i]));
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(chooser->GetTransferFunction(), 1);
}

TEST_F(SoilWindow, CancelInTheChooserLeavesTheBulkDensity) {
  ExampleSoil();
  ChooseFunction(0);
  Click(*window, "ButtonBd");
  EXPECT_EQ(Edit("EditBD")->text(), QString("1.4"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SoilWindow, ChooserKeepsItsSelection) {
  ExampleSoil();
  ChooseFunction(4);
  Click(*window, "ButtonBd");
  TFormTransFunc* first = chooser;
  int seenIndex = -1;
  dialogs.onExecute = [&](QDialog& d) {
    chooser = dynamic_cast<TFormTransFunc*>(&d);
    seenIndex = chooser ? Control<QComboBox>(*chooser, "ComboBoxTransFunc")->currentIndex() : -1;
    return int(QDialog::Rejected);
  };
  Click(*window, "ButtonBd");
  EXPECT_EQ(chooser, first);
  EXPECT_EQ(seenIndex, 3);
}

}  // namespace
