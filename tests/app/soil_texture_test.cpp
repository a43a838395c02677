// The texture dialog and the main window's "Get texture from Triangle".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <memory>

#include "FakeDialogs.h"
#include "TestApplication.h"
#include "WindowControls.h"
#include "ui/MainBrisko.h"
#include "ui/UFTexture.h"

namespace {

// A left click (press and release) at pos in widget coordinates.
void ClickAt(QWidget* w, QPoint pos) {
  // The press reports the left button as held and the release reports no button held, which is the
  // button state Qt gives for a real click. sendEvent delivers both events synchronously, so the
  // dialog's click handler has already run when ClickAt returns.
  const QPointF local(pos);
  const QPointF global(w->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// The pixel nearest sand 40 %, clay 20 % (canvas point 288.5, 370.245).
// By hand: bottom = 455.19376, L = 490.45, bottom - top = 424.74220;
// sand = 1 - ((455.19376 - 370) / sqrt 3 + (288 - 43.275)) / 490.45 = 40.0731 %,
// clay = 85.19376 / 424.74220 = 20.0578 %, silt = 39.8692 %: loam, group 2.
const QPoint LoamPixel(288, 370);

// SetUpTestSuite makes sure a QApplication exists once, before any widget of the suite is built.
class TextureDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<QApplication>("soil_texture_test"); }
  // Each test gets a fresh FakeDialogs. The forms are given its address, so messages and
  // executions can be counted without any real message box.
  FakeDialogs dialogs;
};

TEST_F(TextureDialogTest, Layout) {
  TForm2 form(&dialogs);
  EXPECT_EQ(form.windowTitle(), QString("Texture Triangle"));
  // The label and the picture are checked to be the same size. The pixel tests rely on this:
  // LoamPixel is given in label coordinates and read back as a picture pixel.
  EXPECT_EQ(Control<QLabel>(form, "Image1")->size(), QSize(577, 525));
  EXPECT_EQ(form.Picture().size(), QSize(577, 525));
  EXPECT_EQ(Control<QCheckBox>(form, "CheckBox1")->text(), QString("Display detailed texture classes"));
  EXPECT_FALSE(Control<QCheckBox>(form, "CheckBox1")->isChecked());
  for (QLineEdit* e : {Control<QLineEdit>(form, "EditSand"), Control<QLineEdit>(form, "EditClay"), Control<QLineEdit>(form, "EditSilt"), Control<QLineEdit>(form, "EditGroup"), Control<QLineEdit>(form, "EditClass")}) {
    EXPECT_TRUE(e->isReadOnly());
    EXPECT_TRUE(e->text().isEmpty());
  }
  EXPECT_EQ(Control<QPushButton>(form, "ButtonOK")->text(), QString("OK"));
  EXPECT_EQ(Control<QPushButton>(form, "ButtonCancel")->text(), QString("Cancel"));
  EXPECT_EQ(Control<QLabel>(form, "LabelHint")->text(), QString("Click anywhere in triangle to define your texture"));
  // The 2000 ms hint timer exists from construction but stays idle until the dialog is shown.
  EXPECT_EQ(Control<QTimer>(form, "Timer1")->interval(), 2000);
  EXPECT_FALSE(Control<QTimer>(form, "Timer1")->isActive());
}

TEST_F(TextureDialogTest, HintShowsOnActivationUntilTheTimerFires) {
  TForm2 form(&dialogs);
  // isVisibleTo is used because isVisible is false for every child of a window that is not shown.
  // This checks the hint's own hidden state.
  EXPECT_FALSE(Control<QLabel>(form, "LabelHint")->isVisibleTo(&form));
  form.show();
  EXPECT_TRUE(Control<QLabel>(form, "LabelHint")->isVisible());
  EXPECT_TRUE(Control<QTimer>(form, "Timer1")->isActive());
  Fire(form, "Timer1");
  // Once Timer1 has fired, the hint is hidden and the timer stays stopped, so it does not repeat.
  EXPECT_FALSE(Control<QLabel>(form, "LabelHint")->isVisible());
  EXPECT_FALSE(Control<QTimer>(form, "Timer1")->isActive());
  form.hide();
}

TEST_F(TextureDialogTest, ClickAtAKnownPixelFillsTheFields) {
  TForm2 form(&dialogs);
  form.show();
  ClickAt(Control<QLabel>(form, "Image1"), LoamPixel);
  EXPECT_TRUE(dialogs.messages.empty());
  // The fields show two decimals of the hand-computed values: 40.0731 becomes 40.07, 20.0578
  // becomes 20.06 and 39.8692 becomes 39.87.
  EXPECT_EQ(Control<QLineEdit>(form, "EditSand")->text(), QString("40.07"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditClay")->text(), QString("20.06"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditSilt")->text(), QString("39.87"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditGroup")->text(), QString("2"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditClass")->text(), QString("loam"));
  // the red line to the clay axis runs left from the point
  EXPECT_EQ(QColor(form.Picture().pixel(200, 370)), QColor(255, 0, 0));
  form.hide();
}

TEST_F(TextureDialogTest, ClickOutsideKeepsFieldsAndPicture) {
  TForm2 form(&dialogs);
  // The form is never shown here. The click still reaches the label because sendEvent does not
  // need a visible window.
  ClickAt(Control<QLabel>(form, "Image1"), LoamPixel);
  const QImage before = form.Picture();
  ClickAt(Control<QLabel>(form, "Image1"), QPoint(5, 5));
  // A click at (5, 5) lies outside the triangle. It produces exactly one message and changes
  // neither the fields nor the picture.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], QString("Out of triangle !"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditSand")->text(), QString("40.07"));
  EXPECT_EQ(Control<QLineEdit>(form, "EditClass")->text(), QString("loam"));
  EXPECT_EQ(form.Picture(), before);
}

TEST_F(TextureDialogTest, CheckBoxRedrawsWithAndWithoutClasses) {
  TForm2 form(&dialogs);
  const QImage plain = form.Picture();
  Control<QCheckBox>(form, "CheckBox1")->click();
  EXPECT_TRUE(Control<QCheckBox>(form, "CheckBox1")->isChecked());
  EXPECT_NE(form.Picture(), plain);
  // The border of loam and clay loam (clay 28 %, sand 30 %) is drawn black.
  double x = 0, y = 0;
  // ToCanvas takes sand and clay as fractions (0.30, 0.28) and gives canvas coordinates. These are
  // rounded to the nearest pixel.
  form.Triangle().ToCanvas(0.30, 0.28, x, y);
  const int px = static_cast<int>(std::lround(x));
  const int py = static_cast<int>(std::lround(y));
  bool black = false;
  // Three vertically adjacent pixels are checked, so rounding the border's position by one row
  // still finds the black line.
  for (int dy = -1; dy <= 1; ++dy) black = black || QColor(form.Picture().pixel(px, py + dy)) == QColor(Qt::black);
  EXPECT_TRUE(black);
  Control<QCheckBox>(form, "CheckBox1")->click();
  // Unchecking restores exactly the plain image, so drawing the classes leaves nothing behind.
  EXPECT_EQ(form.Picture(), plain);
}

// The picture as the dialog shows it, plain, with the classes and after a
// click: nothing is drawn on its outermost rows and columns, so no label is
// cut at its edge.
TEST_F(TextureDialogTest, NothingTouchesThePicturesEdge) {
  TForm2 form(&dialogs);
  // Counts the pixels with nonzero alpha in the first and last row and column. Corners are counted
  // twice, which does not matter for a check against zero.
  auto edgePixels = [](const QImage& picture) {
    int n = 0;
    for (int x = 0; x < picture.width(); ++x)
      n += (qAlpha(picture.pixel(x, 0)) != 0) + (qAlpha(picture.pixel(x, picture.height() - 1)) != 0);
    for (int y = 0; y < picture.height(); ++y)
      n += (qAlpha(picture.pixel(0, y)) != 0) + (qAlpha(picture.pixel(picture.width() - 1, y)) != 0);
    return n;
  };
  EXPECT_EQ(edgePixels(form.Picture()), 0) << "plain";
  Control<QCheckBox>(form, "CheckBox1")->click();
  EXPECT_EQ(edgePixels(form.Picture()), 0) << "with classes";
  ClickAt(Control<QLabel>(form, "Image1"), LoamPixel);
  EXPECT_EQ(Control<QLineEdit>(form, "EditClass")->text(), QString("loam"));
  EXPECT_EQ(edgePixels(form.Picture()), 0) << "after a click";
}

// A picture of the dialog after a click with the classes shown, for a person
// to look at (written beside the test program).
TEST_F(TextureDialogTest, RenderToPng) {
  TForm2 form(&dialogs);
  form.show();
  // first as the user meets it: the hint in front of the plain triangle
  EXPECT_TRUE(form.grab().toImage().save(QDir::current().absoluteFilePath("texture_dialog_hint.png")));
  Control<QCheckBox>(form, "CheckBox1")->click();
  ClickAt(Control<QLabel>(form, "Image1"), LoamPixel);
  // Firing the timer hides the hint, so the second picture shows the triangle, classes and red
  // lines unobscured.
  Fire(form, "Timer1");
  const QImage shot = form.grab().toImage();
  EXPECT_GE(shot.width(), 577);
  // The grabbed dialog must be taller than the 577×525 picture alone, since the fields and buttons
  // are part of the shot.
  EXPECT_GT(shot.height(), 525);
  const QString file = QDir::current().absoluteFilePath("texture_dialog.png");
  EXPECT_TRUE(shot.save(file));
  form.hide();
}

// ---------------------------------------------------------------- main window

class TextureButtonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication<QApplication>("soil_texture_test"); }
  void SetUp() override {
    // The window is built in SetUp, after dialogs exists. It is held in a unique_ptr declared
    // after dialogs, so it is destroyed first.
    window = std::make_unique<TForm1>(&dialogs, nullptr, BRISKO_PROGRAM_DIR);
    Click(*window, "CheckBox1");  // the group of soil properties is shown
    // Clay 33 and sand 44 are preset so the tests can tell whether the dialog's values were copied
    // back.
    Control<QLineEdit>(*window, "EditClay")->setText("33");
    Control<QLineEdit>(*window, "EditSand")->setText("44");
  }
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> window;
};

