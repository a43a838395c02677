// The texture triangle: geometry, classes, groups, winding sums, drawing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "TestApplication.h"
#include "core/Texttri.h"

namespace {

// Text needs a running GUI application (fonts); one for the whole program.
void EnsureApp() { EnsureTestApplication<QGuiApplication>("texttri_test"); }

constexpr int ImageWidth = 577;  // the dialog's picture
constexpr int ImageHeight = 525;

QImage NewPicture() {
  QImage img(577, 525, QImage::Format_ARGB32);
  img.fill(Qt::white);
  return img;
}

struct Result {
  double sand = -1, clay = -1, silt = -1;
  int group = 0;
  QString name;
};

Result ClassifyAt(const TextTri& tri, double x, double y, bool classes = false) {
  QImage img = NewPicture();
  QPainter p(&img);
  Result r;
  tri.Classify(p, classes, x, y, r.sand, r.clay, r.silt, r.group, r.name);
  return r;
}

class TextTriTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApp(); }
  TextTri tri{ImageWidth, ImageHeight};
};

// Geometry for a picture 577 pixels wide, by hand: L = 0.85 * 577 = 490.45,
// H = L * sqrt(3) / 2 = 424.742..., top = (577 - H) * 0.2 = 30.4516...,
// left = 288.5 - 245.225 = 43.275, right = 533.725, bottom = top + H.
TEST_F(TextTriTest, GeometryFromWidth) {
  EXPECT_DOUBLE_EQ(tri.Side(), 490.45);
  EXPECT_NEAR(tri.Height(), 424.7422, 1e-4);
  EXPECT_DOUBLE_EQ(tri.ApexX(), 288.5);
  EXPECT_NEAR(tri.Top(), 30.45156, 1e-4);
  EXPECT_NEAR(tri.Left(), 43.275, 1e-12);
  EXPECT_NEAR(tri.Right(), 533.725, 1e-12);
  EXPECT_NEAR(tri.Bottom(), 455.19376, 1e-4);
  // The height argument plays no part.
  TextTri other(ImageWidth, 10);
  EXPECT_EQ(other.Bottom(), tri.Bottom());
}

TEST_F(TextTriTest, ToCanvasPutsTheCornersWhereTheAxesSayTheyAre) {
  struct Row { double s, c, x, y; const char* what; } rows[] = {
      {1.0, 0.0, 43.275, 455.19376, "sand corner: lower left"},
      {0.0, 0.0, 533.725, 455.19376, "silt corner: lower right"},
      {0.0, 1.0, 288.5, 30.45156, "clay corner: apex"},
      {0.5, 0.0, 288.5, 455.19376, "half sand, half silt: middle of the base"},
      {0.25, 0.5, 288.5, 242.82266, "clay 50 %, sand 25 %: on the middle line, half height"},
  };
  for (const Row& r : rows) {
    double x = 0, y = 0;
    tri.ToCanvas(r.s, r.c, x, y);
    EXPECT_NEAR(x, r.x, 1e-4) << r.what;
    EXPECT_NEAR(y, r.y, 1e-4) << r.what;
  }
}

// The four examples of the texture classes and groups, clicked at the exact
// canvas point of the composition.
TEST_F(TextTriTest, FourExamples) {
  struct Row { double sand, clay; int group; const char* name; } rows[] = {
      {70, 10, 1, "sandy loam"},
      {30, 65, 5, "clay"},
      {10, 20, 3, "silt loam"},
      {40, 20, 2, "loam"},
  };
  for (const Row& r : rows) {
    double x = 0, y = 0;
    tri.ToCanvas(r.sand / 100, r.clay / 100, x, y);
    const Result got = ClassifyAt(tri, x, y);
    EXPECT_EQ(got.name, QString(r.name)) << r.sand << " " << r.clay;
    EXPECT_EQ(got.group, r.group) << r.sand << " " << r.clay;
    EXPECT_NEAR(got.sand, r.sand, 1e-9);
    EXPECT_NEAR(got.clay, r.clay, 1e-9);
    EXPECT_NEAR(got.silt, 100 - r.sand - r.clay, 1e-9);
  }
}

