// The program's project files (app/core: THydrology::ReadInputFile over the
// engine's READMET, and the mapping of the window onto the keywords): a
// project (part 0) and the dictionary of aliases it may name (part 1, "dict")
// opened as the program opens it; a project that opens is saved as the
// program saves it (ProjectFileText) and must open again with the same values.
#include <optional>

#include "FuzzSupport.h"
#include "core/DataFileSource.h"
#include "core/Errors.h"
#include "core/Project.h"
#include "core/THydrology.h"
#include "core/Ugenfuncs.h"

namespace {

THydrology& store() {
  static THydrology h(BRISKO_LIB_DIR);
  return h;
}

struct Opened {
  std::array<std::string, ParamKeywords.size()> values;
  std::array<int32_t, 3> res{1, 1, 1};
  std::vector<KeywordValue> extras;
  float lat = 0, lon = 0;
  int32_t years = 0;
};

// What the program takes from a project; nothing when it does not open.
std::optional<Opened> open_project(const std::string& file) {
  THydrology& h = store();
  try {
    fuzz::in_scratch([&] { h.ReadInputFile(file); });
  } catch (const EBriskoError&) {
    return std::nullopt;
  }
  Opened o;
  bool read = false;
  std::string value;
  h.GetKeywordText("TimeResolution", read, value);
  if (read) {
    try {
      o.res = ParseTimeResolution(value);
    } catch (const EConvertError&) {
      return std::nullopt;
    }
  }
  for (std::size_t i = 0; i < ParamKeywords.size(); ++i) {
    h.GetKeywordText(ParamKeywords[i], read, value);
    if (read) o.values[i] = StripTrailingBlanks(value);
    std::string first;
    h.GetKeywordValue(ParamKeywords[i], read, first);
    fuzz::check(first.size() <= 63, "GetKeywordValue longer than 63 characters");
  }
  for (const char* k : HiddenKeywords) {
    const std::string key = k;
    if (h.CountKnownKeywords(1, &key) == 0) continue;
    h.GetKeywordText(key, read, value);
    o.extras.emplace_back(key, value);
  }
  const DataFileSource sun = DataFileSource::FromBytes(o.values[SunFileIndex], true);
  fuzz::check(sun.Flag() == 0 || sun.Flag() == 'h' || sun.Flag() == 'E', "sunshine source: another unit flag");
  for (int unit = 0; unit < 3; ++unit) {
    const std::string spec = sun.SunshineSpec(unit, "/project/");
    const char f = DataFileSource::FromBytes(spec, true).Flag();
    if (!sun.IsBlank() && unit > 0)
      fuzz::check(f == (unit == 1 ? 'h' : 'E'), "SunshineSpec: the chosen unit flag is not there", spec);
  }
  o.lat = h.Latitude;
  o.lon = h.Longitude;
  o.years = h.NYears;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  store();  // loads the libraries once, before the descriptors are counted
  const auto parts = fuzz::split_parts(data, size, 2);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("project.txt", parts[0]);
  s.write("dict", parts[1]);

  fuzz::FdWatch fds;
  const std::optional<Opened> first = open_project(file);
  fds.verify();
  if (!first) return 0;
  const THydrology& h = store();
  fuzz::check(std::isfinite(h.Latitude) && std::isfinite(h.Longitude) && std::isfinite(h.Albedo),
              "a non-finite site value");

  // Saved as the window saves it (a project always names its sunshine unit),
  // it opens again with the same values. Values near the 256-character line
  // limit are passed over: a saved line is longer than its value.
  std::array<std::string, ParamKeywords.size()> values = first->values;
  if (values[SunshineUnitsIndex].empty()) values[SunshineUnitsIndex] = SunshineUnitTexts[0][0];
  for (const auto& v : values)
    if (v.size() > 200) return 0;
  for (const auto& [k, v] : first->extras)
    if (v.size() > 200) return 0;
  const std::string saved = ProjectFileText(values, first->res, first->extras);
  const std::string again = s.write("saved.txt", saved);
  const std::optional<Opened> second = open_project(again);
  fuzz::check(second.has_value(), "a saved project does not open again", saved);
  for (std::size_t i = 0; i < values.size(); ++i)
    fuzz::check(second->values[i] == values[i], "a value changed by saving and opening", ParamKeywords[i]);
  fuzz::check(second->res == first->res, "the resolutions changed by saving and opening");
  // A hidden keyword written with no value takes its default, as an absent
  // one does (a repeated key may still have carried it into the save).
  const auto set_ones = [](const std::vector<KeywordValue>& extras) {
    std::vector<KeywordValue> out;
    for (const auto& kv : extras)
      if (!kv.second.empty()) out.push_back(kv);
    return out;
  };
  fuzz::check(set_ones(second->extras) == set_ones(first->extras),
              "a hidden keyword changed by saving and opening");
  fuzz::check(second->lat == first->lat && second->lon == first->lon && second->years == first->years,
              "the site changed by saving and opening");
  return 0;
}