TEST_F(TextureButtonTest, OkTakesClayAndSand) {
  TForm2* seen = nullptr;
  // onExecute replaces the dialog's modal run. It clicks the loam pixel and accepts, or rejects
  // any dialog that is not the texture dialog.
  dialogs.onExecute = [&](QDialog& d) {
    seen = dynamic_cast<TForm2*>(&d);
    if (!seen) return int(QDialog::Rejected);
    ClickAt(Control<QLabel>(*seen, "Image1"), LoamPixel);
    return int(QDialog::Accepted);
  };
  Click(*window, "Button3");
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(dialogs.messages.empty());
  // Accepting copies the dialog's clay and sand text, 20.06 and 40.07, into the window, replacing
  // 33 and 44.
  EXPECT_EQ(Control<QLineEdit>(*window, "EditClay")->text(), QString("20.06"));
  EXPECT_EQ(Control<QLineEdit>(*window, "EditSand")->text(), QString("40.07"));
  // The dialog is the same one next time, with its last result.
  TForm2* again = nullptr;
  dialogs.onExecute = [&](QDialog& d) {
    again = dynamic_cast<TForm2*>(&d);
    return int(QDialog::Rejected);
  };
  Click(*window, "Button3");
  // The second press of Button3 runs the same TForm2 object, still holding the class from the
  // first click.
  EXPECT_EQ(again, seen);
  EXPECT_EQ(Control<QLineEdit>(*again, "EditClass")->text(), QString("loam"));
}

TEST_F(TextureButtonTest, CancelLeavesTheWindowUnchanged) {
  // Clicking and then rejecting fills the dialog's own fields but must not reach the window.
  dialogs.onExecute = [&](QDialog& d) {
    auto* form = dynamic_cast<TForm2*>(&d);
    if (form) ClickAt(Control<QLabel>(*form, "Image1"), LoamPixel);
    return int(QDialog::Rejected);
  };
  Click(*window, "Button3");
  // The dialog was run once, and the preset 33 and 44 remain untouched.
  EXPECT_EQ(dialogs.executed, 1);
  EXPECT_EQ(Control<QLineEdit>(*window, "EditClay")->text(), QString("33"));
  EXPECT_EQ(Control<QLineEdit>(*window, "EditSand")->text(), QString("44"));
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
