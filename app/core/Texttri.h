// The soil texture triangle: geometry, the texture classes, the texture groups
// and the classification of a point given in image pixels. Drawing goes onto
// any QPainter (a picture, an image); nothing here is a widget.
#ifndef BRISKO_TEXTTRI_H
#define BRISKO_TEXTTRI_H

#include <QColor>
#include <QString>

#include <array>
#include <span>
#include <stdexcept>

class QPainter;

// A point of the triangle as fractions of sand and clay (each 0..1); silt is
// what is left.
struct TexPoint {
  double s;
  double c;
};

// One texture class: a closed polygon through vertices of the triangle.
struct TextureClass {
  const char* name;  // up to 15 characters
  int nvert;         // number of vertices (3..7)
  std::array<int, 7> vert;
};

// Raised by Classify ("Out of triangle !", "Oops") and WindingAngle
// ("Not a polygon !"); the dialog shows the text as it stands.
class TextTriError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TextTri {
 public:
  static constexpr int NumVertices = 26;
  static constexpr int NumClasses = 12;

  // Vertices 0..25 of the class polygons, as (sand, clay) fractions.
  static const std::array<TexPoint, NumVertices> Vertices;
  // The twelve classes, in the order in which Classify tries them.
  static const std::array<TextureClass, NumClasses> Classes;

  // Geometry from the width of the image in pixels; the height is not used.
  TextTri(int width, int height);

  void DrawTriangle(QPainter& canvas) const;
  void DrawClasses(QPainter& canvas) const;

  // Canvas point (unrounded pixels) of sand fraction s and clay fraction c.
  void ToCanvas(double s, double c, double& x, double& y) const;

  // Classifies the point (x, y) in image pixels, redraws the triangle (with
  // the classes when drawClasses is set) and the red lines from the point to
  // the three axes. Sand, clay and silt come back in percent.
  void Classify(QPainter& canvas, bool drawClasses, double x, double y, double& sand, double& clay,
                double& silt, int& group, QString& className) const;

  // Sum of the angles under which the polygon's edges are seen from (s, c):
  // about +-2 pi inside, about 0 outside, pi when the point is a vertex.
  static double WindingAngle(std::span<const TexPoint> polygon, double s, double c);

  // Nearest whole number, a half going to the even neighbour: every canvas
  // coordinate when drawn, and the winding sums of Classify.
  static int RoundPixel(double v);

  // Texture group 1..5 of a point given in percent of sand and clay.
  static int TextureGroup(double sandPct, double clayPct);
  // Zone colour of a texture group 1..5.
  static QColor GroupColour(int group);

  // Geometry in pixels (read by the drawing and by tests).
  double Side() const { return L_; }
  double Height() const { return H_; }
  double ApexX() const { return apexX_; }
  double Top() const { return top_; }
  double Left() const { return left_; }
  double Right() const { return right_; }
  double Bottom() const { return bottom_; }

 private:
  double sq3_;     // square root of 3
  double a_;       // image width
  double L_;       // side of the triangle
  double H_;       // its height
  double apexX_;   // x of the clay corner
  double top_;     // y of the clay corner
  double left_;    // x of the sand corner
  double right_;   // x of the silt corner
  double bottom_;  // y of the base
};

#endif
