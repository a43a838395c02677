// Text editing: substring replacement, numbered placeholders, letter case,
// selection texts and marked number lists, and the byte-string hand-off of the
// exported routines. Fields are fixed-length texts: a routine that edits "in
// place" keeps the length of the std::string it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/ns.h"

FLIB_NS_BEGIN

// Replaces every occurrence of COLD (taken whole, trailing blanks included) in
// the field STRING by CNEW, left to right, the search going on behind each
// inserted text. The field keeps its length: characters pushed beyond its end
// are lost. Returns false when that happened (nothing is reported otherwise).
bool REPLSTR(std::string_view cold, std::string_view cnew, std::string& string);

// For d = 1..9 in turn, replaces the placeholder "$d" by CVAR(d) without its
// trailing blanks (a blank CVAR(d) removes it). Placeholders without an element
// in CVAR (fewer than nine given) stay. Returns false when text was lost at the
// end of the field.
bool SUBSTVAR(std::span<const std::string> cvar, std::string& string);

// Copy of STRING with the letters A-Z of its span turned into a-z / a-z into
// A-Z; nothing else changes.
std::string UPP2LOW(std::string_view string);
std::string LOW2UPP(std::string_view string);

// The first min(length, nmax - 1) characters of STRING as they stand and a NUL
// into bytevec; bytes after the NUL untouched; nothing for nmax <= 0.
void STR2BYTE(std::string_view string, int32_t nmax, char* bytevec) noexcept;
inline void STR2BYTE(std::string_view string, std::span<char> bytevec) noexcept {
  STR2BYTE(string, static_cast<int32_t>(bytevec.size()), bytevec.data());
}
// Text of n characters: the bytes before the first NUL (all n without one),
// blanks after.
std::string BYTE2STR(const char* bytevec, std::size_t n);
inline std::string BYTE2STR(std::span<const char> bytevec) {
  return BYTE2STR(bytevec.data(), bytevec.size());
}

// Selection text such as "1 3-5 8" into flags USIT(1..NTOT) (NTOT =
// usit.size()); NSEL the number selected; IERR 0 accepted, 1 rejected.
void RANGESEL(std::string_view string, std::span<int32_t> usit, int32_t& nsel, int32_t& ierr);

// Whole numbers with marker letters "i", "&", "m" (as in "i12 &5 m7 8") into
// IVECT and the flags LINT, LINK, MANY; NMAX is the smallest of the four
// sizes. NVAL the count, IERR 0 accepted, 1 rejected.
void STR2IVEC(std::string_view string, std::span<int32_t> ivect, std::span<int32_t> lint,
              std::span<int32_t> link, std::span<int32_t> many, int32_t& nval, int32_t& ierr);

FLIB_NS_END
