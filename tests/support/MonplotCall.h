// One MONPLOT call through the C boundary, as the monitoring-plot tests and
// the table of integer arguments at their extremes make it: the 32 arguments
// with their defaults, the series sources, and the call with its message
// checks. Texts go into the records through RecordFields.h.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "gorvunex.h"

namespace monplot_call {

using record_fields::put;
using record_fields::var;

// A series source: a file of kind `kind` read from column col (and col2 for
// error bars), factor 1, not yet read.
inline OUTVAR source(const std::string& file, char kind = 'x', int32_t col = 1, int32_t col2 = 0) {
  OUTVAR r{};
  r.OK = -1;
  put(r.FILE, OUTVAR_FILELEN, file);
  put(r.FMT, OUTVAR_FMTLEN, "");
  r.TYPE = kind;
  r.COL = col;
  r.COL2 = col2;
  r.FAC = 1.0f;
  return r;
}

// All 32 arguments of one MONPLOT call. Defaults: no variables, a yearly
// axis 2000..2010 of 10 intervals labelled every second tick from the first;
// no grid, no marker in the axis, no zero line, no value labels, no date.
// Each test file sets its own plot over these.
struct MonplotCall {
  std::array<char, 128> eps{}, title1{}, title2{};
  int32_t nvd = 0, n = 0, nset = 1;
  std::vector<int32_t> ivar, iset{1}, cumul, iwin;
  std::vector<VARDESC> vartab;
  PSAXIS taxis{};
  float pageasp = 1.414f;
  int32_t idate = 0;
  std::array<float, 9> lwidth{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::array<int32_t, 27> coltab{255, 0, 0, 0, 0, 255, 0, 160, 0, 200, 0, 200, 0, 200, 200,
                                 130, 70, 0, 240, 140, 0, 150, 75, 0, 0, 75, 150};
  int32_t igrid = 255, nblock = 0, labmode = -2;
  float tmark = 1000.0f, zerow = -1.0f;
  int32_t ib = 1, ie = 0, nskip = 0, nstep = 1, npt = 0;
  std::vector<float> time, data;  // data: (ie - ib + 1) rows a column
  std::array<OUTVAR, 9> cmp{};
  std::vector<OUTVAR> obs;
  std::array<char, 128 + 8> msg{};  // the message and 8 guard bytes

  MonplotCall() {
    taxis.NOLAB = ' ';
    put(taxis.FMT, 8, "(i4)");
    taxis.NTICK = 10;
    taxis.LSTEP = 2;
    taxis.LFIRST = 0;
    taxis.START = 2000.0f;
    taxis.END = 2010.0f;
  }
  float& at(int32_t p, int32_t col) {
    return data[static_cast<std::size_t>(p) +
                static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(ie - ib + 1)];
  }
  // The EPS file's name, NUL-ended.
  void name(const std::string& path) {
    eps.fill('\0');
    std::memcpy(eps.data(), path.data(), std::min<std::size_t>(path.size(), 127));
  }
  // Calls MONPLOT and returns its message without the trailing blanks; the
  // message ends in its NUL and the guard bytes behind it stay untouched.
  std::string run() {
    msg.fill('#');
    MONPLOT(eps.data(), title1.data(), &nvd, &n, ivar.data(), &nset, iset.data(), cumul.data(), iwin.data(),
            vartab.data(), &taxis, &pageasp, title2.data(), &idate, lwidth.data(), coltab.data(), &igrid,
            &nblock, &labmode, &tmark, &zerow, &ib, &ie, nullptr, &nskip, &nstep, &npt, time.data(), data.data(),
            cmp.data(), obs.data(), msg.data());
    EXPECT_EQ(msg[127], '\0');
    for (std::size_t g = 128; g < msg.size(); ++g) EXPECT_EQ(msg[g], '#') << "guard byte " << g;
    std::string m(msg.data(), 127);
    m.erase(m.find_last_not_of(' ') + 1);
    return m;
  }
  std::string run(const std::string& path) {
    name(path);
    return run();
  }
};

}  // namespace monplot_call
