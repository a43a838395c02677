// Parameter list (FILLIST): keyword files read into keys and value texts,
// key lookup, and the typed accessors that turn entries into numbers and
// vectors and record defaults for keys the file lacks.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records.h"
#include "flib/IOlib/units.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// Entries a keyword file may fill; the rest of the 256 slots is room for the
// defaults the accessors append.
inline constexpr int32_t FILLIST_MAXREAD = FILLIST_NREAD;

// KEY(i) and LINE(i), i = 1..256, as the whole blank-padded field.
inline std::string_view fil_key(const FILLIST& par, int32_t i) noexcept {
  return {par.KEY[i - 1], FILLIST_KEYLEN};
}
inline std::string_view fil_line(const FILLIST& par, int32_t i) noexcept {
  return {par.LINE[i - 1], FILLIST_LINELEN};
}
// Number of entries that can be looked at: N clamped to 0..256 (N is -1 when
// the keyword file was missing; a record from outside may hold anything).
int32_t fil_count(const FILLIST& par) noexcept;

// What FIL2LIST could not place in the record: the fields have fixed sizes
// and the list a fixed number of entries, and FIL2LIST itself has no
// message. The readers with a message (the soil-model reader, the engine's
// project reader) refuse a file whose report is not clean, with
// fil_report_message.
struct FilReport {
  // First entry whose value is held cut to its 256 characters (0: none).
  int32_t long_value = 0;
  std::string value_key;  // its key as the list holds it
  // First entry whose key is held cut to its 16 characters (0: none): the
  // key word of the file, or the key text a dictionary line gives it.
  int32_t long_key = 0;
  std::string key_text;  // that key whole
  bool key_from_dictionary = false;
  // The file goes on after the 206th entry: the first word of the first
  // line left out (an entry or a "Dictionary" line).
  bool left_out = false;
  std::string first_left_out;
  // NUL bytes inside a word (flib/lineends.h nul_run_inside), which the
  // list holds as blanks, the word as two: the first entry whose key word
  // holds one (0: none; the list holds the key up to the NUL), with its key
  // as the list holds it; every entry whose value holds one (a reader takes
  // no number from such a value); a line of the dictionary that holds one.
  int32_t nul_key = 0;
  std::string nul_key_text;
  std::bitset<FILLIST_NKEY> nul_value;
  bool nul_in_dictionary = false;
  // A dictionary was named, but it cannot be opened: no key was renamed.
  bool dictionary_unread = false;
  std::string dictionary;  // the dictionary's name (empty: none named)
  OpenError dictionary_why = OpenError::missing;  // why it cannot be opened

  // Entry i (1-based) has a value with a NUL byte inside a word.
  bool nul_in_value(int32_t i) const noexcept {
    return i >= 1 && i <= FILLIST_NKEY && nul_value[static_cast<std::size_t>(i - 1)];
  }

  bool clean() const noexcept {
    return long_value == 0 && long_key == 0 && !left_out && !dictionary_unread && nul_key == 0 && !nul_in_dictionary;
  }
};

// The message of a reader for a report that is not clean, the reader's
// prefix ("xREADINP: ") in front; empty for a clean report. One thing is
// named: a NUL byte inside a key word ("Key  <key>  holds a NUL byte inside
// a word!", the key as the list holds it) or a dictionary line ("Dictionary
// <name>  holds a NUL byte inside a word!"), then a key or value cut (the
// earlier entry; the key when both are), then the entries left out, then
// the dictionary that cannot be read. A value with a NUL inside a word is
// not named here: the reader refuses it where it reads a number from it
// (nul_in_value); as a text it reads with a blank in the NUL's place.
std::string fil_report_message(const FilReport& r, std::string_view prefix);

