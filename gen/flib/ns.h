// Namespace of the utility library. The library is built twice from one
// source; FLIB_CONV names the build (early: gorvunex and plimsek, late:
// dravlin) and becomes an inline namespace, so callers write flib::X and a
// test can link both builds side by side.
#pragma once

#ifndef FLIB_CONV
#define FLIB_CONV early
#define FLIB_LATE 0
#endif

#define FLIB_NS_BEGIN namespace flib { inline namespace FLIB_CONV {
#define FLIB_NS_END } }
