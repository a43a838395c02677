// Meteorological data of a run.
#include "getmet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datin00.h"
#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "flib/text.h"
#include "pickcli.h"
#include "solar.h"
#include "todaily.h"

namespace dravlin {

namespace {

constexpr float kDefaultWetDays = 13.0f;  // wet days a month without a grid cell
constexpr std::size_t kGridNameMax = 128;  // the grid file name the lookup takes

// The sunshine unit flags ("/h" hours, "/E" radiation) stand where the
// program puts them: directly before the ";" of the column, or at the very
// end. Each one found there is replaced by one blank, as often as they
// repeat (a project may carry the flag that the program adds once more); a
// flag elsewhere (a folder "/home/...") is part of the name.
void take_flags(std::string& spec, bool& hours, bool& energy) {
  for (bool found = true; found;) {
    found = false;
    std::string parts[2];
    flib::SPLITDLM(spec, ';', parts, spec.size());
    const std::size_t ends[2] = {flib::trim_blanks(parts[0]).size(),
                                 flib::trim_blanks(spec).size()};
    for (std::size_t end : ends) {
      if (end < 2) continue;
      const std::string_view tail = std::string_view(spec).substr(end - 2, 2);
      if (tail == "/h" || tail == "/E") {
        (tail == "/h" ? hours : energy) = true;
        spec.replace(end - 2, 2, " ");
        found = true;
        break;
      }
    }
  }
}

// The work series of a call. A run over many years needs several megabytes
// of them, and memory already in place is neither cleared nor faulted in
// again: a call takes a set that an earlier call gave back (a new one when
// none is spare) and gives it back when it ends, so that the next call, on
// whatever thread, finds the memory in place. Every call writes what it
// reads; nothing in them outlives the call.
// The daily results are made in work series as well and handed out only
// when every value is finite, so that the caller's series are written only
// on success.
struct WorkSeries {
  std::vector<float> temp, prec, psun;
  std::vector<float> tempd, precd, psund, ened;
  WorkSeries* next = nullptr;  // the next spare set
};

// The spare sets, kept between calls: as many as calls ran at one time,
// taken and given back under their lock (held only for that, never while a
// call works). Nothing is kept per thread. Made when the library is loaded;
// the sets are freed when it is unloaded.
struct SpareWork {
  flib::KeptMutex lock;
  WorkSeries* first = nullptr;
  SpareWork() = default;
  SpareWork(const SpareWork&) = delete;
  SpareWork& operator=(const SpareWork&) = delete;
  ~SpareWork() { free_all(take_all()); }

  WorkSeries* take_all() noexcept {
    const std::lock_guard<flib::KeptMutex> hold(lock);
    return std::exchange(first, nullptr);
  }
  static void free_all(WorkSeries* w) noexcept {
    while (w != nullptr) delete std::exchange(w, w->next);
  }
};
SpareWork spare_work;

// One set of work series for the length of a call: a spare one, or a new
// one (std::bad_alloc when there is no memory for it), given back at the end.
class Work {
 public:
  Work() : w_(take()) {}
  ~Work() {
    const std::lock_guard<flib::KeptMutex> hold(spare_work.lock);
    w_->next = spare_work.first;
    spare_work.first = w_;
  }
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  WorkSeries& operator*() const noexcept { return *w_; }