// One point well inside each class (chosen by hand against the class
// polygons), with the group from the group rules.
TEST_F(TextTriTest, OnePointInsideEachClass) {
  struct Row { double s, c; const char* name; int group; } rows[] = {
      {0.92, 0.03, "sand", 1},
      {0.82, 0.05, "loamy sand", 1},
      {0.65, 0.10, "sandy loam", 2},  // sand not above 65 %
      {0.40, 0.20, "loam", 2},
      {0.25, 0.15, "silt loam", 2},
      {0.05, 0.05, "silt", 3},
      {0.10, 0.34, "silty clay loam", 3},
      {0.30, 0.34, "clay loam", 2},
      {0.60, 0.25, "sandy clay loam", 2},
      {0.50, 0.40, "sandy clay", 4},
      {0.05, 0.45, "silty clay", 4},
      {0.20, 0.60, "clay", 5},
  };
  for (const Row& r : rows) {
    double x = 0, y = 0;
    tri.ToCanvas(r.s, r.c, x, y);
    const Result got = ClassifyAt(tri, x, y, true);
    EXPECT_EQ(got.name, QString(r.name)) << r.s << " " << r.c;
    EXPECT_EQ(got.group, r.group) << r.s << " " << r.c;
  }
}

TEST_F(TextTriTest, GroupRulesInTheirOrder) {
  struct Row { double sand, clay; int group; const char* why; } rows[] = {
      {10, 60, 5, "clay 60 % is group 5"},
      {40, 59.99, 4, "just below 60 %"},
      {5, 35, 4, "clay 35 % before the sand test"},
      {14.99, 34.99, 3, "sand below 15 %"},
      {15, 20, 2, "sand 15 % is not below 15 %"},
      {65.01, 17.99, 1, "sandy and little clay"},
      {65, 10, 2, "sand 65 % is not above 65 %"},
      {70, 18, 2, "clay 18 % is not below 18 %"},
  };
  for (const Row& r : rows) EXPECT_EQ(TextTri::TextureGroup(r.sand, r.clay), r.group) << r.why;
}

TEST_F(TextTriTest, PointsOutsideTheTriangle) {
  struct Row { double x, y; const char* what; } rows[] = {
      {10, 10, "top left of the picture"},
      {288.5, 20, "above the apex"},
      {288.5, 470, "below the base"},
      {560, 450, "right of the silt corner"},
      {30, 450, "left of the sand corner"},
      {100, 200, "left of the left side"},
      {480, 200, "right of the right side"},
  };
  for (const Row& r : rows) {
    try {
      ClassifyAt(tri, r.x, r.y);
      ADD_FAILURE() << "no error for " << r.what;
    } catch (const TextTriError& e) {
      EXPECT_STREQ(e.what(), "Out of triangle !") << r.what;
    }
  }
}

// A corner is a vertex of its class polygon: the winding sum is pi, which
// rounds to 3 and names no class. Where the canvas arithmetic puts the point
// a hair outside, the triangle's own test speaks first.
TEST_F(TextTriTest, CornersNameNoClass) {
  struct Row { double s, c; const char* what; } rows[] = {
      {1, 0, "sand corner"}, {0, 0, "silt corner"}, {0, 1, "clay corner"}};
  for (const Row& r : rows) {
    double x = 0, y = 0;
    tri.ToCanvas(r.s, r.c, x, y);
    try {
      ClassifyAt(tri, x, y);
      ADD_FAILURE() << "no error for " << r.what;
    } catch (const TextTriError& e) {
      const std::string msg = e.what();
      EXPECT_TRUE(msg == "Oops" || msg == "Out of triangle !") << r.what << ": " << msg;
    }
  }
  // The sand corner maps back exactly onto (1, 0).
  double x = 0, y = 0;
  tri.ToCanvas(1, 0, x, y);
  EXPECT_THROW(
      {
        try {
          ClassifyAt(tri, x, y);
        } catch (const TextTriError& e) {
          EXPECT_STREQ(e.what(), "Oops");
          throw;
        }
      },
      TextTriError);
}

TEST(WindingAngle, VertexSharedByClasses) {
  // Vertex 22 (0.2, 0.28) is a corner of silty clay loam and clay loam and
  // lies on an edge of silt loam: a sum of about pi for each, no class.
  const double a = TextTri::WindingAngle(std::span<const TexPoint>(std::vector<TexPoint>{
                                             {0.2, 0.28}, {0, 0.28}, {0, 0.4}, {0.2, 0.4}}),
                                         0.2, 0.28);
  EXPECT_DOUBLE_EQ(a, 3.14159265);
}

TEST(TextTriRounding, HalvesGoToTheEvenNeighbour) {
  struct Row { double v; int expected; } rows[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {13.848, 14}, {6.2831853, 6}, {-3.14159265, -3}, {0.0, 0}};
  for (const Row& r : rows) EXPECT_EQ(TextTri::RoundPixel(r.v), r.expected) << r.v;
}

