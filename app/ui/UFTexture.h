// The texture dialog: the soil texture triangle as a picture; a click in it
// shows the sand, clay and silt contents, the texture group and the class.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <memory>

#include "core/Texttri.h"

class Dialogs;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TForm2 : public QDialog {
  Q_OBJECT
public:
  static constexpr int ImageWidth = 577;
  static constexpr int ImageHeight = 525;
  static constexpr int HintMs = 2000;  // how long the hint stays in front

  // dialogs shows the errors of a click (QtDialogs when null; not owned).
  explicit TForm2(Dialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~TForm2() override;

  // The clay and sand contents of the last click, as shown.
  QString ClayText() const;
  QString SandText() const;

  const TextTri& Triangle() const { return *Tri_; }
  // The picture as last handed to Image1.
  const QImage& Picture() const { return Picture_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // A click at pos (pixels of the picture): the fields show its contents,
  // group and class; an error keeps fields and picture.
  void Image1Click(const QPoint& pos);
  // "Display detailed texture classes": the picture with or without them.
  void CheckBox1Click();
  // The hint in front while the timer runs.
  void FormActivate();
  void Timer1Timer();

  // A fresh, empty picture to draw on (nothing of the previous one is kept).
  QImage NewCanvas() const;
  void SetPicture(const QImage& picture);

  QLabel* Image1 = nullptr;        // the picture; clicks are classified
  QCheckBox* CheckBox1 = nullptr;  // "Display detailed texture classes"
  QLineEdit* EditSand = nullptr;   // read-only results
  QLineEdit* EditClay = nullptr;
  QLineEdit* EditSilt = nullptr;
  QLineEdit* EditGroup = nullptr;  // texture group 1..5
  QLineEdit* EditClass = nullptr;  // class name
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QLabel* LabelHint = nullptr;     // "Click anywhere in triangle to define your texture"
  QTimer* Timer1 = nullptr;        // hides the hint
  Dialogs* Dialogs_ = nullptr;
  std::unique_ptr<Dialogs> OwnDialogs_;
  std::unique_ptr<TextTri> Tri_;
  QImage Picture_;
};
