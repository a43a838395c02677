// C boundary of the test-only library: by-address arguments in, the C++
// routines of numerics:: called over spans of the caller's storage.
#include <algorithm>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <span>

#include "flib/console.h"
#include "flib/fixtext.h"
#include "numerics/common.h"
#include "numerics/fitting.h"
#include "numerics/linalg.h"
#include "numerics/ode.h"
#include "numerics/mathfunc.h"
#include "numerics/quadsort.h"
#include "numerics/simplex.h"
#include "numtest.h"

namespace {

// Elements of a column-major array with leading dimension ld and cols
// columns (0 when either is not positive; the routines check the sizes).
std::size_t extent(int32_t ld, int32_t cols) {
  // The product is formed in size_t so that a large ld * cols cannot overflow int32_t. For
  // example, ld 3 and cols 4 give 12, while ld 0 gives 0, which becomes an empty span.
  return ld > 0 && cols > 0 ? static_cast<std::size_t>(ld) * static_cast<std::size_t>(cols) : 0;
}
std::size_t extent(int32_t len) { return len > 0 ? static_cast<std::size_t>(len) : 0; }

// A count that must not be negative.
std::size_t count(const char* routine, const char* name, int32_t v) {
  // A negative count ends the process through size_stop instead of wrapping round to a huge
  // size_t.
  if (v < 0) numerics::size_stop(routine, name);
  return static_cast<std::size_t>(v);
}

// These convert between the C fcomplex struct and numerics::fcomplex one field at a time, real and
// imaginary.
numerics::fcomplex cx(const fcomplex* z) { return {z->re, z->im}; }
fcomplex cx(numerics::fcomplex z) { return {z.real(), z.imag()}; }

// The C derivative routine as the C++ callable.
struct CDerivs {
  derivs_fn f;
  // x is passed by address, as the C callback expects, and the C routine writes the derivatives
  // straight into the storage of dydx.
  void operator()(float x, std::span<const float> y, std::span<float> dydx) const { f(&x, y.data(), dydx.data()); }
};

template <class T>
std::span<T> vec(T* p, std::size_t n) {
  // A null pointer always gives an empty span, whatever n is, so a routine sees a length of 0 and
  // never a null pointer with a nonzero length.
  return {p, p != nullptr ? n : 0};
}

// The routines report through pauses and size stops; anything else thrown
// (an allocation in a pause text) is dropped so that no exception crosses
// the C boundary.
template <class F>
void guarded(F&& f) noexcept {
  // When an exception is dropped here, outputs that would have been written after the throw keep
  // their previous values.
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

// --- Linear equations and decompositions -----------------------------------

void GAUSSJ(float* a, const int32_t* n, const int32_t* np, float* b, const int32_t* m, const int32_t* mp) {
  // a is an np x n column-major array and b is np x m; the sizes themselves are checked by gaussj.
  guarded([&] { numerics::gaussj(vec(a, extent(*np, *n)), *n, *np, vec(b, extent(*np, *m)), *m, *mp); });
}

void LUDCMP(float* a, const int32_t* n, const int32_t* np, int32_t* indx, float* d) {
  // The value that ludcmp returns is stored in *d, and indx holds n entries.
  guarded([&] { *d = numerics::ludcmp(vec(a, extent(*np, *n)), *n, *np, vec(indx, extent(*n))); });
}

void LUSOLVE(const float* a, const int32_t* n, const int32_t* np, const int32_t* indx, float* b) {
  guarded([&] { numerics::lusolve(vec(a, extent(*np, *n)), *n, *np, vec(indx, extent(*n)), vec(b, extent(*n))); });
}

void SVDCMP(float* a, const int32_t* m, const int32_t* n, const int32_t* mp, const int32_t* np, float* w,
            float* v) {
  guarded([&] {
    numerics::svdcmp(vec(a, extent(*mp, *n)), *m, *n, *mp, *np, vec(w, extent(*n)), vec(v, extent(*np, *n)));
  });
}

void SVDSOLVE(const float* u, const float* w, const float* v, const int32_t* m, const int32_t* n,
              const int32_t* mp, const int32_t* np, const float* b, float* x) {
  guarded([&] {
    numerics::svdsolve(vec(u, extent(*mp, *n)), vec(w, extent(*n)), vec(v, extent(*np, *n)), *m, *n, *mp, *np,
                       vec(b, extent(*m)), vec(x, extent(*n)));
  });
}

// This call is not wrapped in guarded; it passes the two values straight through.
float SAFE_HYPOT(const float* a, const float* b) { return numerics::safe_hypot(*a, *b); }

void JACOBI(float* a, const int32_t* n, const int32_t* np, float* d, float* v, int32_t* nrot) {
  guarded([&] {
    // The rotation count is kept in a local int and copied to *nrot only after jacobi returns, so
    // a dropped exception leaves *nrot unchanged.
    int rot = 0;
    numerics::jacobi(vec(a, extent(*np, *n)), *n, *np, vec(d, extent(*n)), vec(v, extent(*np, *n)), rot);
    *nrot = rot;
  });
}

// --- Ordinary differential equations -------------------------------------

static_assert(sizeof(ODEPATH_REC) == sizeof(numerics::OdePath));
// These checks keep the C record byte-for-byte the same layout as numerics::OdePath, which the
// reinterpret_cast in ODEPATH_STATE relies on.
static_assert(offsetof(ODEPATH_REC, dxsav) == offsetof(numerics::OdePath, dxsav));
static_assert(offsetof(ODEPATH_REC, xp) == offsetof(numerics::OdePath, xp));
static_assert(offsetof(ODEPATH_REC, yp) == offsetof(numerics::OdePath, yp));

// The pointer refers to the shared path state held by numerics::odepath(), so anything written
// through it is seen by odeint.
ODEPATH_REC* ODEPATH_STATE(void) { return reinterpret_cast<ODEPATH_REC*>(&numerics::odepath()); }

void ODEINT(float* ystart, const int32_t* nvar, const float* x1, const float* x2, const float* eps, const float* h1,
            const float* hmin, int32_t* nok, int32_t* nbad, derivs_fn derivs, stepper_fn stepper) {
  // The count is checked outside guarded, so a negative nvar stops the process before any
  // integration begins.
  const std::size_t nv = count("ODEINT", "nvar", *nvar);
  guarded([&] {
    int ok_steps = 0;
    int bad_steps = 0;
    numerics::odeint(
        vec(ystart, nv), *x1, *x2, *eps, *h1, *hmin, ok_steps, bad_steps, CDerivs{derivs},
        [stepper, derivs](std::span<float> y, std::span<const float> dydx, float& x, float htry, float e,
                          std::span<const float> yscal, float& hdid, float& hnext, numerics::Derivs) {
          // The C stepper needs the length by address, taken from the span size. It is handed the
          // original C derivs, and the numerics::Derivs argument is ignored.
          const auto n = static_cast<int32_t>(y.size());
          stepper(y.data(), dydx.data(), &n, &x, &htry, &e, yscal.data(), &hdid, &hnext, derivs);
        });
    *nok = ok_steps;
    *nbad = bad_steps;
  });
}

void BSSTEP(float* y, const float* dydx, const int32_t* nv, float* x, const float* htry, const float* eps,
            const float* yscal, float* hdid, float* hnext, derivs_fn derivs) {
  const std::size_t n = count("BSSTEP", "nv", *nv);
  guarded([&] { numerics::bsstep(vec(y, n), vec(dydx, n), *x, *htry, *eps, vec(yscal, n), *hdid, *hnext, CDerivs{derivs}); });
}

void MIDSTEP(const float* y, const float* dydx, const int32_t* nvar, const float* xs, const float* htot,
             const int32_t* nstep, float* yout, derivs_fn derivs) {
  const std::size_t n = count("MIDSTEP", "nvar", *nvar);
  guarded([&] { numerics::midstep(vec(y, n), vec(dydx, n), *xs, *htot, *nstep, vec(yout, n), CDerivs{derivs}); });
}

void POLYEXTRAP(const int32_t* iest, const float* xest, const float* yest, float* yz, float* dy, const int32_t* nv) {
  const std::size_t n = count("POLYEXTRAP", "nv", *nv);
  guarded([&] { numerics::polyextrap(*iest, *xest, vec(yest, n), vec(yz, n), vec(dy, n)); });
}

// --- Special functions and statistical tests -------------------------------

float GAMMA_LN(const float* x) { return numerics::gamma_ln(*x); }

float GAMMP(const float* a, const float* x) {
  float r = std::numeric_limits<float>::quiet_NaN();
  // r starts as NaN, so a call whose exception is dropped returns NaN and not an undefined value.
  guarded([&] { r = numerics::gammp(*a, *x); });
  return r;
}

float GAMMQ(const float* a, const float* x) {
  float r = std::numeric_limits<float>::quiet_NaN();
  guarded([&] { r = numerics::gammq(*a, *x); });
  return r;
}

void GSER(float* gamser, const float* a, const float* x, float* gln) {
  guarded([&] {
    // gser returns the value and gln together in one struct; both are copied out only after it
    // succeeds.
    const numerics::GammaPart g = numerics::gser(*a, *x);
    *gamser = g.value;
    *gln = g.gln;
  });
}

void GCF(float* gammcf, const float* a, const float* x, float* gln) {
  guarded([&] {
    const numerics::GammaPart g = numerics::gcf(*a, *x);
    *gammcf = g.value;
    *gln = g.gln;
  });
}

float ERRFC(const float* x) {
  float r = std::numeric_limits<float>::quiet_NaN();
  guarded([&] { r = numerics::errfc(*x); });
  return r;
}

void HYPSER(const fcomplex* a, const fcomplex* b, const fcomplex* c, const fcomplex* z, fcomplex* series,
            fcomplex* deriv) {
  guarded([&] {
    const numerics::HypSeries h = numerics::hypser(cx(a), cx(b), cx(c), cx(z));
    *series = cx(h.series);
    *deriv = cx(h.deriv);
  });
}

void HYPGEO_DERIV(const float* s, const float* y4, float* dyds4) {
  guarded([&] { numerics::hypgeo_deriv(*s, vec(y4, 4), vec(dyds4, 4)); });
}

void HYPGEO(const fcomplex* a, const fcomplex* b, const fcomplex* c, const fcomplex* z, fcomplex* result) {
  guarded([&] { *result = cx(numerics::hypgeo(cx(a), cx(b), cx(c), cx(z))); });
}

void KSTEST2(float* data1, const int32_t* na, float* data2, const int32_t* nb, float* d, float* prob) {
  guarded([&] {
    // A negative na or nb makes that sample an empty span through extent.
    const numerics::KsResult r = numerics::kstest2(vec(data1, extent(*na)), vec(data2, extent(*nb)));
    *d = r.d;
    *prob = r.prob;
  });
}

// Like SAFE_HYPOT, this call is not guarded.
float KSPROB(const float* alam) { return numerics::ksprob(*alam); }

// --- Minimisation and fitting ---------------------------------------------

namespace {

struct CFunk {
  funk_fn f;
  // The parameter vector is passed to the C function as a bare pointer; its length is not passed.
  float operator()(std::span<const float> p) const { return f(p.data()); }
};

struct CModel {
  model_fn f;
  void operator()(float x, std::span<const float> a, float& yfit, std::span<float> dyda) const {
    // The parameter count for the C model comes from the span size and is passed by address.
    const auto ma = static_cast<int32_t>(a.size());
    f(&x, a.data(), &yfit, dyda.data(), &ma);
  }
};

// Extent of the leading mp x ncols block (the routines check it again).
std::size_t block(int32_t mp, int32_t rows, int32_t cols) {
  // This is the offset one past the last element of a rows x cols block stored with leading
  // dimension mp: mp * (cols - 1) + rows. For mp 4, rows 3 and cols 2 it is 7, not 8, so no
  // storage is needed below the block in its last column.
  return mp > 0 && rows > 0 && cols > 0 ? static_cast<std::size_t>(mp) * static_cast<std::size_t>(cols - 1) +
                                              static_cast<std::size_t>(rows)
                                        : 0;
}

int32_t count_fitted(const int32_t* ia, int32_t ma) {
  int32_t n = 0;
  // Every nonzero flag in ia counts as one fitted parameter; this count sets the sizes of alpha
  // and beta.
  for (int32_t j = 0; j < ma; ++j) n += ia[j] != 0 ? 1 : 0;
  return n;
}

}  // namespace

void AMOEBA(float* p, float* y, const int32_t* mp, const int32_t* np, const int32_t* ndim, const float* ftol,
            funk_fn funk, int32_t* iter) {
  guarded([&] {
    int it = 0;
    // p covers a block of (ndim + 1) x ndim with leading dimension mp, and y holds ndim + 1
    // values.
    numerics::amoeba(vec(p, block(*mp, *ndim + 1, *ndim)), vec(y, extent(*ndim + 1)), *mp, *np, *ndim, *ftol,
                     CFunk{funk}, it);
    *iter = it;
  });
}

float AMOEBA_TRY(float* p, float* y, float* psum, const int32_t* mp, const int32_t* np, const int32_t* ndim,
                 funk_fn funk, const int32_t* ihi, const float* fac) {
  float r = std::numeric_limits<float>::quiet_NaN();
  guarded([&] {
    r = numerics::amoeba_try(vec(p, block(*mp, *ndim + 1, *ndim)), vec(y, extent(*ndim + 1)), vec(psum, extent(*ndim)),
                             *mp, *np, *ndim, CFunk{funk}, *ihi, *fac);
  });
  return r;
}

void MARQ_COEF(const float* x, const float* y, const float* sig, const int32_t* ndata, const float* a,
               const int32_t* ia, const int32_t* ma, float* alpha, float* beta, const int32_t* nalp, float* chisq,
               model_fn funcs) {
  const std::size_t nd = count("MARQ_COEF", "ndata", *ndata);
  const std::size_t npar = count("MARQ_COEF", "ma", *ma);
  // Both counts and the kMarqMaxPar limit are checked before ia is read, so count_fitted reads
  // only a valid number of flags.
  if (*ma > numerics::kMarqMaxPar) numerics::size_stop("MARQ_COEF", "ma");
  const int32_t mfit = count_fitted(ia, *ma);
  guarded([&] {
    *chisq = numerics::marq_coef(vec(x, nd), vec(y, nd), vec(sig, nd), vec(a, npar), vec(ia, npar),
                                 vec(alpha, block(*nalp, mfit, mfit)), *nalp, vec(beta, static_cast<std::size_t>(mfit)),
                                 CModel{funcs});
  });
}

void MARQ_STEP(const float* x, const float* y, const float* sig, const int32_t* ndata, float* a, const int32_t* ia,
               const int32_t* ma, float* covar, float* alpha, const int32_t* nca, float* chisq, model_fn funcs,
               float* alamda) {
  const std::size_t nd = count("MARQ_STEP", "ndata", *ndata);
  const std::size_t npar = count("MARQ_STEP", "ma", *ma);
  guarded([&] {
    // covar and alpha are each given min(nca, ma) columns of leading dimension nca.
    numerics::marq_step(vec(x, nd), vec(y, nd), vec(sig, nd), vec(a, npar), vec(ia, npar),
                        vec(covar, extent(*nca, std::min(*nca, *ma))), vec(alpha, extent(*nca, std::min(*nca, *ma))),
                        *nca, *chisq, CModel{funcs},
                        *alamda);
  });
}

void COVAR_EXPAND(float* covar, const int32_t* npc, const int32_t* ma, const int32_t* ia, const int32_t* mfit) {
  const std::size_t npar = count("COVAR_EXPAND", "ma", *ma);
  guarded([&] { numerics::covar_expand(vec(covar, extent(*npc, *ma)), *npc, *ma, vec(ia, npar), *mfit); });
}

// --- Quadrature and sorting ------------------------------------------------

void QSIMP(integrand_fn func, const float* a, const float* b, float* s) {
  guarded([&] { *s = numerics::qsimp([func](float x) { return func(&x); }, *a, *b); });
}

void TRAPEZ(integrand_fn func, const float* a, const float* b, float* s, const int32_t* n) {
  // s is passed by reference, so each stage refines the value left in *s by the stage before,
  // which is how TRAPEZ is meant to be called in order.
  guarded([&] { numerics::trapez([func](float x) { return func(&x); }, *a, *b, *s, *n); });
}

void SORT(const int32_t* n, float* arr) {
  // Without this check, a negative n would become an empty span through extent and be sorted
  // silently; this way it stops instead.
  if (*n < 0) numerics::size_stop("SORT", "n");
  guarded([&] { numerics::sort(vec(arr, extent(*n))); });
}

// --- Simplex linear programming --------------------------------------------

void SIMPLX(float* a, const int32_t* m, const int32_t* n, const int32_t* mp, const int32_t* np, const int32_t* m1,
            const int32_t* m2, const int32_t* m3, int32_t* icase, int32_t* izrov, int32_t* iposv) {
  // The counts are checked before guarded. The span for a covers n + 1 columns, so any columns up
  // to np beyond those lie outside it.
  const std::size_t nv = count("SIMPLX", "n", *n);
  const std::size_t nc = count("SIMPLX", "m", *m);
  guarded([&] {
    *icase = static_cast<int32_t>(numerics::simplx(vec(a, extent(*mp, *n + 1)), *m, *n, *mp, *np, *m1, *m2, *m3,
                                                   vec(izrov, nv), vec(iposv, nc)));
  });
}

void SIMPLX_MAXEL(const float* a, const int32_t* mp, const int32_t* np, const int32_t* mm, const int32_t* ll,
                  const int32_t* nll, const int32_t* iabf, int32_t* kp, float* bmax) {
  const std::size_t n = count("SIMPLX_MAXEL", "nll", *nll);
  guarded([&] {
    // iabf is treated as a flag: any nonzero value means true.
    const numerics::Entering e = numerics::simplx_maxel(vec(a, extent(*mp, *np)), *mp, *np, *mm, vec(ll, n), *iabf != 0);
    *kp = e.kp;
    *bmax = e.bmax;
  });
}

void SIMPLX_PIVROW(const float* a, const int32_t* m, const int32_t* n, const int32_t* mp, const int32_t* np,
                   const int32_t* l2, const int32_t* nl2, int32_t* ip, const int32_t* kp, float* q1) {
  const std::size_t nl = count("SIMPLX_PIVROW", "nl2", *nl2);
  guarded([&] {
    const numerics::Leaving r = numerics::simplx_pivrow(vec(a, extent(*mp, *n + 1)), *m, *n, *mp, *np, vec(l2, nl), *kp);
    *ip = r.ip;
    *q1 = r.q1;
  });
}

void SIMPLX_EXCH(float* a, const int32_t* mp, const int32_t* np, const int32_t* i1, const int32_t* k1, const int32_t* ip,
                 const int32_t* kp) {
  // The span ends after column k1 + 1, which is the last column that the exchange touches.
  guarded([&] { numerics::simplx_exch(vec(a, extent(*mp, *k1 + 1)), *mp, *np, *i1, *k1, *ip, *kp); });
}

// --- Test support ----------------------------------------------------------

void NUM_RESET(void) {
  numerics::reset_all();
  flib::reset_pauses();
}

int32_t NUM_PAUSES(char* last, const int32_t* nlast) {
  // The last pause text is copied into the caller's buffer of nlast characters only when a buffer
  // is given and its length is positive; the pause count is returned in every case.
  if (last != nullptr && *nlast > 0) flib::set_message(last, static_cast<std::size_t>(*nlast), flib::last_pause());
  return static_cast<int32_t>(flib::pause_count());
}
