// The soil texture triangle. Sand 100 % is the lower left corner, silt 100 %
// the lower right corner and clay 100 % the apex; each class is a polygon
// through some of 26 fixed vertices, and a point belongs to the class whose
// polygon winds around it.
#include "core/Texttri.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

QPoint Px(double x, double y) { return QPoint(TextTri::RoundPixel(x), TextTri::RoundPixel(y)); }

// Text cell with its top left corner at (x, y), turned by angle degrees
// counterclockwise about that corner.
void TextAt(QPainter& canvas, double x, double y, const QString& text, double angle = 0.0) {
  const QFontMetrics fm = canvas.fontMetrics();
  const QPoint at = Px(x, y);
  if (angle == 0.0) {
    canvas.drawText(QPoint(at.x(), at.y() + fm.ascent()), text);
    return;
  }
  canvas.save();
  canvas.translate(at);
  canvas.rotate(-angle);  // the painter turns clockwise on the screen
  canvas.drawText(QPoint(0, fm.ascent()), text);
  canvas.restore();
}

constexpr double Pi = 3.14159265;  // returned when the point is a vertex

}  // namespace

const std::array<TexPoint, TextTri::NumVertices> TextTri::Vertices = {{
    {1.0, 0.0},   {0.0, 0.0},   {0.0, 1.0},   {0.85, 0.0},  {0.9, 0.1},   {0.7, 0.0},   {0.85, 0.15},
    {0.5, 0.0},   {0.43, 0.07}, {0.52, 0.07}, {0.52, 0.2},  {0.8, 0.2},   {0.0, 0.12},  {0.08, 0.12},
    {0.2, 0.0},   {0.0, 0.28},  {0.22, 0.28}, {0.44, 0.28}, {0.44, 0.36}, {0.64, 0.36}, {0.0, 0.4},
    {0.2, 0.4},   {0.2, 0.28},  {0.44, 0.4},  {0.44, 0.56}, {0.0, 0.6},
}};

const std::array<TextureClass, TextTri::NumClasses> TextTri::Classes = {{
    {"sand", 3, {0, 3, 4}},
    {"loamy sand", 4, {3, 5, 6, 4}},
    {"sandy loam", 7, {5, 7, 8, 9, 10, 11, 6}},
    {"loam", 5, {8, 16, 17, 10, 9}},
    {"silt loam", 7, {7, 14, 13, 12, 15, 16, 8}},
    {"silt", 4, {14, 1, 12, 13}},
    {"silty clay loam", 4, {22, 15, 20, 21}},
    {"clay loam", 4, {22, 21, 23, 17}},
    {"sandy clay loam", 5, {11, 10, 17, 18, 19}},
    {"sandy clay", 3, {19, 18, 24}},
    {"silty clay", 3, {21, 20, 25}},
    {"clay", 5, {23, 21, 25, 2, 24}},
}};

int TextTri::RoundPixel(double v) {
  double r = std::floor(v);
  const double frac = v - r;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return static_cast<int>(r);
}

TextTri::TextTri(int width, int /*height*/) {
  sq3_ = std::sqrt(3.0);
  a_ = width;
  L_ = 0.85 * a_;
  H_ = L_ * sq3_ / 2.0;
  apexX_ = a_ / 2.0;
  top_ = (a_ - H_) * 0.2;
  left_ = a_ / 2.0 - L_ / 2.0;
  right_ = left_ + L_;
  bottom_ = top_ + H_;
}

void TextTri::ToCanvas(double s, double c, double& x, double& y) const {
  x = left_ + (1.0 - s - c / 2.0) * (right_ - left_);
  y = bottom_ - c * (bottom_ - top_);
}

int TextTri::TextureGroup(double sandPct, double clayPct) {
  if (clayPct >= 60.0) return 5;
  if (clayPct >= 35.0) return 4;
  if (sandPct < 15.0) return 3;
  if (clayPct < 18.0 && sandPct > 65.0) return 1;
  return 2;
}

QColor TextTri::GroupColour(int group) {
  switch (group) {
    case 1: return QColor(250, 250, 150);
    case 3: return QColor(220, 200, 0);
    case 4: return QColor(250, 200, 100);
    case 5: return QColor(250, 120, 10);
    default: return QColor(250, 220, 50);
  }
}

