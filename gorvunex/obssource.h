// Observation sources: the input-file key "<name>obs" (or
// "<name>obs_<K>") of a model output variable names its observations, either
// one constant observation ("time value [value2]") or an observation file
// with its columns ("file[/k];[fac*]\col [\col2]"), and fills that
// variable's output-variable record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "flib/fillist.h"
#include "records.h"

namespace gorvunex {

// A value text taken apart, before anything is written. It holds its texts
// in place: a value that reads is parsed without allocating.
struct ObsValue {
  bool constant = false;
  // Constant observation: up to three numbers (time, value, second value).
  int32_t nvals = 0;
  std::array<float, 3> vals{};
  // File source.
  bool has_file = false;  // the file part is not empty
  // The file part made a full path (at most 256 characters).
  std::array<char, OUTVAR_FILELEN> path{};
  std::size_t path_len = 0;
  std::string_view path_text() const noexcept { return {path.data(), path_len}; }
  char kind = 'x';        // the letter after "/" at the end of the file part, else "x"
  int32_t col = 1;        // column of word 1 (1 without one, 0 for a name)
  int32_t col2 = 0;       // column of word 2, 0 without one
  float fac = 1.0f;       // factor of word 1
};

// The observation key of a variable: the name with TABs and NULs made blanks
// and trailing blanks removed, "obs", and with K "_" and K. Nothing when K
// lies outside -99..999 or the key would not fit the list's 16 characters
// (such a key cannot exist). Held in place.
struct ObsKey {
  std::array<char, FILLIST_KEYLEN> text{};
  std::size_t size = 0;
  std::string_view view() const noexcept { return {text.data(), size}; }
  friend bool operator==(const ObsKey& a, std::string_view b) noexcept { return a.view() == b; }
};
std::optional<ObsKey> obs_key(std::string_view name, std::optional<int32_t> k) noexcept;

// Why a value gives nothing to write.
enum class ObsProblem : uint8_t {
  none,    // it reads (or is blank: nothing to write, nothing wrong)
  number,  // a constant whose items do not all read as numbers
  column,  // a column word whose factor, term or column number does not read
  term,    // a column word that adds a term ("\2+5"): no reader of observations adds one
  path,    // a full path longer than the record's 256 characters
};

struct ObsParse {
  std::optional<ObsValue> value;  // what the record receives; empty: nothing
  ObsProblem problem = ObsProblem::none;
  std::string word;  // column: the word that does not read
};

// Parses an observation value (the entry's whole value text). dir is the
// list's directory field, put in front of a relative file part. A blank
// value gives nothing (and no problem).
//
// Constant or file: the one rule of flib/IOlib/colfiles.h (is_constant_spec:
// the first word written as a number); every word of a constant must read
// as a number (constant_numbers), the first three are taken. A column word
// reads through the column-reference parser and adds no term.
ObsParse parse_obs_value(std::string_view value, std::string_view dir);

// Writes a parsed value into the record: TYPE always; a constant sets
// FILE "1obsonly", OK -1, COL 1, COL2 2, FAC 1, PAR[2] 0 and then
// PAR[0..nvals-1]; a file source sets OK (-1 with a file part, else
// 0), FILE (only with a file part), COL, COL2 and FAC.
void apply_obs_value(const ObsValue& v, OUTVAR& rec) noexcept;

// GETOBS: the observation record of one variable. Nothing happens when mdx
// is null or the key is absent, cannot exist or has a blank value. Else
// name is passed unchanged (its whole length) to the model-index function
// mdx; a result of 0 or less (the model has no such variable) ends the
// call. Else the value is parsed and, when it reads, written into
// obsrec[j-1] for the result j, unless nrec >= 0 is given and j exceeds
// it. With nrec < 0 obsrec must hold every index mdx can return. The list
// is not changed.
// Returns an empty text, or, when the variable's observations found no
// record (a value that does not read, j beyond nrec), what went wrong with
// the key named ("No number in the value of key  SO4obs  !"), for a reader
// to put behind its own name. `filled`, when the caller read the list from
// its file itself, says which values held a NUL byte inside a word: such a
// constant observation is no number.
std::string GETOBS(MDXFN mdx, const FILLIST& par, std::string_view name, OUTVAR* obsrec,
                   std::optional<int32_t> k, int32_t nrec = -1, const flib::FilReport* filled = nullptr);

}  // namespace gorvunex
