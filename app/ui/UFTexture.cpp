/*
 * Shows a soil texture triangle, drawn by TextTri, in a fixed-size label. Left clicks on the
 * picture go through eventFilter to Image1Click, which has Tri_->Classify draw on a fresh canvas
 * and fills the read-only fields. The check box redraws the triangle with or without the detailed
 * classes. Every redraw paints a new transparent image, and SetPicture keeps it in Picture_ and
 * shows it. On each show a hint appears over the picture until Timer1 fires. Errors go through
 * Dialogs_, which is a QtDialogs of the dialog's own when none is passed.
 */
#include "UFTexture.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "Dialogs.h"
#include "core/Ugenfuncs.h"

TForm2::TForm2(Dialogs* dialogs, QWidget* parent) : QDialog(parent), Dialogs_(dialogs) {
  // With no Dialogs passed, the dialog creates and owns a QtDialogs.
  if (!Dialogs_) {
    OwnDialogs_ = std::make_unique<QtDialogs>();
    Dialogs_ = OwnDialogs_.get();
  }
  setWindowTitle(QStringLiteral("Texture Triangle"));

  Image1 = new QLabel(this);
  Image1->setFixedSize(ImageWidth, ImageHeight);
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setContentsMargins(0, 0, 0, 0);
  Image1->setCursor(Qt::CrossCursor);
  Image1->installEventFilter(this);

  // The hint is a child of Image1, so it lies over the picture rather than in the layout.
  LabelHint = new QLabel(QStringLiteral("Click anywhere in triangle to define your texture"), Image1);
  QFont hintFont = LabelHint->font();
  hintFont.setBold(true);
  LabelHint->setFont(hintFont);
  QPalette hintPalette = LabelHint->palette();
  hintPalette.setColor(QPalette::WindowText, Qt::blue);
  LabelHint->setPalette(hintPalette);
  LabelHint->adjustSize();
  LabelHint->move(8, 4);  // top left of the picture, beside the apex
  LabelHint->hide();

  CheckBox1 = new QCheckBox(QStringLiteral("Display detailed texture classes"), this);

  auto readOnly = [this](int width) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setFixedWidth(width);
    return e;
  };
  EditSand = readOnly(70);
  EditClay = readOnly(70);
  EditSilt = readOnly(70);
  EditGroup = readOnly(30);
  EditClass = readOnly(130);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  const std::pair<QObject*, const char*> names[] = {
      {Image1, "Image1"},     {LabelHint, "LabelHint"}, {CheckBox1, "CheckBox1"}, {EditSand, "EditSand"},
      {EditClay, "EditClay"}, {EditSilt, "EditSilt"},   {EditGroup, "EditGroup"}, {EditClass, "EditClass"},
      {ButtonOK, "ButtonOK"}, {ButtonCancel, "ButtonCancel"}};
  for (const auto& [object, name] : names) object->setObjectName(name);

  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("Sand"), panel), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Clay"), panel), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Silt"), panel), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Texture Class"), panel), 0, 3, 1, 2);
  grid->addWidget(EditSand, 1, 0);
  grid->addWidget(EditClay, 1, 1);
  grid->addWidget(EditSilt, 1, 2);
  grid->addWidget(EditGroup, 1, 3);
  grid->addWidget(EditClass, 1, 4);
  grid->addWidget(ButtonOK, 1, 6);
  grid->addWidget(ButtonCancel, 1, 7);
  // The stretch in column 5 pushes OK and Cancel to the right edge.
  grid->setColumnStretch(5, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Image1);
  layout->addWidget(CheckBox1);
  layout->addWidget(panel);
  // The dialog takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // A single interval: Timer1Timer stops the timer, so the hint is hidden once per show.
  Timer1->setInterval(HintMs);

  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // The triangle in its zones, without the classes.
  Tri_ = std::make_unique<TextTri>(ImageWidth, ImageHeight);
  // The first picture has no classes, which matches the unchecked CheckBox1.
  QImage picture = NewCanvas();
  {
    // The painter is scoped so that it ends before SetPicture copies the image.
    QPainter canvas(&picture);
    Tri_->DrawTriangle(canvas);
  }
  SetPicture(picture);

  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TForm2::~TForm2() = default;

QString TForm2::ClayText() const { return EditClay->text(); }

QString TForm2::SandText() const { return EditSand->text(); }

QImage TForm2::NewCanvas() const {
  QImage picture(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);  // the dialog shows through where nothing is drawn
  return picture;
}

void TForm2::SetPicture(const QImage& picture) {
  Picture_ = picture;
  Image1->setPixmap(QPixmap::fromImage(Picture_));
}

void TForm2::Image1Click(const QPoint& pos) {
  QImage picture = NewCanvas();
  double sand = 0, clay = 0, silt = 0;
  int group = 0;
  QString name;
  try {
    QPainter canvas(&picture);
    // If Classify throws, the painter is destroyed during unwinding and the new picture is
    // discarded.
    Tri_->Classify(canvas, CheckBox1->isChecked(), pos.x(), pos.y(), sand, clay, silt, group, name);
  } catch (const TextTriError& e) {
    // The fields and the picture stay as they were.
    Dialogs_->ShowError(this, QString::fromLatin1(e.what()));
    return;
  }
  EditClay->setText(QString::fromStdString(FloatToStrFixed(clay, 5, 2)));
  EditSand->setText(QString::fromStdString(FloatToStrFixed(sand, 5, 2)));
  EditSilt->setText(QString::fromStdString(FloatToStrFixed(silt, 5, 2)));
  EditGroup->setText(QString::number(group));
  EditClass->setText(name);
  // The picture with the click's marking replaces the previous one.
  SetPicture(picture);
}

void TForm2::CheckBox1Click() {
  // Redraws on a new canvas, so any marking from a click disappears while the fields keep that
  // click's values.
  QImage picture = NewCanvas();
  {
    QPainter canvas(&picture);
    if (CheckBox1->isChecked())
      Tri_->DrawClasses(canvas);
    else
      Tri_->DrawTriangle(canvas);
  }
  SetPicture(picture);
}

void TForm2::FormActivate() {
  LabelHint->raise();
  LabelHint->show();
  // start() restarts the timer if it is already running, so the hint gets the full HintMs again.
  Timer1->start();
}

void TForm2::Timer1Timer() {
  LabelHint->hide();
  Timer1->stop();
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs after the base handler on every show, including when the dialog is reopened.
  FormActivate();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
    const auto* me = static_cast<QMouseEvent*>(event);
    // Label and picture share the origin: no margins, top-left alignment, and a label exactly the
    // picture's size. So the position is in picture pixels. Other buttons and releases outside the
    // label go to the base filter.
    if (me->button() == Qt::LeftButton && Image1->rect().contains(me->position().toPoint())) {
      Image1Click(me->position().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