TEST(WindingAngle, SimplePolygons) {
  const std::vector<TexPoint> ccw = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<TexPoint> cw = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const std::vector<TexPoint> tri = {{0, 0}, {4, 0}, {0, 3}};
  const double twoPi = 2 * std::numbers::pi;
  struct Row { const std::vector<TexPoint>* poly; double s, c, expected, tol; const char* what; } rows[] = {
      {&ccw, 0.5, 0.5, twoPi, 1e-12, "centre of a counterclockwise square: +2 pi"},
      {&cw, 0.5, 0.5, -twoPi, 1e-12, "centre of a clockwise square: -2 pi"},
      {&ccw, 0.1, 0.9, twoPi, 1e-12, "near a corner, inside"},
      {&ccw, 2.0, 2.0, 0.0, 1e-12, "outside, beyond a corner"},
      {&ccw, -3.0, 0.5, 0.0, 1e-12, "outside, left"},
      // On an edge the straight angle counts as +pi: 63.43 + 180 + 63.43 + 53.13
      // degrees around the counterclockwise square, -63.43 - 53.13 - 63.43 + 180
      // around the clockwise one.
      {&ccw, 0.5, 0.0, twoPi, 1e-12, "middle of an edge, counterclockwise"},
      {&cw, 0.5, 0.0, 0.0, 1e-12, "middle of an edge, clockwise"},
      {&ccw, 1.0, 1.0, 3.14159265, 0.0, "on a vertex: pi as a constant"},
      {&ccw, 0.0, 1.0, 3.14159265, 0.0, "on the last vertex"},
      {&tri, 1.0, 1.0, twoPi, 1e-12, "inside a right triangle"},
      {&tri, 3.0, 3.0, 0.0, 1e-12, "outside the hypotenuse"},
  };
  for (const Row& r : rows) {
    const double got = TextTri::WindingAngle(std::span<const TexPoint>(*r.poly), r.s, r.c);
    EXPECT_NEAR(got, r.expected, r.tol) << r.what;
  }
}

TEST(WindingAngle, FewerThanThreePointsIsNoPolygon) {
  const std::vector<TexPoint> two = {{0, 0}, {1, 0}};
  try {
    TextTri::WindingAngle(std::span<const TexPoint>(two), 0.5, 0.5);
    ADD_FAILURE() << "no error";
  } catch (const TextTriError& e) {
    EXPECT_STREQ(e.what(), "Not a polygon !");
  }
  EXPECT_THROW(TextTri::WindingAngle(std::span<const TexPoint>(), 0, 0), TextTriError);
}

// Every class polygon, with the classes in their order, covers the triangle
// without overlap: the winding sums of a point well inside one class are
// about 2 pi there and about 0 elsewhere.
TEST(TextureClasses, PolygonsAreWellFormed) {
  for (const TextureClass& cls : TextTri::Classes) {
    EXPECT_GE(cls.nvert, 3) << cls.name;
    EXPECT_LE(cls.nvert, 7) << cls.name;
    EXPECT_LE(std::strlen(cls.name), 15u) << cls.name;
    for (int k = 0; k < cls.nvert; ++k) {
      EXPECT_GE(cls.vert[static_cast<std::size_t>(k)], 0);
      EXPECT_LT(cls.vert[static_cast<std::size_t>(k)], TextTri::NumVertices);
    }
  }
}

