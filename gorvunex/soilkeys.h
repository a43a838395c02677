// The keys of a soil model's input file as data: for each key, in the order
// in which the readers fetch it, the kind of value, the default (a key
// fetched without its key in the file is appended to the parameter list with
// this default), the model families that read it and the output it fills.
// The readers take defaults and families from here; the tests derive the
// expected appended entries from the same rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gorvunex {

// Model families, from the first characters of the model name.
enum class Family : uint8_t { none = 0, qvz = 1, gorva = 2, gorva2 = 4 };

// Bit masks of families.
inline constexpr uint8_t kQ = 1, kG = 2, kG2 = 4, kQG = kQ | kG, kGG2 = kG | kG2, kAll = kQ | kG | kG2;

// The family of a model name (slot 0 of the list, up to its first NUL or
// trailing blanks), compared exactly, case included: "QVZ..." is QVZ,
// "GORVA2..." GORVA2, "GORVA" with any other sixth character (or none) GORVA.
Family family_of(std::string_view model) noexcept;

enum class KeyKind : uint8_t {
  text,     // a text value the reader handles itself
  numbers,  // a count of numbers the reader reads itself (read flag -1)
  real,     // the first number of the value, a 32-bit float
  integer,  // the first number of the value, a 32-bit integer
  series,   // a number for every step of the period, or 'file;column'
  row,      // a series into row `index` of a (9, IB:IE) table
};

// Which values of a key are appended when it is absent and fetched:
//  accessor  - appended by the accessor with DEF 1 and GOT 1;
//  reader    - appended by the reader itself with DEF -1 (GOT as the row says);
//  none      - never appended (no default, or the reader keeps its default
//              without an entry).
enum class Append : uint8_t { none, accessor, reader };

struct KeyRow {
  std::string_view key;
  KeyKind kind;
  Append append;
  float dflt;            // the default of a real, integer, series or row key
  uint8_t families;      // kQ | kG | kG2
  int32_t arg;           // argument number of the reader's output (0: work storage)
  int32_t index;         // table row, vector element or matrix element (1-based); 0: whole argument
  int32_t got_appended;  // read flag of an appended entry
};

