/* Test-only library: the numerical routines and dravlin's additional utility
 * routines under their plain names with by-address arguments, for tests
 * written in any language. Never installed, never shipped.
 *
 * Conventions: every argument by address; integers 32-bit, reals 32-bit
 * IEEE floats unless declared double; matrices column by column with the
 * given leading dimension (element (i,j) of A(np,.) at a[(i-1)+(j-1)*np]);
 * function arguments are C function pointers whose functions take their own
 * arguments by address. Sizes beyond a routine's limits end the process with
 * "<ROUTINE>: <argument> out of range!" on standard error. */
#ifndef BRISKO_NUMTEST_H
#define BRISKO_NUMTEST_H

#include <stdint.h>

#include "brisko_api.h"
#include "records.h"

typedef struct { float re, im; } fcomplex;
typedef void (*derivs_fn)(const float* x, const float* y, float* dydx);
typedef void (*stepper_fn)(float* y, const float* dydx, const int32_t* nv, float* x, const float* htry,
                           const float* eps, const float* yscal, float* hdid, float* hnext, derivs_fn derivs);
typedef float (*funk_fn)(const float* p);
typedef void (*model_fn)(const float* x, const float* a, float* yfit, float* dyda, const int32_t* ma);
typedef float (*integrand_fn)(const float* x);

/* --- Linear equations and decompositions --------------------------------- */

/* Solves A.X = B; A becomes its inverse, B the solutions.
 * a:  in/out, A(np,np)
 * n:  in, order of the system, 0..50, <= np
 * np: in, leading dimension of A and B
 * b:  in/out, B(np,mp), the m right-hand sides
 * m:  in, number of right-hand sides, 0..mp
 * mp: in, columns of B */
BRISKO_API void GAUSSJ(float* a,
            const int32_t* n,
            const int32_t* np,
            float* b,
            const int32_t* m,
            const int32_t* mp);

/* LU decomposition of a row permutation of A in place.
 * a:    in/out, A(np,np)
 * n:    in, order, 0..500
 * np:   in, leading dimension, >= n
 * indx: out, INDX(n), row exchanged at step j
 * d:    out, +1 or -1, parity of the exchanges */
BRISKO_API void LUDCMP(float* a,
            const int32_t* n,
            const int32_t* np,
            int32_t* indx,
            float* d);

/* Solves with LUDCMP's decomposition.
 * a:    in, A(np,np) from LUDCMP
 * n:    in, order
 * np:   in, leading dimension
 * indx: in, INDX(n) from LUDCMP
 * b:    in/out, B(n): right-hand side in, solution out */
BRISKO_API void LUSOLVE(const float* a,
             const int32_t* n,
             const int32_t* np,
             const int32_t* indx,
             float* b);

/* Singular value decomposition A = U.diag(W).V^T.
 * a:  in/out, A(mp,np): the m x n matrix in, U out
 * m:  in, rows
 * n:  in, columns, 0..500
 * mp: in, leading dimension of A, >= m
 * np: in, leading dimension of V, >= n
 * w:  out, W(n), singular values (non-negative, unsorted)
 * v:  out, V(np,np) */
BRISKO_API void SVDCMP(float* a,
            const int32_t* m,
            const int32_t* n,
            const int32_t* mp,
            const int32_t* np,
            float* w,
            float* v);

/* X = V.diag(1/w).U^T.B; a w of exactly 0 contributes 0.
 * u: in, U(mp,np); w: in, W(n); v: in, V(np,np)
 * m, n, mp, np: in, as for SVDCMP
 * b: in, B(m)
 * x: out, X(n) */
BRISKO_API void SVDSOLVE(const float* u,
              const float* w,
              const float* v,
              const int32_t* m,
              const int32_t* n,
              const int32_t* mp,
              const int32_t* np,
              const float* b,
              float* x);

/* sqrt(a^2 + b^2) without overflow.
 * a: in; b: in */
BRISKO_API float SAFE_HYPOT(const float* a,
                 const float* b);

/* Eigenvalues and eigenvectors of a symmetric matrix by Jacobi rotations.
 * a:    in/out, A(np,np); the part above the diagonal is destroyed
 * n:    in, order, 0..500
 * np:   in, leading dimension, >= n
 * d:    out, D(n), eigenvalues (unsorted)
 * v:    out, V(np,np), column k the normalised eigenvector of D(k)
 * nrot: out, number of rotations */
BRISKO_API void JACOBI(float* a,
            const int32_t* n,
            const int32_t* np,
            float* d,
            float* v,
            int32_t* nrot);

/* --- Ordinary differential equations ------------------------------------- */

