// The soil-model input reader: a soil model's keyword input file read into
// its parameter list and handed out as the model's inputs (site, period,
// soil, exchange, carbon and nitrogen pools, weathering, uptake, deposition,
// monitoring and balance files, observation records), and the water-body
// extension read from the same list afterwards.
//
// Both work on a view of the caller's storage: an argument that the reading
// does not write keeps the caller's value. Series span IB..IE (element 0 is
// index IB), tables are (9, IB:IE) column by column (nine ions a step).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "records.h"
#include "soilkeys.h"

namespace gorvunex {

struct SoilInputs {
  std::span<char, BRISKO_TEXTLEN> siteinfo;  // out: NUL-ended text
  int32_t& iyrb;
  int32_t& iyre;
  int32_t& nstep;
  int32_t& addso4ss;
  float& thick;
  float& bulkdens;
  std::span<float> theta;
  std::span<float> pco2fac;
  float& cec;
  float& eca0;
  float& emg0;
  float& ek0;
  float& bsat0;
  int32_t& excmod;
  std::span<float, 36> lgkex;  // 6 x 6, column by column
  float& expal;
  std::span<float> lgkalox;
  std::span<float> nimacc;
  float& cpool0;
  float& cnrat0;
  float& cnratmin;
  float& cnratmax;
  float& cnratseq;
  float& fde;
  int32_t& rcoomod;
  std::span<float, 3> rcoopars;
  std::span<float> crcoo;
  std::span<float> tempc;
  std::span<float> percol;
  std::span<float, BRISKO_NIONS> cmin;
  std::span<float> weath;   // 9 * (IE - IB + 1)
  std::span<float> uptake;  // 9 * (IE - IB + 1)
  std::span<float> dep;     // 9 * (IE - IB + 1)
  OUTVAR& monfile;
  std::span<OUTVAR> obsrec;
  float& parentca;  // parentCa (QVZ) or Carbonat (GORVA, GORVA2)
  float& alox0;
  float& so4admax;
  float& so4half;
  float& po4admax;
  float& po4half;
  float& exph;
  std::span<float, 2> alapars;
  float& fni;
  std::span<float> alwe;
  std::span<float> nfix;
  OUTVAR& balfile;
};

// READINP: reads the file named in par.FILE for the model named in slot 0
// (par.PROG) and fills `out`. vartab holds the model's output variables;
// mdx maps a variable name (8 characters) to its observation record (1-based,
// records beyond obsrec.size() are not written). Every series of `out` must
// hold IE - IB + 1 elements and every table 9 times as many. Returns the
// message: empty on success, "x..." when the reading stopped early, or the
// series reader's text when a series file failed (every output written).
std::string READINP(std::span<const VARDESC> vartab, MDXFN mdx, FILLIST& par, int32_t ib,
                    int32_t ie, const SoilInputs& out);

struct WaterInputs {
  float& areac;
  float& areal;
  float& depthl;
  float& pco2facw;
  float& expalw;
  float& lgkaloxw;
  std::span<float, BRISKO_NIONS> ret;
  int32_t& orgmodw;
  std::span<float, 3> orgparw;
  std::span<float> mdocw;  // IE - IB + 1
  std::span<float, 2> alaparw;
};

// READINPW: the water-body keys of a list that READINP filled, for the
// period READINP returned. Returns the message as READINP does.
std::string READINPW(FILLIST& par, int32_t ib, int32_t ie, int32_t iyrb, int32_t iyre,
                     int32_t nstep, const WaterInputs& out);

}  // namespace gorvunex