void TextTri::DrawTriangle(QPainter& canvas) const {
  auto pt = [this](double s, double c) {
    double x = 0.0, y = 0.0;
    ToCanvas(s, c, x, y);
    return Px(x, y);
  };
  const QPoint apex = Px(apexX_, top_);
  const QPoint lowLeft = Px(left_, bottom_);
  const QPoint lowRight = Px(right_, bottom_);

  // 1. Zones of the five texture groups, later ones over earlier ones.
  auto zone = [&canvas](int group, const QPolygon& poly) {
    const QColor colour = GroupColour(group);
    canvas.setPen(QPen(colour, 1));
    canvas.setBrush(colour);
    canvas.drawPolygon(poly);
  };
  zone(2, QPolygon({lowLeft, lowRight, apex}));
  zone(4, QPolygon({pt(0.65, 0.35), pt(0.0, 0.35), apex}));
  zone(5, QPolygon({apex, pt(0.4, 0.6), pt(0.0, 0.6)}));
  zone(3, QPolygon({pt(0.0, 0.35), pt(0.15, 0.35), pt(0.15, 0.0), pt(0.0, 0.0)}));
  zone(1, QPolygon({pt(0.65, 0.0), pt(0.65, 0.18), pt(0.82, 0.18), lowLeft}));

  // 2. Outline.
  QPen outline(Qt::black, 2);
  outline.setCapStyle(Qt::RoundCap);
  outline.setJoinStyle(Qt::RoundJoin);
  canvas.setPen(outline);
  canvas.setBrush(Qt::NoBrush);
  canvas.drawPolyline(QPolygon({apex, lowLeft, lowRight, apex}));

  // 3. Axis titles, each along its side of the triangle.
  QFont font = canvas.font();
  // Narrow faces first, as the triangle was laid out for them (the labels
  // of the ticks are fitted to the picture below where none is present).
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans Condensed")});
  font.setBold(true);
  font.setPointSize(RoundPixel(a_ * 0.024));
  canvas.setFont(font);
  const double mid = (top_ + bottom_) / 2.0;
  TextAt(canvas, apexX_ * 0.95, bottom_ * 1.07, QStringLiteral("Sand %"));
  TextAt(canvas, left_ + 0.2 * (apexX_ - left_), mid, QStringLiteral("Clay %"), 60.0);
  TextAt(canvas, right_ - 0.2 * (right_ - apexX_), mid, QStringLiteral("Silt %"), -60.0);

  // 4. Ticks every 20 % along the lines of constant content, and their labels.
  const double t = 0.02 * L_;
  // Tick i of an axis: its point on the side, and the top left corner of the
  // text cell of its label (w wide, h high).
  struct Tick {
    double x, y, labelX, labelY;
  };
  auto sandTick = [&](int i, double w, double) {  // on the base, 0 % at the silt corner
    const double x = right_ - 0.2 * L_ * i;
    return Tick{x, bottom_, x - w / 2.0, bottom_ * 1.015};
  };
  auto clayTick = [&](int i, double w, double h) {  // on the left side, 0 % at the sand corner
    const double x = left_ + 0.2 * i * (apexX_ - left_);
    const double y = bottom_ - 0.2 * i * (bottom_ - top_);
    return Tick{x, y, x - t - w, y - h / 2.0};
  };
  auto siltTick = [&](int i, double, double h) {  // on the right side, 0 % at the apex
    const double x = apexX_ + 0.2 * i * (right_ - apexX_);
    const double y = top_ + 0.2 * i * (bottom_ - top_);
    return Tick{x, y, x + t, y - h / 2.0};
  };
  auto label = [](int i) { return QString::number(20 * i); };
  // Every label lies wholly inside the picture, off its outermost columns.
  // A face wider than those above pushes "100" beside the silt corner over
  // the right edge: the labels then get smaller until all of them fit.
  auto fits = [&](const QFontMetrics& fm) {
    const double h = fm.height();
    for (int i = 0; i <= 5; ++i) {
      const double w = fm.horizontalAdvance(label(i));
      for (const Tick& k : {sandTick(i, w, h), clayTick(i, w, h), siltTick(i, w, h)}) {
        const QRect ink = fm.boundingRect(label(i)).translated(RoundPixel(k.labelX), 0);
        // a pixel more on each side for the smoothed edges of the glyphs
        if (ink.left() - 1 < 1 || ink.right() + 1 > static_cast<int>(a_) - 2) return false;
      }
    }
    return true;
  };
  constexpr double smallestPoints = 6.0;
  while (!fits(canvas.fontMetrics()) && font.pointSizeF() > smallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    canvas.setFont(font);
  }
  const QFontMetrics fm = canvas.fontMetrics();
  const double h = fm.height();
  for (int i = 0; i <= 5; ++i) {
    const double w = fm.horizontalAdvance(label(i));
    const Tick sand = sandTick(i, w, h), clay = clayTick(i, w, h), silt = siltTick(i, w, h);
    const bool inner = i >= 1 && i <= 4;  // no ticks at the corners
    TextAt(canvas, sand.labelX, sand.labelY, label(i));
    if (inner) canvas.drawLine(Px(sand.x, sand.y), Px(sand.x - t, sand.y - t * sq3_));
    TextAt(canvas, clay.labelX, clay.labelY, label(i));
    if (inner) canvas.drawLine(Px(clay.x, clay.y), Px(clay.x + t * sq3_, clay.y));
    TextAt(canvas, silt.labelX, silt.labelY, label(i));
    if (inner) canvas.drawLine(Px(silt.x, silt.y), Px(silt.x - t, silt.y + t * sq3_));
  }
}