/* Path record of ODEINT: set kmax (0..200) and dxsav before the call, read
 * kount, xp and yp (yp[k-1][i-1] = component i of point k) after it. */
typedef struct {
  int32_t kmax, kount;
  float dxsav;
  float xp[200];
  float yp[200][50];
} ODEPATH_REC;

/* The module's own path record. */
BRISKO_API ODEPATH_REC* ODEPATH_STATE(void);

/* Integrates dy/dx = f(x,y) from x1 to x2 with adaptive steps.
 * ystart: in/out, YSTART(nvar): y(x1) in, y(x2) out (unchanged on failure)
 * nvar:   in, equations, 0..50
 * x1, x2: in, interval
 * eps:    in, relative tolerance
 * h1:     in, first trial step (its sign is ignored)
 * hmin:   in, least step before the pause
 * nok:    out, steps taken with the trial step
 * nbad:   out, steps taken with a reduced step
 * derivs: in, derivative routine
 * stepper: in, stepper routine (BSSTEP's argument list) */
BRISKO_API void ODEINT(float* ystart,
            const int32_t* nvar,
            const float* x1,
            const float* x2,
            const float* eps,
            const float* h1,
            const float* hmin,
            int32_t* nok,
            int32_t* nbad,
            derivs_fn derivs,
            stepper_fn stepper);

/* One Bulirsch-Stoer step.
 * y: in/out, Y(nv); dydx: in, DYDX(nv); nv: in, 0..50; x: in/out
 * htry: in, trial step; eps: in, tolerance relative to yscal
 * yscal: in, YSCAL(nv); hdid: out, step taken (0 on failure)
 * hnext: out, proposed next step (0 on failure); derivs: in */
BRISKO_API void BSSTEP(float* y,
            const float* dydx,
            const int32_t* nv,
            float* x,
            const float* htry,
            const float* eps,
            const float* yscal,
            float* hdid,
            float* hnext,
            derivs_fn derivs);

/* Modified midpoint method over htot from xs in nstep substeps.
 * y: in, Y(nvar); dydx: in, DYDX(nvar); nvar: in, 0..50; xs: in
 * htot: in; nstep: in, >= 1; yout: out, YOUT(nvar); derivs: in */
BRISKO_API void MIDSTEP(const float* y,
             const float* dydx,
             const int32_t* nvar,
             const float* xs,
             const float* htot,
             const int32_t* nstep,
             float* yout,
             derivs_fn derivs);

/* Enters estimate iest (1..13) at abscissa xest and extrapolates to 0.
 * iest: in; xest: in; yest: in, YEST(nv); yz: out, YZ(nv)
 * dy: out, DY(nv), error estimate; nv: in, 0..50 */
BRISKO_API void POLYEXTRAP(const int32_t* iest,
                const float* xest,
                const float* yest,
                float* yz,
                float* dy,
                const int32_t* nv);

/* --- Special functions and statistical tests ----------------------------- */

/* ln Gamma(x), x > 0 */
BRISKO_API float GAMMA_LN(const float* x);
/* P(a,x); a: in, > 0; x: in, >= 0 (NaN otherwise) */
BRISKO_API float GAMMP(const float* a,
            const float* x);
/* Q(a,x) = 1 - P(a,x); a: in, > 0; x: in, >= 0 (NaN otherwise) */
BRISKO_API float GAMMQ(const float* a,
            const float* x);
/* P(a,x) by its series.
 * gamser: out; a: in; x: in; gln: out, ln Gamma(a) */
BRISKO_API void GSER(float* gamser,
          const float* a,
          const float* x,
          float* gln);
/* Q(a,x) by its continued fraction.
 * gammcf: out; a: in; x: in; gln: out, ln Gamma(a) */
BRISKO_API void GCF(float* gammcf,
         const float* a,
         const float* x,
         float* gln);
/* erfc(x) */
BRISKO_API float ERRFC(const float* x);
/* 2F1(a,b;c;z) by its series and the derivative d/dz.
 * a, b, c, z: in; series: out; deriv: out */
BRISKO_API void HYPSER(const fcomplex* a,
            const fcomplex* b,
            const fcomplex* c,
            const fcomplex* z,
            fcomplex* series,
            fcomplex* deriv);
/* Derivative routine of the hypergeometric equation along HYPGEO's path.
 * s: in, path parameter 0..1; y4: in, (F, F') as 4 reals; dyds4: out, 4 reals */
BRISKO_API void HYPGEO_DERIV(const float* s,
                  const float* y4,
                  float* dyds4);
/* 2F1(a,b;c;z); NaN when the path integration fails.
 * a, b, c, z: in; result: out */
