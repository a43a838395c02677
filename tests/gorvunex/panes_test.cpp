// Pane layout through the C boundary of libgorvunex.so. Expected sizes and
// positions: the grid search and the position formulas evaluated by hand in
// double precision (python), printed to four decimals.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gorvunex.h"

namespace {

constexpr float kGuard = -4242.0f;
constexpr int kGuardN = 4;

struct Pos {
  float x, y;
};

struct Result {
  int32_t ncol = -1, nrow = -1;
  float wpane = kGuard, hpane = kGuard;
  std::vector<float> x, y;  // room + guard zone
};

// The margins, aspect and gaps of the monitoring plot's page.
Result panes(int32_t mode, int32_t npane, float wpage, float hpage, int room, int32_t ncol = -1,
             int32_t nrow = -1, float wpane = kGuard, float hpane = kGuard) {
  const float fl = 0.06f, fr = 0.03f, ft = 0.07f, fb = 0.03f, asp = 1.618f, hg = 0.3f, vg = 0.18f;
  Result r;
  r.ncol = ncol, r.nrow = nrow, r.wpane = wpane, r.hpane = hpane;
  r.x.assign(static_cast<std::size_t>(room + kGuardN), kGuard);
  r.y.assign(static_cast<std::size_t>(room + kGuardN), kGuard);
  GETPANES(&mode, &npane, &wpage, &hpage, &fl, &fr, &ft, &fb, &asp, &hg, &vg, &r.ncol, &r.nrow, r.x.data(),
           r.y.data(), &r.wpane, &r.hpane);
  return r;
}

TEST(Getpanes, GridsAndPositionsOfThePlotPage) {
  struct Case {
    const char* what;
    int32_t mode, npane;
    float hpage;
    int32_t ncol, nrow;
    float w, h;
    std::vector<Pos> pos;
  };
  const std::vector<Case> cases = {
      {"one pane, width-limited", 1, 1, 0.7071f, 1, 1, 0.9100f, 0.5624f, {{0.0600f, 0.6119f}}},
      {"four panes, 2 x 2", 1, 4, 0.7071f, 2, 2, 0.3957f, 0.2445f,
       {{0.0600f, 0.2940f}, {0.5743f, 0.2940f}, {0.0600f, 0.5826f}, {0.5743f, 0.5826f}}},
      {"five panes, height-limited 2 x 3", 1, 5, 0.7071f, 2, 3, 0.3065f, 0.1894f,
       {{0.0600f, 0.2389f}, {0.4584f, 0.2389f}, {0.0600f, 0.4624f}, {0.4584f, 0.4624f}, {0.0600f, 0.6859f}}},
      {"portrait, one column of four", 1, 4, 1.4142f, 1, 4, 0.4536f, 0.2803f,
       {{0.0600f, 0.3793f}, {0.0600f, 0.7102f}, {0.0600f, 1.0410f}, {0.0600f, 1.3718f}}},
      {"stretched five panes", 2, 5, 0.7071f, 2, 3, 0.3957f, 0.1894f,
       {{0.0600f, 0.2389f}, {0.5743f, 0.2389f}, {0.0600f, 0.4624f}, {0.5743f, 0.4624f}, {0.0600f, 0.6859f}}},
      {"stretched portrait four", 2, 4, 1.4142f, 1, 4, 0.9100f, 0.2803f,
       {{0.0600f, 0.3793f}, {0.0600f, 0.7102f}, {0.0600f, 1.0410f}, {0.0600f, 1.3718f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int room = static_cast<int>(c.pos.size());
    const Result r = panes(c.mode, c.npane, 1.0f, c.hpage, room);
    EXPECT_EQ(r.ncol, c.ncol);
    EXPECT_EQ(r.nrow, c.nrow);
    EXPECT_NEAR(r.wpane, c.w, 5e-5f);
    EXPECT_NEAR(r.hpane, c.h, 5e-5f);
    for (int p = 0; p < room; ++p) {
      EXPECT_NEAR(r.x[static_cast<std::size_t>(p)], c.pos[static_cast<std::size_t>(p)].x, 5e-5f) << "pane " << p + 1;
      EXPECT_NEAR(r.y[static_cast<std::size_t>(p)], c.pos[static_cast<std::size_t>(p)].y, 5e-5f) << "pane " << p + 1;
    }
    for (int g = 0; g < kGuardN; ++g) {
      EXPECT_EQ(r.x[static_cast<std::size_t>(room + g)], kGuard);
      EXPECT_EQ(r.y[static_cast<std::size_t>(room + g)], kGuard);
    }
  }
}

TEST(Getpanes, StretchedPanesFillTheUsableAreaExactly) {
  // Usable area 0.91 x 0.9 * 0.7071; 2 columns and 3 rows with their gaps.
  const Result r = panes(2, 5, 1.0f, 0.7071f, 5);
  EXPECT_NEAR((2.0f + 0.3f) * r.wpane, 0.91f, 1e-6f);
  EXPECT_NEAR((3.0f + 2.0f * 0.18f) * r.hpane, 0.9f * 0.7071f, 1e-6f);
}

TEST(Getpanes, GivenGridWhenNoPaneCountIsGiven) {
  // 2 columns x 3 rows of 0.3 x 0.2 stand; all six positions are written.
  const Result r = panes(1, 0, 1.0f, 0.7071f, 6, 2, 3, 0.3f, 0.2f);
  EXPECT_EQ(r.ncol, 2);
  EXPECT_EQ(r.nrow, 3);
  EXPECT_EQ(r.wpane, 0.3f);
  EXPECT_EQ(r.hpane, 0.2f);
  const Pos pos[] = {{0.06f, 0.2495f}, {0.45f, 0.2495f}, {0.06f, 0.4855f},
                     {0.45f, 0.4855f}, {0.06f, 0.7215f}, {0.45f, 0.7215f}};
  for (std::size_t p = 0; p < 6; ++p) {
    EXPECT_NEAR(r.x[p], pos[p].x, 5e-5f);
    EXPECT_NEAR(r.y[p], pos[p].y, 5e-5f);
  }
  for (std::size_t g = 6; g < r.x.size(); ++g) EXPECT_EQ(r.x[g], kGuard);
}

TEST(Getpanes, EmptyGivenGridWritesNoPosition) {
  const Result r = panes(1, 0, 1.0f, 0.7071f, 0, 0, 3, 0.3f, 0.2f);
  EXPECT_EQ(r.ncol, 0);
  EXPECT_EQ(r.nrow, 3);
  for (float v : r.x) EXPECT_EQ(v, kGuard);
  for (float v : r.y) EXPECT_EQ(v, kGuard);
}

TEST(Getpanes, EveryPaneCountLeavesTheLastRowNonEmpty) {
  for (int32_t n = 1; n <= 30; ++n) {
    const Result r = panes(1, n, 1.0f, 0.7071f, n);
    EXPECT_GE(r.ncol * r.nrow, n) << n;
    EXPECT_LT((r.nrow - 1) * r.ncol, n) << n;
    for (std::size_t g = 0; g < kGuardN; ++g) EXPECT_EQ(r.x[static_cast<std::size_t>(n) + g], kGuard) << n;
  }
}

}  // namespace
