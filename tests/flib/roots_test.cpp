// Root finders with message fields, and the reverse-communication bisection
// steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "flib/roots.h"

namespace {

// A message field of n characters filled with '#', followed by guard bytes.
struct Field {
  std::string buf;
  std::size_t n;
  explicit Field(std::size_t len) : buf(len + 4, '#'), n(len) {}
  std::span<char> span() { return {buf.data(), n}; }
  std::string text() const { return buf.substr(0, n); }
  bool guard_intact() const { return buf.substr(n) == "####"; }
};

using record_fields::padded;

// Reference roots: scipy.optimize.brentq(f, a, b, xtol=1e-12).
struct RootCase {
  const char* name;
  float (*f)(float);
  float x1, x2;
  double root;
};
const RootCase kRoots[] = {
    {"x^2-2", [](float x) { return x * x - 2.0f; }, 0.0f, 2.0f, 1.4142135623731364},
    {"cos(x)-x", [](float x) { return std::cos(x) - x; }, 0.0f, 1.0f, 0.7390851332151559},
    {"exp(x)-3 (ends reversed)", [](float x) { return std::exp(x) - 3.0f; }, 4.0f, -1.0f, 1.0986122886681096},
};

TEST(Rootio, AgreesWithScipy) {
  for (const RootCase& c : kRoots) {
    Field msg(80);
    const float r = flib::ROOTIO(c.x1, c.x2, 1e-5f, c.f, msg.span());
    EXPECT_NEAR(r, c.root, 1e-5) << c.name;
    EXPECT_EQ(msg.text(), std::string(80, '#')) << c.name;  // untouched on success
    const float rb = flib::BRENTIO(c.x1, c.x2, 1e-5f, c.f, msg.span());
    EXPECT_NEAR(rb, c.root, 1e-5) << c.name;
    EXPECT_EQ(msg.text(), std::string(80, '#')) << c.name;
  }
}

TEST(Rootio, PassThroughArgumentsTravelInTheCallable) {
  const float arg1 = 3.0f, arg2 = 12.0f;  // root of arg1*x - arg2: 4
  Field msg(40);
  const float r = flib::ROOTIO(0.0f, 10.0f, 1e-6f, [&](float x) { return arg1 * x - arg2; }, msg.span());
  EXPECT_NEAR(r, 4.0f, 1e-5f);
  const float rb = flib::BRENTIO(0.0f, 10.0f, 1e-6f, [&](float x) { return arg1 * x - arg2; }, msg.span());
  EXPECT_NEAR(rb, 4.0f, 1e-5f);
}

TEST(Rootio, WideToleranceTakesTheMiddleAfterThreeCalls) {
  int calls = 0;
  auto f = [&](float x) {
    ++calls;
    return x - 0.1f;
  };
  Field msg(40);
  EXPECT_EQ(flib::ROOTIO(-1.0f, 3.0f, 5.0f, f, msg.span()), 1.0f);
  EXPECT_EQ(calls, 3);
}

TEST(Rootio, ZeroToleranceEndsWithWarning) {
  int calls = 0;
  auto f = [&](float x) {
    ++calls;
    return x * x - 2.0f;
  };
  Field msg(60);
  const float r = flib::ROOTIO(0.0f, 2.0f, 0.0f, f, msg.span());
  EXPECT_EQ(calls, 102);
  // After 100 halvings the interval has shrunk to neighbouring floats
  // around sqrt(2): the middle is one of them.
  EXPECT_LE(std::fabs(r - std::sqrt(2.0f)), 2.0f * std::numeric_limits<float>::epsilon());
  EXPECT_EQ(msg.text(), "W##########" + padded("ROOTIO: exceeding maximum iterations.", 49));
  EXPECT_TRUE(msg.guard_intact());
}

TEST(Rootio, ExactZeroAtAnEndCountsAsBracketed) {
  Field msg(40);
  const float r = flib::ROOTIO(3.0f, 1.0f, 1e-6f, [](float x) { return x - 1.0f; }, msg.span());
  EXPECT_NEAR(r, 1.0f, 1e-6f);
  int calls = 0;
  const float rb = flib::BRENTIO(1.0f, 3.0f, 1e-6f,
                                 [&](float x) {
                                   ++calls;
                                   return x - 3.0f;
                                 },
                                 msg.span());
  EXPECT_EQ(rb, 3.0f);  // FUNC(b) = 0: returned at once
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(msg.text(), std::string(40, '#'));
}

TEST(Rootio, NotBracketed) {
  auto f = [](float x) { return x * x + 1.0f; };
  Field msg(50);
  const float r = flib::ROOTIO(-1.0f, 2.0f, 1e-5f, f, msg.span());
  EXPECT_TRUE(std::isnan(r));
  EXPECT_EQ(msg.text(), "E##########" + padded("ROOTIO: root not bracketed.", 39));
  EXPECT_TRUE(msg.guard_intact());
  Field bmsg(50);
  EXPECT_TRUE(std::isnan(flib::BRENTIO(-1.0f, 2.0f, 1e-5f, f, bmsg.span())));
  EXPECT_EQ(bmsg.text(), "E########" + padded(" BRENTIO: root not bracketed.", 41));
  EXPECT_EQ(bmsg.text().substr(10, 7), "BRENTIO");  // the name starts in position 11
}

TEST(Rootio, ShortFieldsAreNeverOverrun) {
  auto f = [](float x) { return x * x + 1.0f; };
  for (std::size_t len : {0u, 1u, 5u, 11u, 12u, 20u}) {
    Field msg(len);
    flib::ROOTIO(-1.0f, 2.0f, 1e-5f, f, msg.span());
    EXPECT_TRUE(msg.guard_intact()) << len;
    if (len >= 1) {
      EXPECT_EQ(msg.buf[0], 'E');
    }
    if (len == 20) {
      EXPECT_EQ(msg.text(), "E##########ROOTIO: r");
    }
    if (len == 11) {
      EXPECT_EQ(msg.text(), "E##########");
    }
    Field bmsg(len);
    flib::BRENTIO(-1.0f, 2.0f, 1e-5f, f, bmsg.span());
    EXPECT_TRUE(bmsg.guard_intact()) << len;
  }
}

// NaN and infinite function values: both routines stop at their iteration
// limit.
TEST(Rootio, NanAndInfiniteValuesStopAtTheLimit) {
  int calls = 0;
  auto nan_f = [&](float) {
    ++calls;
    return std::numeric_limits<float>::quiet_NaN();
  };
  Field msg(60);
  flib::ROOTIO(0.0f, 1.0f, 0.0f, nan_f, msg.span());
  EXPECT_EQ(calls, 102);
  EXPECT_EQ(msg.buf[0], 'W');
  // NaN everywhere inside the interval: Brent's steps fall back to halving
  // toward the end where the function is -1, and with TOL = 0 never meet
  // the tolerance.
  calls = 0;
  auto inner_nan = [&](float x) {
    ++calls;
    return x == 0.0f ? -1.0f : x == 1.0f ? 1.0f : std::numeric_limits<float>::quiet_NaN();
  };
  Field bmsg(60);
  flib::BRENTIO(0.0f, 1.0f, 0.0f, inner_nan, bmsg.span());
  EXPECT_EQ(calls, 102);
  EXPECT_EQ(bmsg.text(), "E########" + padded(" BRENTIO: exceeding maximum iterations.", 51));
  calls = 0;
  auto step = [&](float x) {
    ++calls;
    return x < 0.5f ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  };
  Field smsg(60);
  const float r = flib::BRENTIO(0.0f, 1.0f, 1e-6f, step, smsg.span());
  EXPECT_LE(calls, 102);
  (void)r;
}

TEST(Bisect1, WorkedExampleAndStepLimit) {
  flib::reset_bisect_searches();
  bool init = true, done = true;
  float x = 4.0f;
  flib::BISECT1(init, true, 10.0f, 5.0f, 0.0f, 8.0f, x, done);
  EXPECT_FALSE(init);
  EXPECT_EQ(x, 6.0f);  // 4 became the lower end
  EXPECT_FALSE(done);
  // Value above the target: 6 becomes the upper end.
  flib::BISECT1(init, true, 10.0f, 11.0f, 0.0f, 8.0f, x, done);
  EXPECT_EQ(x, 5.0f);
  // The 101st counted step sets DONE.
  for (int step = 3; step <= 100; ++step) {
    flib::BISECT1(init, true, 10.0f, 11.0f, 0.0f, 8.0f, x, done);
    ASSERT_FALSE(done) << step;
  }
  flib::BISECT1(init, true, 10.0f, 11.0f, 0.0f, 8.0f, x, done);
  EXPECT_TRUE(done);
  // A new search starts over.
  init = true;
  x = 4.0f;
  flib::BISECT1(init, false, 10.0f, 5.0f, 0.0f, 8.0f, x, done);
  EXPECT_EQ(x, 2.0f);  // decreasing: 5 < 10 makes 4 the upper end
  EXPECT_FALSE(done);
}

// value = 10 - x, target 4: the INIT call at x = 2 proposes (2 + 8)/2 = 5;
// (5 - 2)(5 - 8) < 0, decreasing; 5 >= 4 makes 5 the lower end: 6.5; 3.5 < 4
// makes 6.5 the upper end: 5.75.
TEST(Bisect2, LearnsTheDirection) {
  flib::reset_bisect_searches();
  bool init = true, done = true;
  float x = 2.0f;
  flib::BISECT2(init, 4.0f, 8.0f, 0.0f, 8.0f, x, done);
  EXPECT_EQ(x, 5.0f);
  EXPECT_FALSE(init);
  EXPECT_FALSE(done);
  flib::BISECT2(init, 4.0f, 10.0f - x, 0.0f, 8.0f, x, done);
  EXPECT_EQ(x, 6.5f);
  flib::BISECT2(init, 4.0f, 10.0f - x, 0.0f, 8.0f, x, done);
  EXPECT_EQ(x, 5.75f);
  // Steps 4..100 (the INIT call counted as step 1), then the 101st.
  for (int step = 4; step <= 100; ++step) {
    flib::BISECT2(init, 4.0f, 10.0f - x, 0.0f, 8.0f, x, done);
    ASSERT_FALSE(done);
  }
  flib::BISECT2(init, 4.0f, 10.0f - x, 0.0f, 8.0f, x, done);
  EXPECT_TRUE(done);
  EXPECT_NEAR(x, 6.0f, 1e-6f);
}

// value = x^2, target 50, lower end 0, first x = 1: 2, 4, 8 (passes), then
// halving: 6, 7, 7.5.
TEST(Bisect3, DoublesThenHalves) {
  flib::reset_bisect_searches();
  bool init = true, done = true;
  float x = 1.0f;
  flib::BISECT3(init, 50.0f, 1.0f, 0.0f, x, done);
  EXPECT_EQ(x, 2.0f);
  EXPECT_FALSE(done);
  std::vector<float> proposed;
  for (int i = 0; i < 6; ++i) {
    flib::BISECT3(init, 50.0f, x * x, 0.0f, x, done);
    proposed.push_back(x);
  }
  EXPECT_EQ(proposed, (std::vector<float>{4, 8, 6, 7, 7.5f, 7.25f}));
  // A flat start (no change of value) counts as decreasing here (> 0 is
  // needed), unlike BISECT2 (>= 0).
  init = true;
  x = 1.0f;
  flib::BISECT3(init, 5.0f, 3.0f, 0.0f, x, done);
  flib::BISECT3(init, 5.0f, 3.0f, 0.0f, x, done);  // decreasing, 3 < 5: x = 2 is the upper end
  EXPECT_EQ(x, 1.0f);
}

}  // namespace