BRISKO_API void HYPGEO(const fcomplex* a,
            const fcomplex* b,
            const fcomplex* c,
            const fcomplex* z,
            fcomplex* result);
/* Two-sample Kolmogorov-Smirnov test; sorts both samples.
 * data1: in/out, DATA1(na); na: in; data2: in/out, DATA2(nb); nb: in
 * d: out, largest distance of the distribution functions; prob: out, significance */
BRISKO_API void KSTEST2(float* data1,
             const int32_t* na,
             float* data2,
             const int32_t* nb,
             float* d,
             float* prob);
/* Kolmogorov-Smirnov significance Q(lambda); alam: in */
BRISKO_API float KSPROB(const float* alam);

/* --- Minimisation and fitting -------------------------------------------- */

/* Downhill simplex minimisation.
 * p:    in/out, P(mp,np): rows 1..ndim+1 the vertices
 * y:    in/out, Y(mp): function values at the vertices
 * mp:   in, leading dimension of P, >= ndim+1
 * np:   in, columns of P, >= ndim
 * ndim: in, 1..20
 * ftol: in, fractional tolerance
 * funk: in, function to minimise
 * iter: out, function evaluations */
BRISKO_API void AMOEBA(float* p,
            float* y,
            const int32_t* mp,
            const int32_t* np,
            const int32_t* ndim,
            const float* ftol,
            funk_fn funk,
            int32_t* iter);
/* Moves vertex ihi through the opposite face by fac; returns the new value.
 * p: in/out, P(mp,np); y: in/out, Y(mp); psum: in/out, PSUM(ndim)
 * mp, np, ndim: in; funk: in; ihi: in, 1..ndim+1; fac: in */
BRISKO_API float AMOEBA_TRY(float* p,
                 float* y,
                 float* psum,
                 const int32_t* mp,
                 const int32_t* np,
                 const int32_t* ndim,
                 funk_fn funk,
                 const int32_t* ihi,
                 const float* fac);
/* Curvature matrix, gradient and chi-square.
 * x, y, sig: in, X(ndata), Y(ndata), SIG(ndata); ndata: in
 * a: in, A(ma); ia: in, IA(ma) (0 = held); ma: in, 0..20
 * alpha: out, ALPHA(nalp,nalp); beta: out, BETA(ma); nalp: in, >= mfit
 * chisq: out; funcs: in, model routine */
BRISKO_API void MARQ_COEF(const float* x,
               const float* y,
               const float* sig,
               const int32_t* ndata,
               const float* a,
               const int32_t* ia,
               const int32_t* ma,
               float* alpha,
               float* beta,
               const int32_t* nalp,
               float* chisq,
               model_fn funcs);
/* One Levenberg-Marquardt iteration (alamda < 0 starts, 0 ends).
 * x, y, sig: in; ndata: in; a: in/out, A(ma); ia: in, IA(ma); ma: in, 0..20
 * covar: out, COVAR(nca,nca); alpha: in/out, ALPHA(nca,nca); nca: in, >= mfit
 * chisq: in/out; funcs: in; alamda: in/out */
BRISKO_API void MARQ_STEP(const float* x,
               const float* y,
               const float* sig,
               const int32_t* ndata,
               float* a,
               const int32_t* ia,
               const int32_t* ma,
               float* covar,
               float* alpha,
               const int32_t* nca,
               float* chisq,
               model_fn funcs,
               float* alamda);
/* Spreads the mfit x mfit covariance over all ma parameters.
 * covar: in/out, COVAR(npc,npc); npc: in; ma: in, 0..npc; ia: in, IA(ma)
 * mfit: in, 0..ma */
BRISKO_API void COVAR_EXPAND(float* covar,
                  const int32_t* npc,
                  const int32_t* ma,
                  const int32_t* ia,
                  const int32_t* mfit);

/* --- Quadrature and sorting ---------------------------------------------- */

/* Simpson integral of func over [a,b].
 * func: in; a, b: in; s: out */
BRISKO_API void QSIMP(integrand_fn func,
           const float* a,
           const float* b,
           float* s);
/* Stage n of the trapezoidal rule.
 * func: in; a, b: in; s: in/out (stage n-1 in for n >= 2); n: in, 1..32 */
BRISKO_API void TRAPEZ(integrand_fn func,
            const float* a,
            const float* b,
            float* s,
            const int32_t* n);
/* Sorts ARR(n) ascending in place. n: in, >= 0; arr: in/out */
BRISKO_API void SORT(const int32_t* n,
          float* arr);

/* --- Simplex linear programming ------------------------------------------ */