void TextTri::DrawClasses(QPainter& canvas) const {
  DrawTriangle(canvas);
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
  QFont font = canvas.font();
  font.setPointSize(9);
  canvas.setFont(font);
  const QFontMetrics fm = canvas.fontMetrics();
  for (const TextureClass& cls : Classes) {
    QPolygon poly;
    double mx = 0.0, my = 0.0;
    for (int k = 0; k < cls.nvert; ++k) {
      const TexPoint& v = Vertices[static_cast<std::size_t>(cls.vert[static_cast<std::size_t>(k)])];
      double x = 0.0, y = 0.0;
      ToCanvas(v.s, v.c, x, y);
      poly << Px(x, y);
      mx += x;
      my += y;
    }
    canvas.drawPolygon(poly);
    mx /= cls.nvert;
    my /= cls.nvert;
    const QString name = QString::fromLatin1(cls.name);
    TextAt(canvas, mx - fm.horizontalAdvance(name) / 2.0, my - fm.height() / 2.0, name);
  }
}

void TextTri::Classify(QPainter& canvas, bool drawClasses, double x, double y, double& sand,
                       double& clay, double& silt, int& group, QString& className) const {
  // 1. Fractions of the point.
  const double s = 1.0 - ((bottom_ - y) / sq3_ + (x - left_)) / L_;
  const double c = (bottom_ - y) / (bottom_ - top_);
  const double u = 1.0 - s - c;
  if (!(s >= 0.0 && s <= 1.0 && c >= 0.0 && c <= 1.0 && u >= 0.0 && u <= 1.0))
    throw TextTriError("Out of triangle !");

  // 2. Fresh picture.
  if (drawClasses)
    DrawClasses(canvas);
  else
    DrawTriangle(canvas);

  // 3. Red lines from the point to its value on each of the three axes.
  canvas.setPen(QPen(QColor(255, 0, 0), 2));
  const QPoint from = Px(x, y);
  canvas.drawLine(from, Px((bottom_ - y) / sq3_ + left_, y));
  canvas.drawLine(from, Px(right_ - (right_ - left_) * s, bottom_));
  canvas.drawLine(from, Px(apexX_ + u * L_ / 2.0, top_ + u * H_));

  // 4. The class whose polygon winds around the point; a later class wins.
  int found = -1;
  for (std::size_t k = 0; k < Classes.size(); ++k) {
    const TextureClass& cls = Classes[k];
    std::array<TexPoint, 7> poly{};
    for (int j = 0; j < cls.nvert; ++j)
      poly[static_cast<std::size_t>(j)] = Vertices[static_cast<std::size_t>(cls.vert[static_cast<std::size_t>(j)])];
    const double sum = WindingAngle(std::span<const TexPoint>(poly.data(), static_cast<std::size_t>(cls.nvert)), s, c);
    if (std::abs(RoundPixel(sum)) > 3) found = static_cast<int>(k);
  }
  if (found < 0) throw TextTriError("Oops");

  // 5. Results in percent.
  className = QString::fromLatin1(Classes[static_cast<std::size_t>(found)].name);
  sand = s * 100.0;
  clay = c * 100.0;
  silt = u * 100.0;
  group = TextureGroup(sand, clay);
}

double TextTri::WindingAngle(std::span<const TexPoint> polygon, double s, double c) {
  if (polygon.size() < 3) throw TextTriError("Not a polygon !");
  double px = polygon.back().s - s;
  double py = polygon.back().c - c;
  double plen = std::sqrt(px * px + py * py);
  if (plen == 0.0) return Pi;
  double sum = 0.0;
  for (const TexPoint& v : polygon) {
    const double qx = v.s - s;
    const double qy = v.c - c;
    const double qlen = std::sqrt(qx * qx + qy * qy);
    if (qlen == 0.0) return Pi;
    const double cosine = std::clamp((px * qx + py * qy) / (plen * qlen), -1.0, 1.0);
    double angle = std::acos(cosine);
    if (qx * py > px * qy) angle = -angle;
    sum += angle;
    px = qx;
    py = qy;
    plen = qlen;
  }
  return sum;
}
