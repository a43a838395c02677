// Namespace and convention of the utility library. The library is built twice
// from one source, once per convention, and each build must choose exactly
// one of them:
//   FLIB_EARLY=1  the earlier convention (gorvunex, plimsek),
//   FLIB_LATE=1   the later convention (dravlin).
// The CMake targets flib_early and flib_late pass the choice on to everything
// that links them; code compiled without them (the fuzz targets) defines one
// of the two before its first include. Neither or both stops the compile.
//
// After this header FLIB_LATE is 1 or 0 and FLIB_CONV names the build. The
// build's name becomes an inline namespace, so callers write flib::X and a
// test can link both builds side by side.
//
// Where the two builds differ, the topic's header says so in one place: a
// single "#if FLIB_LATE" block that holds both forms side by side, with a
// comment on what differs.
#pragma once

#if defined(FLIB_EARLY) && defined(FLIB_LATE)
#error "Utility library: both conventions chosen (FLIB_EARLY and FLIB_LATE); choose one"
#elif defined(FLIB_LATE)
#if FLIB_LATE != 1
#error "Utility library: the later convention is chosen with FLIB_LATE=1 (the earlier one with FLIB_EARLY=1)"
#endif
#define FLIB_CONV late
#elif defined(FLIB_EARLY)
#if FLIB_EARLY != 1
#error "Utility library: the earlier convention is chosen with FLIB_EARLY=1 (the later one with FLIB_LATE=1)"
#endif
#define FLIB_CONV early
#define FLIB_LATE 0
#else
#error "Utility library: no convention chosen; define FLIB_EARLY=1 (gorvunex, plimsek) or FLIB_LATE=1 (dravlin)"
#endif

#define FLIB_NS_BEGIN namespace flib { inline namespace FLIB_CONV {
#define FLIB_NS_END } }
