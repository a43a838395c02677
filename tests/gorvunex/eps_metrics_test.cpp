// Text boxes: the box that eps::text_box gives a text, against the ink and
// the white box ghostscript paints for it (its own fonts and arithmetic),
// over placement codes, sizes, markup, accented letters and number texts.
#include "eps_fixture.h"

#include <cmath>
#include <map>

namespace {

namespace eps = gorvunex::eps;
using epstest::EpsFile;

class Metrics : public EpsFile {};

TEST_F(Metrics, TextBoxesAreWhereGhostscriptPaintsThem) {
  if (!ghostscript::available()) GTEST_SKIP() << "no ghostscript";
  const char* texts[] = {
      "Soil water", "bicarbonate (ueq/l)", "SO_4 flux", "m^2", "x_a^b", "^2 x", "N_a  b", "a\\^b",
      "N\x84hrstoff \xe6mol", "\x8f" "bo", "\x90t\x82 \xd4", "0.2500E-07", "-1000000000", "2018", "1.5",
      "jjj///", "Title with g y p", "[x] {y} |z| @ $ % &", "window 15 variable 9 of the run", "~`'\"",
  };
  const std::int32_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -3, -5, -7, -9, 0, 12};
  const float heights[] = {0.024f, 0.017f, 0.012f, 0.0096f, 0.0137f};
  struct Case {
    std::string text;
    std::int32_t just;
    float height, x, y;
  };
  std::vector<Case> cases;
  std::size_t i = 0;
  for (const char* t : texts)
    for (const std::int32_t j : codes) {
      const float h = heights[i % 5];
      // Anchors on a grid of distinct points (texts may run off the page).
      cases.push_back({t, j, h, 0.05f + 0.9f * static_cast<float>(i % 16) / 16.0f,
                       0.02f + 1.38f * static_cast<float>(i / 16) / 20.0f});
      ++i;
    }
  open("metrics.eps");
  for (const Case& c : cases) eps::PSTEXT(ps_, c.just, 20, c.x, c.y, 0.0f, c.height, c.text);
  ASSERT_TRUE(eps::PSCLOSE(ps_, "none"));
  // The page: 550 points a page unit from (20, 22).
  const auto key = [](double x, double y) { return std::make_pair(std::lround(x * 10.0), std::lround(y * 10.0)); };
  std::map<std::pair<long, long>, std::array<double, 4>> painted;
  for (const ghostscript::Mark& m : ghostscript::text_marks(path_)) {
    if (!m.ink) continue;
    auto [it, fresh] = painted.try_emplace(key(m.ax, m.ay), std::array<double, 4>{m.x0, m.y0, m.x1, m.y1});
    if (!fresh) {
      auto& b = it->second;
      b = {std::min(b[0], m.x0), std::min(b[1], m.y0), std::max(b[2], m.x1), std::max(b[3], m.y1)};
    }
  }
  ASSERT_EQ(painted.size(), cases.size());
  constexpr double kTol = 0.1;  // points
  for (const Case& c : cases) {
    // The anchor as the text line writes it (three decimals).
    const double ax = 20.0 + 550.0 * std::round(static_cast<double>(c.x) * 1000.0) / 1000.0;
    const double ay = 22.0 + 550.0 * std::round(static_cast<double>(c.y) * 1000.0) / 1000.0;
    const auto it = painted.find(key(ax, ay));
    ASSERT_NE(it, painted.end()) << c.text;
    const eps::TextBox b = eps::text_box(c.just, c.height, c.text);
    const auto& g = it->second;
    SCOPED_TRACE(c.text + " just " + std::to_string(c.just) + " height " + std::to_string(c.height));
    EXPECT_NEAR(ax + 550.0 * b.x0, g[0], kTol);
    EXPECT_NEAR(ay + 550.0 * b.y0, g[1], kTol);
    EXPECT_NEAR(ax + 550.0 * b.x1, g[2], kTol);
    EXPECT_NEAR(ay + 550.0 * b.y1, g[3], kTol);
  }
}

// A blank text paints nothing and has no box; the advance width is the
// width the text line places by.
TEST(MetricsPlain, BlankTextsAndWidths) {
  EXPECT_TRUE(eps::text_box(4, 0.024f, "   ").empty());
  EXPECT_TRUE(eps::text_box(-3, 0.017f, "").empty());
  // "2018" in Helvetica: four digits of 556 thousandths of the font size;
  // at letter height 0.017 the font size is 0.0243 as written.
  EXPECT_NEAR(eps::text_width(0.017f, "2018"), 4 * 0.556 * 0.0243, 1e-6);
  // Markers do not count: "SO_4" is "SO4" at the full size.
  EXPECT_FLOAT_EQ(eps::text_width(0.017f, "SO_4"), eps::text_width(0.017f, "SO4"));
}

}  // namespace