// FIL2LIST: reads the keyword file named in par.FILE (up to its first NUL or
// its trailing blanks) into KEY/LINE(1..N), sets GOT = DEF = 0 for them and
// DIR = the name up to and including its last "\" or "/". At most 206
// entries. When the file is not read, N says why (fil_open_code) and the
// rest of the record is left as it was: FILLIST_MISSING (-1) no file of
// that name, FILLIST_NOT_OPENED (-2) a file that is there but cannot be
// read (no permission, not a regular file, in UTF-16 or UTF-32, a failure of the
// system), FILLIST_NO_UNIT (-3) no unit or file descriptor was free. A
// "Dictionary" line names a file of key aliases (the name is taken whole);
// when that file cannot be read, the entries stay as read (their keys not
// renamed), N is -4, -5 or -6 for the same three reasons, and the report
// names the dictionary and why.
// Lines are read whole, however long (a key, a value or a comment may start
// anywhere on them). The record's fields have fixed sizes: a key is held as
// its first 16 characters and a value as its first 256. Returns what did
// not find its place (see FilReport): readers with a message report it.
// With N < 0, *why (when given) says why the file was not opened
// (flib/IOlib/units.h).
FilReport FIL2LIST(FILLIST& par, OpenError* why = nullptr);

// FIL2LIST's N for a file it could not open, by the reason.
int32_t fil_open_code(OpenError why) noexcept;

// KEYINDEX: idx = first entry 1..N whose key is the keyword (leading and
// trailing white space of the keyword ignored; rest of the key blank, TAB or
// NUL); true when found, else idx = 0.
bool KEYINDEX(const FILLIST& par, std::string_view keyword, int32_t& idx);

// KEYINDXS: all matching entries (rest of the key blanks only): nfound = their
// count, indv = their numbers in ascending order (at most indv.size() are
// stored; nfound still counts all). True when nfound > 0.
bool KEYINDXS(const FILLIST& par, std::string_view keyword, int32_t& nfound,
              std::span<int32_t> indv);

// Typed accessors. Key found: the output is read from the value text and
// GOT = 1. Key missing with a default: output = default and the key is
// appended (DEF = GOT = 1, LINE left as it was). Key missing without default:
// nothing changes.
//
// Each returns a message: empty when all went well (a missing key without a
// default is no error), else an "x" text naming the routine and the key:
//  - the value text holds no number of the requested type (the output and
//    GOT keep their values);
//  - the list has no room for the appended default (N is 256, or -1 because
//    no keyword file was read): the output still receives the default, the
//    record is not changed.
std::string PARGETI(FILLIST& par, std::string_view keyword, int32_t& ival,
                    std::optional<int32_t> idflt = std::nullopt);
std::string PARGETR(FILLIST& par, std::string_view keyword, float& val,
                    std::optional<float> dflt = std::nullopt);

// Vector accessors: NV = the size of the output vector. The value text's
// items fill the elements in order (at most NV are read); when there are
// fewer items than NV the last one is repeated. A default vector fills as
// many elements as it has (callers pass NV of them).
std::string PARGETIV(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec,
                     std::optional<std::span<const int32_t>> idfltv = std::nullopt);
std::string PARGETRV(FILLIST& par, std::string_view keyword, std::span<float> vec,
                     std::optional<std::span<const float>> dfltv = std::nullopt);
std::string PARGETIVS(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec,
                      int32_t idflt);
std::string PARGETRVS(FILLIST& par, std::string_view keyword, std::span<float> vec, float dflt);

// DEF and GOT of the first entry with the key; 0 when the key is absent.
int32_t PARDEF(std::string_view keyword, const FILLIST& par);
int32_t PARGOT(std::string_view keyword, const FILLIST& par);

// Appends an entry for a key the file lacks, as every accessor does when it
// uses its default: N = N + 1, KEY(N) = the keyword cut or blank-padded to 16
// characters, DEF(N) = GOT(N) = 1, LINE(N) untouched. Returns an empty
// message, or, when the list cannot take it (N is 256 or -1), an "x" message
// "x<routine>: ..." and leaves the record unchanged.
std::string fil_append_default(FILLIST& par, std::string_view keyword, std::string_view routine);

FLIB_NS_END