/* Two-phase simplex on a tableau.
 * a:     in/out, A(mp,np): rows 1..m+2, columns 1..n+1
 * m:     in, constraints, m1+m2+m3, 0..300; n: in, variables, 0..300
 * mp:    in, >= m+2; np: in, >= n+1
 * m1, m2, m3: in, at-most, at-least and equality constraints
 * icase: out, 0 optimum, 1 unbounded, -1 infeasible, 2 not solved
 * izrov: out, IZROV(n); iposv: out, IPOSV(m) */
BRISKO_API void SIMPLX(float* a,
            const int32_t* m,
            const int32_t* n,
            const int32_t* mp,
            const int32_t* np,
            const int32_t* m1,
            const int32_t* m2,
            const int32_t* m3,
            int32_t* icase,
            int32_t* izrov,
            int32_t* iposv);
/* Largest entry (iabf = 0) or largest magnitude (iabf != 0) of row mm+1
 * over the columns listed in LL(nll); kp: out, 0 when nll = 0; bmax: out */
BRISKO_API void SIMPLX_MAXEL(const float* a,
                  const int32_t* mp,
                  const int32_t* np,
                  const int32_t* mm,
                  const int32_t* ll,
                  const int32_t* nll,
                  const int32_t* iabf,
                  int32_t* kp,
                  float* bmax);
/* Leaving row for column kp by the least ratio over rows L2(nl2).
 * ip: out, 0 when no row limits kp; q1: out, the ratio */
BRISKO_API void SIMPLX_PIVROW(const float* a,
                   const int32_t* m,
                   const int32_t* n,
                   const int32_t* mp,
                   const int32_t* np,
                   const int32_t* l2,
                   const int32_t* nl2,
                   int32_t* ip,
                   const int32_t* kp,
                   float* q1);
/* Exchanges basic row ip and non-basic column kp over rows 1..i1+1 and
 * columns 1..k1+1. */
BRISKO_API void SIMPLX_EXCH(float* a,
                 const int32_t* mp,
                 const int32_t* np,
                 const int32_t* i1,
                 const int32_t* k1,
                 const int32_t* ip,
                 const int32_t* kp);

/* --- Vector, table and index routines ------------------------------------ */

typedef double (*rootfn)(const double* x, void* arg);

/* Probability of k successes, k = 0..np, among np independent events.
 * np:    in, number of events; < 0 writes nothing
 * pv:    in, PV(np), probability of each event
 * probv: out, PROBV(0:np), np+1 elements */
BRISKO_API void SUCCDIST(const int32_t* np,
              const double* pv,
              double* probv);
/* Root of func(x, arg) to the right of x0: steps of dx until the sign
 * changes, then halving to tol; quiet NaN when no change of sign is found.
 * x0: in; dx: in, step; arg: in, handed on to func; tol: in, bracket width
 * func: in, function of x (by address) and arg */
BRISKO_API double ROOTSTEP(const double* x0,
                const double* dx,
                void* arg,
                const double* tol,
                rootfn func);
/* Smallest value occurring more than once in IVEC(n), else idef.
 * n: in; ivec: in, IVEC(n); idef: in */
BRISKO_API int32_t IVECDUP(const int32_t* n,
                const int32_t* ivec,
                const int32_t* idef);
/* Abscissa at which the table FV reaches f (inverse linear interpolation).
 * n0: in, first index of the tables; i1, i2: in, ranks used, n0 <= i1 <= i2
 * xv: in, XV(n0:i2), xv points at element n0; fv: in, FV(n0:i2); f: in */
BRISKO_API float INTPXF(const int32_t* n0,
             const int32_t* i1,
             const int32_t* i2,
             const float* xv,
             const float* fv,
             const float* f);
/* FV at x for XV rising (linear interpolation, clamped at the ends).
 * n0, i1, i2, xv, fv: in, as for INTPXF; x: in */
BRISKO_API float INTPFX(const int32_t* n0,
             const int32_t* i1,
             const int32_t* i2,
             const float* xv,
             const float* fv,
             const float* x);
/* Linear index (1-based, first dimension fastest) to an index vector.
 * ilin: in; n: in, dimensions; numv: in, NUMV(n), extents
 * indv: out, INDV(n), 1-based indices */
BRISKO_API void LIN2IND(const int32_t* ilin,
             const int32_t* n,
             const int32_t* numv,
             int32_t* indv);
/* Index vector to the linear index; 0 beyond the 32-bit range.
 * n: in; indv: in, INDV(n); numv: in, NUMV(n) */
BRISKO_API int32_t IND2LIN(const int32_t* n,
                const int32_t* indv,
                const int32_t* numv);
