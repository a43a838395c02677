// C boundary of the test-only library: by-address arguments in, the C++
// routines of numerics:: called over spans of the caller's storage.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flib/console.h"
#include "flib/fixtext.h"
#include "numerics/common.h"
#include "numerics/linalg.h"
#include "numerics/quadsort.h"
#include "numtest.h"

namespace {

// Elements of a column-major array with leading dimension ld and cols
// columns (0 when either is not positive; the routines check the sizes).
std::size_t extent(int32_t ld, int32_t cols) {
  return ld > 0 && cols > 0 ? static_cast<std::size_t>(ld) * static_cast<std::size_t>(cols) : 0;
}
std::size_t extent(int32_t len) { return len > 0 ? static_cast<std::size_t>(len) : 0; }

template <class T>
std::span<T> vec(T* p, std::size_t n) {
  return {p, p != nullptr ? n : 0};
}

// The routines report through pauses and size stops; anything else thrown
// (an allocation in a pause text) is dropped so that no exception crosses
// the C boundary.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

// --- Linear equations and decompositions -----------------------------------

void GAUSSJ(float* a, const int32_t* n, const int32_t* np, float* b, const int32_t* m, const int32_t* mp) {
  guarded([&] { numerics::gaussj(vec(a, extent(*np, *n)), *n, *np, vec(b, extent(*np, *m)), *m, *mp); });
}

void LUDCMP(float* a, const int32_t* n, const int32_t* np, int32_t* indx, float* d) {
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

float SAFE_HYPOT(const float* a, const float* b) { return numerics::safe_hypot(*a, *b); }

void JACOBI(float* a, const int32_t* n, const int32_t* np, float* d, float* v, int32_t* nrot) {
  guarded([&] {
    int rot = 0;
    numerics::jacobi(vec(a, extent(*np, *n)), *n, *np, vec(d, extent(*n)), vec(v, extent(*np, *n)), rot);
    *nrot = rot;
  });
}

// --- Quadrature and sorting ------------------------------------------------

void QSIMP(integrand_fn func, const float* a, const float* b, float* s) {
  guarded([&] { *s = numerics::qsimp([func](float x) { return func(&x); }, *a, *b); });
}

void TRAPEZ(integrand_fn func, const float* a, const float* b, float* s, const int32_t* n) {
  guarded([&] { numerics::trapez([func](float x) { return func(&x); }, *a, *b, *s, *n); });
}

void SORT(const int32_t* n, float* arr) {
  if (*n < 0) numerics::size_stop("SORT", "n");
  guarded([&] { numerics::sort(vec(arr, extent(*n))); });
}

// --- Test support ----------------------------------------------------------

void NUM_RESET(void) {
  numerics::reset_all();
  flib::reset_pauses();
}

int32_t NUM_PAUSES(char* last, const int32_t* nlast) {
  if (last != nullptr && *nlast > 0) flib::set_message(last, static_cast<std::size_t>(*nlast), flib::last_pause());
  return static_cast<int32_t>(flib::pause_count());
}
