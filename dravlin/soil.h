// Soil hydraulic properties from texture and organic matter: bulk density
// by pedotransfer functions, van Genuchten water retention with continuous
// pedotransfer parameters, and water contents from a soil-class table.
#pragma once

#include <cstdint>
#include <string_view>

namespace dravlin {

// Bulk density (g/cm3) from organic carbon oc (%) by one of five
// pedotransfer functions; option 2 also uses clay and silt (%). Any other
// option gives 1.0. Unguarded (the caller checks oc).
float PEDO_RHO(int option, float oc, float clay, float silt) noexcept;

struct Retention {
  float thetas;  // water content at saturation, m3/m3
  float theta;   // water content at the pressure head, m3/m3
};

// Van Genuchten (Mualem) water contents for a topsoil indicator t, bulk
// density d (g/cm3), organic matter om, clay and silt (%), at the pressure
// head h (cm of water, only its magnitude counts). Unguarded: d <= 0 gives
// non-finite values.
Retention MUALVGEN(int t, float d, float om, float clay, float silt, float h) noexcept;

// Water contents from the soil-class table (unit of the table's values).
struct SoilClassWater {
  float sat;  // saturation
  float fc;   // field capacity
  float wp;   // wilting point
};

// Error codes of SWHCAP.
enum : std::int32_t {
  SWHCAP_OK = 0,
  SWHCAP_NO_CODE = 1,        // the class code is not in the table
  SWHCAP_TOO_MANY_ROWS = -1, // the table file has more than 160 rows
  SWHCAP_NO_TABLE = -2,      // no such file, no data line, or a bad record
  SWHCAP_BAD_CLASS = -3,     // class number below 1
  SWHCAP_NOT_OPENED = -4,    // the file is there but cannot be read (no permission, not a
                             // regular file, in UTF-16 or UTF-32, a failure of the system)
  SWHCAP_NO_UNIT = -5,       // the file is there but no unit (file descriptor) was free
  SWHCAP_NO_MEMORY = -6,     // memory ran short (the routine throws; the export gives this)
};

inline constexpr int kMaxSoilClasses = 160;

// Reads the soil-class table file when bit 0 of read_flag is set (and clears
// the flag after a complete read; its lines are read whole, each record a
// code and four numbers over as many lines as they take; a code of the file
// longer than the table's two characters is held as its first two), looks
// the two-character class code up and
// derives the water contents for the class number from clay, silt and organic
// carbon (%). out is written only when the result is SWHCAP_OK. The file is
// closed on every path. The table is kept between calls.
std::int32_t SWHCAP(std::int32_t& read_flag, std::string_view file, std::string_view code,
                    int class_number, float clay, float silt, float oc, SoilClassWater& out);

// Forgets the kept table (for tests and a fresh start).
void reset_soil_class_table() noexcept;

}  // namespace dravlin