// The soil-model input keys in reading order. Observation keys ("<name>obs",
// one per output variable) follow these.
inline constexpr std::array<KeyRow, 78> kSoilKeys{{
    {"SiteInfo", KeyKind::text, Append::none, 0.0f, kAll, 7, 0, 0},
    {"period", KeyKind::numbers, Append::none, 0.0f, kAll, 8, 0, 0},
    {"parentCa", KeyKind::real, Append::accessor, -1.0f, kQ, 43, 0, 1},
    {"thick", KeyKind::real, Append::none, 0.0f, kAll, 12, 0, 0},
    {"bulkdens", KeyKind::real, Append::none, 0.0f, kAll, 13, 0, 0},
    {"Theta", KeyKind::series, Append::accessor, 0.3f, kAll, 14, 0, 1},
    {"pCO2fac", KeyKind::series, Append::accessor, 20.0f, kAll, 15, 0, 1},
    {"CEC", KeyKind::real, Append::none, 0.0f, kAll, 16, 0, 0},
    {"Excmod", KeyKind::integer, Append::accessor, 1.0f, kAll, 21, 0, 1},
    {"ECa_0", KeyKind::real, Append::accessor, -1.0f, kAll, 17, 0, 1},
    {"EMg_0", KeyKind::real, Append::accessor, -1.0f, kAll, 18, 0, 1},
    {"EK_0", KeyKind::real, Append::accessor, -1.0f, kQ, 19, 0, 1},
    {"bsat_0", KeyKind::real, Append::accessor, -1.0f, kAll, 20, 0, 1},
    {"lgKHBC", KeyKind::real, Append::none, 0.0f, kAll, 22, 13, 0},   // (1,3)
    {"lgKAlBC", KeyKind::real, Append::none, 0.0f, kAll, 22, 14, 0},  // (2,3)
    {"expAl", KeyKind::real, Append::accessor, 3.0f, kAll, 23, 0, 1},
    {"lgKAlox", KeyKind::series, Append::none, 0.0f, kAll, 24, 0, 0},
    {"SO4admax", KeyKind::real, Append::accessor, 0.0f, kAll, 45, 0, 1},
    {"SO4half", KeyKind::real, Append::none, 0.0f, kAll, 46, 0, 0},
    {"Nim_acc", KeyKind::series, Append::accessor, 0.0f, kAll, 25, 0, 1},
    {"Cpool_0", KeyKind::real, Append::accessor, 0.0f, kAll, 26, 0, 1},
    {"CNrat_0", KeyKind::real, Append::accessor, 0.0f, kAll, 27, 0, 1},
    {"CNratmin", KeyKind::real, Append::accessor, 10.0f, kAll, 28, 0, 1},
    {"CNratmax", KeyKind::real, Append::accessor, 40.0f, kAll, 29, 0, 1},
    {"CNratseq", KeyKind::real, Append::accessor, 0.0f, kAll, 30, 0, 1},
    {"f_de", KeyKind::real, Append::accessor, 0.0f, kAll, 31, 0, 1},
    {"cRCOO", KeyKind::series, Append::accessor, 0.0f, kAll, 34, 0, 1},
    {"RCOOmod", KeyKind::integer, Append::accessor, -1.0f, kAll, 32, 0, 1},
    {"RCOOpars", KeyKind::numbers, Append::none, 0.0f, kAll, 33, 0, 0},
    {"cN_min", KeyKind::real, Append::accessor, 0.0f, kAll, 37, 2, 1},
    {"cCa_min", KeyKind::real, Append::accessor, 0.0001f, kAll, 37, 4, 1},
    {"cMg_min", KeyKind::real, Append::accessor, 0.0001f, kAll, 37, 5, 1},
    {"cK_min", KeyKind::real, Append::accessor, 0.0001f, kAll, 37, 6, 1},
    {"cP_min", KeyKind::real, Append::accessor, 0.0f, kAll, 37, 9, 1},
    {"TempC", KeyKind::series, Append::accessor, 8.0f, kAll, 35, 0, 1},
    {"percol", KeyKind::series, Append::none, 0.0f, kAll, 36, 0, 0},
    {"Ca_we", KeyKind::row, Append::accessor, 0.0f, kAll, 38, 4, 1},
    {"Mg_we", KeyKind::row, Append::accessor, 0.0f, kAll, 38, 5, 1},
    {"K_we", KeyKind::row, Append::accessor, 0.0f, kAll, 38, 6, 1},
    {"Na_we", KeyKind::row, Append::accessor, 0.0f, kAll, 38, 7, 1},
    {"P_we", KeyKind::row, Append::accessor, 0.0f, kAll, 38, 9, 1},
    {"F_growth", KeyKind::series, Append::none, 0.0f, kQG, 0, 0, 0},
    {"ctNst", KeyKind::real, Append::accessor, 0.0f, kQG, 39, 2, 1},
    {"ctCast", KeyKind::real, Append::accessor, 0.0f, kQG, 39, 4, 1},
    {"ctMgst", KeyKind::real, Append::accessor, 0.0f, kQG, 39, 5, 1},
    {"ctKst", KeyKind::real, Append::accessor, 0.0f, kQG, 39, 6, 1},
    {"ctPst", KeyKind::real, Append::accessor, 0.0f, kQG, 39, 9, 1},
    {"N_gupt", KeyKind::row, Append::accessor, 0.0f, kQG, 39, 2, 1},
    {"Ca_upt", KeyKind::row, Append::accessor, 0.0f, kQG, 39, 4, 1},
    {"Mg_upt", KeyKind::row, Append::accessor, 0.0f, kQG, 39, 5, 1},
    {"K_upt", KeyKind::row, Append::accessor, 0.0f, kQG, 39, 6, 1},
    {"P_upt", KeyKind::row, Append::accessor, 0.0f, kQG, 39, 9, 1},
    {"N_fix", KeyKind::series, Append::accessor, 0.0f, kAll, 53, 0, 1},
    {"SO2_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 1, 1},
    {"NOx_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 2, 1},
    {"NH3_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 3, 1},
    {"Ca_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 4, 1},
    {"Mg_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 5, 1},
    {"K_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 6, 1},
    {"Na_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 7, 1},
    {"Cl_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 8, 1},
    {"P_dep", KeyKind::row, Append::accessor, 0.0f, kAll, 40, 9, 1},
    {"AddSO4ss", KeyKind::integer, Append::accessor, 0.0f, kAll, 11, 0, 1},
    {"monfile", KeyKind::text, Append::reader, 0.0f, kAll, 41, 0, 0},
    {"balfile", KeyKind::text, Append::none, 0.0f, kAll, 54, 0, 0},
    {"Carbonat", KeyKind::real, Append::accessor, 0.0f, kGG2, 43, 0, 1},
    {"Alox_0", KeyKind::real, Append::accessor, 1.0e9f, kGG2, 44, 0, 1},
    {"PO4admax", KeyKind::real, Append::accessor, 0.0f, kGG2, 47, 0, 1},
    {"PO4half", KeyKind::real, Append::none, 0.0f, kGG2, 48, 0, 0},
    {"lgKHAl", KeyKind::real, Append::none, 0.0f, kGG2, 22, 7, 0},   // (1,2)
    {"lgKHCa", KeyKind::real, Append::none, 0.0f, kGG2, 22, 13, 0},  // (1,3), as lgKHBC
    {"lgKHMg", KeyKind::real, Append::none, 0.0f, kGG2, 22, 19, 0},  // (1,4)
    {"lgKHK", KeyKind::real, Append::none, 0.0f, kGG2, 22, 25, 0},   // (1,5)
    {"expH", KeyKind::real, Append::accessor, 2.0f, kGG2, 49, 0, 1},
    {"AlApars", KeyKind::numbers, Append::none, 0.0f, kGG2, 50, 0, 0},
    {"f_ni", KeyKind::real, Append::accessor, 1.0f, kGG2, 51, 0, 1},
    {"Al_we", KeyKind::series, Append::none, 0.0f, kGG2, 52, 0, 0},
    {"ratwAlBC", KeyKind::numbers, Append::reader, 0.0f, kGG2, 0, 0, -1},
}};

// The water-body keys, read from the same list after the soil keys
// (families QVZ and GORVA only).
inline constexpr std::array<KeyRow, 13> kWaterKeys{{
    {"Area_c", KeyKind::real, Append::accessor, 0.0f, kQG, 7, 0, 1},
    {"Area_l", KeyKind::real, Append::none, 0.0f, kQG, 8, 0, 0},
    {"depth_l", KeyKind::real, Append::none, 0.0f, kQG, 9, 0, 0},
    {"retSO4", KeyKind::real, Append::accessor, 0.0f, kQG, 13, 1, 1},
    {"retNO3", KeyKind::real, Append::accessor, 0.0f, kQG, 13, 2, 1},
    {"pCO2facw", KeyKind::real, Append::none, 0.0f, kQG, 10, 0, 0},
    {"expAlw", KeyKind::real, Append::none, 0.0f, kQG, 11, 0, 0},
    {"lgKAloxw", KeyKind::real, Append::none, 0.0f, kQG, 12, 0, 0},
    {"Orgmodw", KeyKind::integer, Append::accessor, -1.0f, kQG, 14, 0, 1},
    {"Orgparw", KeyKind::numbers, Append::none, 0.0f, kQG, 15, 0, 0},
    {"mDOCw", KeyKind::series, Append::none, 0.0f, kQG, 16, 0, 0},
    {"retNH4", KeyKind::real, Append::accessor, 0.0f, kG, 13, 3, 1},
    {"AlAparw", KeyKind::numbers, Append::none, 0.0f, kG, 17, 0, 0},
}};

// The row of a key; a key that is not in the table does not compile where
// the call is evaluated at compile time.
template <std::size_t N>
consteval const KeyRow& key_row(const std::array<KeyRow, N>& table, std::string_view key) {
  for (const KeyRow& r : table) {
    if (r.key == key) return r;
  }
  throw "no such key";
}

constexpr bool reads(const KeyRow& r, Family f) noexcept {
  return (r.families & static_cast<uint8_t>(f)) != 0;
}

}  // namespace gorvunex