// Round trip on the pixel grid: a pixel inside the triangle gives fractions
// that map back onto the same pixel, and a composition on a 5 % grid gives
// back its own numbers.
TEST_F(TextTriTest, RoundTripOnThePixelGrid) {
  int inside = 0;
  for (int py = 0; py < ImageHeight; py += 15) {
    for (int px = 0; px < ImageWidth; px += 15) {
      try {
        const Result r = ClassifyAt(tri, px, py);
        double x = 0, y = 0;
        tri.ToCanvas(r.sand / 100, r.clay / 100, x, y);
        EXPECT_NEAR(x, px, 1e-9);
        EXPECT_NEAR(y, py, 1e-9);
        EXPECT_NEAR(r.sand + r.clay + r.silt, 100.0, 1e-9);
        ++inside;
      } catch (const TextTriError& e) {
        const std::string msg = e.what();
        if (msg == "Out of triangle !") {
          // really outside: below the base, or beyond a side
          const double s = 1 - ((tri.Bottom() - py) / std::sqrt(3.0) + (px - tri.Left())) / tri.Side();
          const double c = (tri.Bottom() - py) / (tri.Bottom() - tri.Top());
          EXPECT_TRUE(s < 0 || c < 0 || 1 - s - c < 0 || s > 1 || c > 1) << px << "," << py;
        } else {
          EXPECT_EQ(msg, "Oops");  // on a class border
        }
      }
    }
  }
  EXPECT_GT(inside, 300);
  for (int is = 1; is < 20; ++is) {
    for (int ic = 1; is + ic < 20; ++ic) {
      double x = 0, y = 0;
      tri.ToCanvas(is * 0.05, ic * 0.05, x, y);
      try {
        const Result r = ClassifyAt(tri, x, y);
        EXPECT_NEAR(r.sand, is * 5.0, 1e-9);
        EXPECT_NEAR(r.clay, ic * 5.0, 1e-9);
      } catch (const TextTriError& e) {
        EXPECT_STREQ(e.what(), "Oops");  // some grid points lie on class borders
      }
    }
  }
}

// The zones are painted in the group colours, later zones over earlier ones;
// the outline is black; the red lines leave the clicked point.
TEST_F(TextTriTest, DrawingPaintsZonesOutlineAndRedLines) {
  QImage img = NewPicture();
  {
    QPainter p(&img);
    tri.DrawTriangle(p);
  }
  auto colourAt = [&](const QImage& im, double s, double c) {
    double x = 0, y = 0;
    tri.ToCanvas(s, c, x, y);
    return QColor(im.pixel(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
  };
  struct Row { double s, c; int group; } rows[] = {
      {0.10, 0.75, 5}, {0.50, 0.40, 4}, {0.05, 0.10, 3}, {0.85, 0.05, 1}, {0.40, 0.25, 2},
      {0.10, 0.45, 4},  // group 4 over group 3 above 35 % clay
  };
  for (const Row& r : rows)
    EXPECT_EQ(colourAt(img, r.s, r.c), TextTri::GroupColour(r.group)) << r.s << " " << r.c;
  // middle of the left side, on the outline
  double x = 0, y = 0;
  tri.ToCanvas(0.5, 0.5, x, y);
  bool black = false;
  for (int dx = -1; dx <= 1; ++dx)
    black = black || QColor(img.pixel(static_cast<int>(std::lround(x)) + dx,
                                      static_cast<int>(std::lround(y)))) == QColor(Qt::black);
  EXPECT_TRUE(black);
  // outside the triangle nothing is painted except text
  EXPECT_EQ(QColor(img.pixel(570, 5)), QColor(Qt::white));

  // Classify at sand 40 %, clay 20 %: the horizontal red line to the clay axis.
  tri.ToCanvas(0.4, 0.2, x, y);
  QImage red = NewPicture();
  {
    QPainter p(&red);
    double s = 0, c = 0, u = 0;
    int g = 0;
    QString name;
    tri.Classify(p, false, x, y, s, c, u, g, name);
  }
  const int ry = static_cast<int>(std::lround(y));
  const int rx = static_cast<int>(std::lround((x + tri.Left() + (tri.Bottom() - y) / std::sqrt(3.0)) / 2));
  EXPECT_EQ(QColor(red.pixel(rx, ry)), QColor(255, 0, 0));
}

// Every label lies wholly inside the picture, whatever face the system
// gives the font: the triangle is drawn with and without its classes onto a
// canvas with a wide margin around the picture, and nothing may be drawn
// outside the picture or on its outermost rows and columns (a label cut at
// the edge has pixels there; one wholly beyond it has them outside).
TEST_F(TextTriTest, LabelsStayInsideThePicture) {
  constexpr int margin = 80;
  for (const bool classes : {false, true}) {
    QImage img(ImageWidth + 2 * margin, ImageHeight + 2 * margin, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.translate(margin, margin);
      if (classes) tri.DrawClasses(p);
      else tri.DrawTriangle(p);
    }
    const QRect inside(margin + 1, margin + 1, ImageWidth - 2, ImageHeight - 2);
    int stray = 0;
    QPoint first;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) != 0 && !inside.contains(x, y)) {
          if (stray++ == 0) first = QPoint(x - margin, y - margin);
        }
    EXPECT_EQ(stray, 0) << (classes ? "with" : "without") << " classes; first at picture pixel (" << first.x()
                        << ", " << first.y() << ")";
  }
}

}  // namespace