/* Run-length text of IVEC(n): "3*5,2,2*7".
 * n: in; ivec: in, IVEC(n)
 * line: out, buffer of nline bytes (text blank-padded to nline-1, then NUL)
 * nline: in */
BRISKO_API void IVEC2TXT(const int32_t* n,
              const int32_t* ivec,
              char* line,
              const int32_t* nline);
/* Nine-ion vector to six values: SO4, NO3, NH4, Ca+Mg+K, Na, Cl.
 * v9: in, 9 floats; out6: out, 6 floats */
BRISKO_API void IONTO6(const float* v9,
            float* out6);
/* Copy of the nine-ion vector. v9: in, 9 floats; out9: out, 9 floats */
BRISKO_API void IONCOPY(const float* v9,
             float* out9);

/* --- Multi-series parameter reader --------------------------------------- */

/* Series from one key whose value lists series sources (a number, or
 * file;column) separated by "|", one per row of ARR; rows after the last
 * source copy it.
 * maxc:  in, rows of ARR
 * nc:    in, rows to fill, <= maxc
 * par:   in/out, parameter list (GOT, and N/KEY/GOT/DEF of an appended key)
 * key:   in, NUL-terminated
 * n0:    in, first time index of ARR, <= iyrb
 * iyrb, iyre: in, first and last year
 * nstep: in, steps per year
 * arr:   in/out, ARR(maxc, n0:nend), nend = iyrb-1+(iyre-iyrb+1)*nstep;
 *        element (c,t) at arr[(c-1) + (t-n0)*maxc]
 * dfltv: in, DFLTV(nc), default per row; NULL = absent */
BRISKO_API void PARGETTM(const int32_t* maxc,
              const int32_t* nc,
              FILLIST* par,
              const char* key,
              const int32_t* n0,
              const int32_t* iyrb,
              const int32_t* iyre,
              const int32_t* nstep,
              float* arr,
              const float* dfltv);
/* 1 when the key is absent or unread (msg = "E " + txt), else 0 (msg blank).
 * par: in; key: in, NUL-terminated; txt: in, NUL-terminated
 * msg: out, buffer of nmsg bytes (blank-padded to nmsg-1, then NUL)
 * nmsg: in */
BRISKO_API int32_t PARNEED(const FILLIST* par,
                const char* key,
                const char* txt,
                char* msg,
                const int32_t* nmsg);
/* The kept series message (first non-blank message of the series reads).
 * msg: out, 128 bytes (blank-padded to 127, then NUL)
 * clear: in, non-zero blanks the kept message after reading it */
BRISKO_API void SERIESMSG(char* msg,
               const int32_t* clear);

/* --- Data-file header and column checks ---------------------------------- */

/* Checks a column data file and resolves a column reference ("\N", "#N",
 * a header name, with factor "f*" and term "+a").
 * file: in, NUL-terminated; spec: in, NUL-terminated
 * icol: out, column counting the year column (0 when not found)
 * fac: out, factor; add: out, additive term
 * errmsg: out, 128 bytes ("x..." or blank, padded to 127, then NUL) */
BRISKO_API void SCALCOLN(const char* file,
              const char* spec,
              int32_t* icol,
              float* fac,
              float* add,
              char* errmsg);
/* Header line of a data file (the last top comment line without its mark,
 * or the first line); a missing file or one of comments only writes its
 * message to standard error and leaves head blank.
 * file: in, NUL-terminated; com: in, NUL-terminated, first character marks comments
 * head: out, buffer of nhead bytes (blank-padded to nhead-1, then NUL)
 * nhead: in */
BRISKO_API void GETHEAD(const char* file,
             const char* com,
             char* head,
             const int32_t* nhead);
/* Yes/no answer of a key of the two-record parameter file on unit 1:
 * -1 yes, 0 no; dflt's first character answers when the key gives none.
 * key: in, NUL-terminated; dflt: in, NUL-terminated */
BRISKO_API int32_t YESS(const char* key,
                const char* dflt);
/* Connects the two-record parameter file to unit 1: 1 when done, else 0.
 * file: in, NUL-terminated */
BRISKO_API int32_t UNIT1_OPEN(const char* file);
/* Closes unit 1 (nothing when it is not connected). */
BRISKO_API void UNIT1_CLOSE(void);

/* --- Test support -------------------------------------------------------- */

/* Module state of the numerical routines back to load state; pause count 0. */
BRISKO_API void NUM_RESET(void);
/* Pauses since the last reset; the last text into last (blank-padded to
 * nlast-1, then NUL). last: out, buffer of nlast bytes; nlast: in */
BRISKO_API int32_t NUM_PAUSES(char* last,
                   const int32_t* nlast);

#endif
