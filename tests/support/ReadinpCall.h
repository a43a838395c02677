// One call of the soil-model input reader READINP through the C interface,
// with every output in place: the caller's scalars (thick preset to -7, the
// rest to 0), zero series and tables over the indices ib..ie, and the
// parameter list that names the model and the input file.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "gorvunex.h"

namespace readinp_call {

struct ReadinpCall {
  int32_t ib, ie;
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  std::array<char, 128> site{}, msg{};
  int32_t iyrb = -7, iyre = -7, nstep = -7, addso4ss = 0, excmod = 0, rcoomod = 0;
  float thick = -7, bulkdens = 0, cec = 0, eca0 = 0, emg0 = 0, ek0 = 0, bsat0 = 0, expal = 0, cpool0 = 0,
        cnrat0 = 0, cnratmin = 0, cnratmax = 0, cnratseq = 0, fde = 0, parentca = 0, alox0 = 0, so4admax = 0,
        so4half = 0, po4admax = 0, po4half = 0, exph = 0, fni = 0;
  std::vector<std::vector<float>> series, tables;
  std::vector<float> lgkex = std::vector<float>(36), rcoopars = std::vector<float>(3), cmin = std::vector<float>(9),
                     alapars = std::vector<float>(2);
  OUTVAR monfile{}, balfile{};

  // The list holds '#' in every byte but the model's name and the file's.
  ReadinpCall(int32_t first, int32_t last, const std::string& model, const std::string& file)
      : ib(first),
        ie(last),
        series(9, std::vector<float>(static_cast<std::size_t>(last - first + 1))),
        tables(3, std::vector<float>(9 * static_cast<std::size_t>(last - first + 1))) {
    std::memset(par.get(), '#', sizeof(FILLIST));
    record_fields::put(par->PROG, 16, model);
    record_fields::put(par->FILE, sizeof par->FILE, file);
  }

  // The call; obs holds the model's nvar observation records (or is NULL).
  void run(int32_t nvar, const VARDESC* vartab, MDXFN mdx, OUTVAR* obs) {
    READINP(&nvar, vartab, mdx, par.get(), &ib, &ie, site.data(), &iyrb, &iyre, &nstep, &addso4ss, &thick,
            &bulkdens, series[0].data(), series[1].data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(),
            &expal, series[2].data(), series[3].data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde,
            &rcoomod, rcoopars.data(), series[4].data(), series[5].data(), series[6].data(), cmin.data(),
            tables[0].data(), tables[1].data(), tables[2].data(), &monfile, obs, &parentca, &alox0, &so4admax,
            &so4half, &po4admax, &po4half, &exph, alapars.data(), &fni, series[7].data(), series[8].data(),
            &balfile, msg.data());
  }
};

}  // namespace readinp_call