 private:
  static WorkSeries* take() {
    {
      const std::lock_guard<flib::KeptMutex> hold(spare_work.lock);
      if (WorkSeries* w = spare_work.first) {
        spare_work.first = std::exchange(w->next, nullptr);
        return w;
      }
    }
    return new WorkSeries;
  }
  WorkSeries* w_;
};

// At least n values in v (grown only: values beyond what a call writes are
// never read).
std::span<float> at_least(std::vector<float>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
  return {v.data(), n};
}

bool all_finite(std::span<const float> v) noexcept {
  return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

void release_getmet_work() noexcept { SpareWork::free_all(spare_work.take_all()); }

std::string GETMET(std::string_view defmetfile, std::string_view tempfile,
                   std::string_view precfile, std::string_view sunfile, float longitude,
                   float latitude, int32_t ny, std::span<const int32_t, 3> iresv,
                   std::span<float> tempd, std::span<float> precd, std::span<float> psund,
                   std::span<float> ened, std::size_t room) {
  if (ny < 1 || ny > kMaxYears)
    return "xGetMet: Number of years must be between 1 and " + std::to_string(kMaxYears) + "!";
  // Beyond a pole, or no number at all: day length and radiation would be
  // nonsense (negative radiation, or NaN).
  if (!(latitude >= -90.0f && latitude <= 90.0f))
    return "xGetMet: Latitude must lie between -90 and 90 degrees!";
  if (!std::isfinite(longitude)) return "xGetMet: Longitude is not a finite number!";
  const std::size_t ndays = static_cast<std::size_t>(kDaysPerYear) * static_cast<std::size_t>(ny);
  const std::size_t nmon = 12 * static_cast<std::size_t>(ny);
  std::array<int32_t, 3> jres = {iresv[0], iresv[1], iresv[2]};

  const std::string_view specs[3] = {tempfile, precfile, sunfile};
  bool given[3];
  for (int k = 0; k < 3; ++k) given[k] = !flib::trim_blanks(specs[k]).empty();
  const std::size_t sun_len = flib::trim_blanks(sunfile).size();

  // Work series of the call (monthly input uses the first 12*ny values).
  const Work lease;
  WorkSeries& ws = *lease;
  const std::span<float> temp = at_least(ws.temp, ndays);
  const std::span<float> prec = at_least(ws.prec, ndays);
  const std::span<float> psun = at_least(ws.psun, ndays);
  const std::span<float> out_temp = at_least(ws.tempd, ndays);
  const std::span<float> out_prec = at_least(ws.precd, ndays);
  const std::span<float> out_psun = at_least(ws.psund, ndays);
  const std::span<float> out_ened = at_least(ws.ened, ndays);
  std::vector<float> wetdm(nmon, kDefaultWetDays);

  // Normals of the site's cell: groups temperature, precipitation, auxiliary,
  // wet days, sunshine. The wet days serve monthly precipitation data too.
  std::array<std::array<float, 12>, 5> cell{};
  int32_t istat = PICKCLI_NO_CELL;
  flib::OpenError grid_why = flib::OpenError::missing;
  const bool grid_named = !flib::is_blank(defmetfile);
  if (grid_named) {
    const std::string_view grid = flib::trim(defmetfile);
    if (flib::trim_blanks(defmetfile).size() > kGridNameMax)
      return "xGetMet: DefMetFile name longer than " + std::to_string(kGridNameMax) +
             " characters!";
    PICKCLI(grid, longitude, latitude, cell[0], cell[1], cell[2], cell[3], cell[4], istat, &grid_why);
    // A grid that is there but cannot be read is refused, even where only
    // its wet days would be taken: they would otherwise turn into the
    // default 13 a month without a word.
    if (istat == PICKCLI_NOT_OPENED || istat == PICKCLI_NO_UNIT)
      return flib::open_failure("xGetMet: ", "DefMetFile", grid, grid_why, false, room);
    if (istat == PICKCLI_FOUND)
      for (std::size_t i = 0; i < nmon; ++i) wetdm[i] = cell[3][i % 12];
  }
  if (!given[0] || !given[1] || !given[2]) {
    if (!grid_named) return "xGetMet: DefMetFile not specified!";
    if (istat < 0) return "xGetMet: Error in DefMetFile!";
    if (istat != PICKCLI_FOUND) return "xGetMet: No data in DefMetFile for this location!";
  }

  // The cell's group for every year, as a monthly series.
  auto from_normals = [&](std::span<float> work, const std::array<float, 12>& group) {
    for (std::size_t i = 0; i < nmon; ++i) work[i] = group[i % 12];
  };
  std::string msg;
  auto read_file = [&](std::string_view spec, int32_t res, std::span<float> work) {
    const std::size_t n = res == 1 ? nmon : ndays;
    DATIN00(spec, 1, 1, static_cast<int32_t>(n), work.first(n), msg, room);
    return msg.empty();
  };

  // Temperature and precipitation.
  const std::span<float> work[2] = {temp, prec};
  for (int k = 0; k < 2; ++k) {
    if (!given[k]) {
      from_normals(work[k], cell[k]);
      jres[k] = 1;
    } else if (!read_file(specs[k], jres[k], work[k])) {
      return msg;
    }
  }

  // Sunshine: percent, hours ("/h") or global radiation ("/E").
  bool radiation = false;
  if (!given[2]) {
    from_normals(psun, cell[4]);
    jres[2] = 1;
  } else {
    std::string spec(sunfile);
    bool hours = false;
    if (sun_len >= 3) take_flags(spec, hours, radiation);
    if (hours) radiation = false;  // hours win when both are given
    if (!read_file(spec, jres[2], psun)) return msg;

    if (hours) {
      // Day length in hours, or its monthly sums for monthly data.
      std::array<float, kDaysPerYear> shinev{};
      for (int d = 1; d <= kDaysPerYear; ++d) shinev[d - 1] = 2.0f * SUNDOWN(latitude, d);
      std::size_t steps = kDaysPerYear;
      if (jres[2] == 1) {
        std::array<float, 12> sums{};
        for (int m = 0; m < 12; ++m)
          for (int d = JCUM[m]; d < JCUM[m + 1]; ++d) sums[m] += shinev[d];
        std::copy(sums.begin(), sums.end(), shinev.begin());
        steps = 12;
      }
      for (std::size_t y = 0; y < static_cast<std::size_t>(ny); ++y)
        for (std::size_t k = 0; k < steps; ++k) {
          float& v = psun[y * steps + k];
          v = shinev[k] <= 0.0f ? 0.0f : std::min(100.0f, 100.0f * v / shinev[k]);
        }
    } else if (radiation) {
      if (jres[2] == 1) {
        // Monthly means spread over the days in the shape of the
        // extraterrestrial radiation; a month without daylight takes the
        // monthly value on each day.
        std::array<float, kDaysPerYear> etopd{};
        TOPENE(latitude, etopd);
        std::array<float, 12> factor{};
        std::array<bool, 12> dark{};
        for (int m = 0; m < 12; ++m) {
          float total = 0.0f;
          for (int d = JCUM[m]; d < JCUM[m + 1]; ++d) total += etopd[d];
          dark[m] = !(total > 0.0f);
          factor[m] = dark[m] ? 1.0f : static_cast<float>(JCUM[m + 1] - JCUM[m]) / total;
        }
        for (std::size_t y = 0; y < static_cast<std::size_t>(ny); ++y)
          for (int m = 0; m < 12; ++m) {
            const float v = psun[12 * y + m];
            for (int d = JCUM[m]; d < JCUM[m + 1]; ++d)
              out_ened[static_cast<std::size_t>(kDaysPerYear) * y + d] = dark[m] ? v : v * factor[m] * etopd[d];
          }
      } else {
        std::copy(psun.begin(), psun.end(), out_ened.begin());
      }
      GRNDSUN(latitude, ny, out_ened, psun);
      jres[2] = 0;
    }
  }

  MAKDAILY(ny, jres, temp, prec, wetdm, psun, out_temp, out_prec, out_psun);
  if (!radiation) GRNDENE(latitude, ny, out_psun, out_ened);

  // Values near the float limit in a data file or the grid can still end as
  // infinite or NaN: the series are then refused, naming the variable and
  // the file it came from (the wet days of the grid feed the precipitation).
  auto source = [&](int k) {
    return std::string(flib::trim(given[k] ? specs[k] : defmetfile));
  };
  const bool wet_days_finite = all_finite(wetdm);
  const struct {
    std::span<const float> series;
    const char* name;
    std::string file;
  } results[4] = {
      {out_temp, "temperature", source(0)},
      {out_prec, "precipitation", wet_days_finite ? source(1) : std::string(flib::trim(defmetfile))},
      {out_psun, "relative sunshine", source(2)},
      {out_ened, "global radiation", source(2)},
  };
  for (const auto& r : results)
    if (!all_finite(r.series))
      return flib::file_message(std::string("xGetMet: Daily ") + r.name + " from  ", r.file, "  is not a finite number!",
                                room);
  std::copy(out_temp.begin(), out_temp.end(), tempd.begin());
  std::copy(out_prec.begin(), out_prec.end(), precd.begin());
  std::copy(out_psun.begin(), out_psun.end(), psund.begin());
  std::copy(out_ened.begin(), out_ened.end(), ened.begin());
  return {};
}

}  // namespace dravlin
