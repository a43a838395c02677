// The engine's project file: site, meteorological data files, soil values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records.h"

namespace dravlin {

// What READMET hands back. The numbers are in/out: they come in with the
// caller's values and keep them when their keyword is absent (or when an
// error ends the call before their step). The texts are set only by the step
// that hands them out, so an unset text means: leave the caller's buffer.
struct MetProject {
  std::optional<std::string> defmetfile;  // climate-normals grid file
  std::optional<std::string> outfile;     // output file, resolved
  std::optional<std::string> outflag;     // its flag character (or blank)
  std::optional<std::string> siteinfo;    // site description
  std::optional<std::string> tempfile;    // data source texts "file;column"
  std::optional<std::string> precfile;
  std::optional<std::string> sunfile;
  float longitude = 0, latitude = 0;      // degrees
  int32_t begyear = 0, metyears = 0;      // first year, number of years
  std::array<int32_t, 3> iresv{};         // 1 monthly, other daily
  float albedo = 0;
  float thetasat = 0, thetafc = 0, thetawp = 0, theta1bar = 0;  // m3/m3
  float clay = 0, silt = 0, sand = 0, orgc = 0;                 // %
  int32_t modbulk = 0;
  float bulkdens = 0;
  float gddlim = 0;                       // growing-season temperature limit
};

// Longest text (a file name, the site text) the engine's 128-byte text
// buffers can hand out.
inline constexpr std::size_t kMaxText = 127;

// Reads the project file named in par.FILE into par (through the library's
// FIL2LIST: lines read whole, "\n", "\r\n" and a lone "\r" ending each),
// checks every keyword against the engine's schema and fills p. The file is
// read once: the list and what it could not hold come from the same bytes.
// A file the list cannot hold whole is refused before anything is taken
// from the list, naming what it could not place: "xReadMet:  Value of key
// <key>  is longer than 256 characters!", "xReadMet:  Key  <key>  is longer
// than 16 characters!" (or "...  from the dictionary is ..."), "xReadMet:
// More than 206 entries: the file is not read from  <word>  on!",
// "xReadMet:  Dictionary  <name>  cannot be read!", a key or a dictionary
// line with a NUL byte inside a word ("xReadMet:  Key  <key>  holds a NUL
// byte inside a word!"). A value with a NUL byte inside a word is no number
// ("xPARGETR: No number in the value of key  <key>  !"). A file name longer than 127
// characters is refused. A site text longer than 127 characters is handed
// out as its first 127 and the reading goes on; when nothing else goes
// wrong the message is then "WReadMet:  SiteInfo is longer than 127
// characters: the site text handed out is cut!". outfile_in is the caller's output file
// name (blank: take the outfile keyword). Marks the entries it consumes with GOT = -1; the typed readers
// set GOT = 1 and append BegYear, MetYears (value text "1") and GDDlim when
// they are absent. Returns an empty text on success, else the "x" message
// (or the "W" note above).
std::string READMET(FILLIST& par, std::string_view outfile_in, MetProject& p);

}  // namespace dravlin
