// Root finders for a real function of one variable (32-bit floats): plain
// bisection (ROOTIO) and Brent's method (BRENTIO), which report failure as a
// letter and a text in the caller's message field instead of stopping; and
// three reverse-communication bisection steps (BISECT1..3) for a quantity the
// caller computes itself (a whole model run, say): evaluate, call the step,
// take the next argument, repeat. The later build (dravlin) adds a stepping
// root finder in 64-bit floats (ROOTSTEP).
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Non-owning reference to a callable float(float), valid while the callable
// lives (the length of one root-finder call). The caller's extra arguments
// travel in the callable's captures.
class RealFunction {
 public:
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, RealFunction>) && std::invocable<F&, float>
  RealFunction(F&& f) noexcept  // NOLINT: implicit on purpose, like a function pointer
      : obj_(static_cast<const void*>(std::addressof(f))),
        call_([](const void* o, float x) -> float {
          using Fn = std::remove_reference_t<F>;
          return static_cast<float>((*static_cast<Fn*>(const_cast<void*>(o)))(x));
        }) {}
  float operator()(float x) const { return call_(obj_, x); }

 private:
  const void* obj_;
  float (*call_)(const void*, float);
};

// The root of FUNC between X1 and X2 (either order; an end where FUNC is 0
// counts as bracketed) by halving: at most 100 halvings, stopping when the
// interval is narrower than TOL. ERRMSG, the caller's fixed-length message
// field, is written only on failure, within its size: "E" in position 1 and
// "ROOTIO: root not bracketed." from position 12 (the result is then a quiet
// NaN), or "W" and "ROOTIO: exceeding maximum iterations." after 100 halvings
// (the result is the middle of the last interval). Positions 2..11 stay as
// they were; the text is blank-padded to the end of the field.
float ROOTIO(float x1, float x2, float tol, RealFunction func, std::span<char> errmsg);

// Brent's method (inverse quadratic interpolation and secant steps guarded by
// bisection), tolerance 6.0e-8*|b| + TOL/2, at most 100 iterations. Messages
// from position 10: "E" and " BRENTIO: root not bracketed." (result quiet
// NaN), or "E" and " BRENTIO: exceeding maximum iterations." (result the last
// iterate).
float BRENTIO(float x1, float x2, float tol, RealFunction func, std::span<char> errmsg);

// Reverse-communication bisection. X becomes the new lower end when the
// quantity increases with x and VALUE < TARGET, or decreases and
// VALUE >= TARGET; otherwise the new upper end. Each call counts a step; DONE
// turns true once more than 100 steps were counted. A call with INIT true
// starts a new search (and clears INIT); each routine keeps the state of one
// search between calls.
//
// BISECT1: direction given; the INIT call takes [XLO, XHI] and classifies the
// first X at once. Returns the middle of the interval in X.
void BISECT1(bool& init, bool incr, float target, float value, float xlo, float xhi, float& x, bool& done) noexcept;
// BISECT2: direction learned from the first two evaluations; the INIT call
// proposes (X + XHI)/2.
void BISECT2(bool& init, float target, float value, float xlo, float xhi, float& x, bool& done) noexcept;
// BISECT3: no upper end; X doubles until the target is passed, then halves.
void BISECT3(bool& init, float target, float value, float xlo, float& x, bool& done) noexcept;

// Forgets the searches of all three (for tests).
void reset_bisect_searches() noexcept;

// Where the builds differ: ROOTSTEP is in the later build (dravlin) only; the
// earlier build has no stepping root finder.
#if FLIB_LATE
// ROOTSTEP: a root of f to the right of x0. Steps x0 + dx, x0 + 2 dx, ...
// until f changes sign against f(x0) (or reaches 0), then halves the bracket
// until it is narrower than tol (at most 100 halvings). Quiet NaN when no
// bracket is found: a step that no longer moves x, a non-finite x or f, or
// 10^6 steps without a change of sign.
double ROOTSTEP(double x0, double dx, double tol, const std::function<double(double)>& f);
#endif

FLIB_NS_END
