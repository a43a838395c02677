// Text fields, words and items: where the text of a blank-padded field
// begins and ends, cleaning it, cutting it into words, fields or items,
// counting characters outside quoted stretches and finding a word.
//
// Positions are 1-based as everywhere in the library (0 = none). Blank, TAB
// and NUL are white. A "field" argument is the whole fixed-length text as the
// caller holds it (its length counts); results that are texts of a given
// length come back blank-padded to exactly that length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/ns.h"

FLIB_NS_BEGIN

// First and last position of the span (first and last non-white character);
// both 0 for a blank text.
void STRLIMS(std::string_view string, int32_t& ifirst, int32_t& ilast) noexcept;

// Copy of the text, same length, every TAB and NUL turned into a blank.
std::string TIDY(std::string_view string);

// First and last position of gap number IGAP (a run of white characters
// between words inside the span); 0 and 0 when there is no such gap.
void GAPPOS(int32_t igap, std::string_view string, int32_t& ibeg, int32_t& iend) noexcept;

// Cuts LINE at the delimiter SEP outside double or single quotes into at most
// lines.size() (NMAX) fields; each field is blank-padded or cut to `flen`
// characters. All fields are blanked first; the last one takes the rest of the
// line when there are more delimiters. Nothing is written when lines is empty.
void SPLITDLM(std::string_view line, char sep, std::span<std::string> lines, std::size_t flen);
// The same fields as views into LINE, each cut to `flen` characters and not
// padded (a blank field is empty), so that nothing is allocated.
void SPLITDLM(std::string_view line, char sep, std::span<std::string_view> fields, std::size_t flen) noexcept;

// Cuts STRING into at most cvec.size() (NMAX) words of `wlen` characters at
// the separators (SEPS when given, else blank, TAB, NUL). DLIM, when it is not
// a blank, is a quote character that keeps separators inside a word and is
// replaced by a blank in the stored word (which is then left-adjusted). NW
// becomes the number of words; elements after NW are not touched.
void SPLITWRD(std::string_view string, std::span<std::string> cvec, std::size_t wlen, int32_t& nw,
              char dlim, std::optional<std::string_view> seps = std::nullopt);
// The words at blanks, TABs and NULs without a quote character, as views
// into STRING, each cut to `wlen` characters and not padded (the word the
// string version stores, without its padding): nothing is allocated.
void SPLITWRD(std::string_view string, std::span<std::string_view> words, std::size_t wlen, int32_t& nw) noexcept;

// Number of items of a list written with blanks or commas between values:
// the larger of the word count (single quotes honoured) and one more than the
// commas outside single quotes; 0 for a blank text. NULs inside a word join
// it (flib/lineends.h nul_run_inside).
int32_t NITEMS(std::string_view string) noexcept;

// Number of the word of STRING equal to the span of SUBSTR (quotes, double or
// single, keep separators inside a word and take part in the comparison);
// separators SEPS when given, else blank, TAB, NUL; NULs inside a word join
// it, which then equals no name (flib/lineends.h nul_run_inside). 0 when
// none.
int32_t WORDNUM(std::string_view string, std::string_view substr,
                std::optional<std::string_view> seps = std::nullopt) noexcept;

// Number of the first word of STRING that equals WORD after being cut or
// padded to the length of WORD (quote character DLIM as for SPLITWRD). 0 when
// none.
int32_t WORDIDX(std::string_view string, std::string_view word, char dlim,
                std::optional<std::string_view> seps = std::nullopt);

// 1 when the span of LINE is exactly the one character CC1, else 0.
int32_t ISCHAR(std::string_view line, char cc1) noexcept;

// LINE with leading blanks dropped and every run of blanks outside quotes
// replaced by one SEP; same length as LINE. NSEP (when given) receives the
// number of SEP characters written.
std::string DELIMIT(char sep, std::string_view line, int32_t* nsep = nullptr);

// STRING with the two enclosing quote characters of its span taken out (both
// double or both single quotes); otherwise a copy. Same length as STRING.
std::string UNQUOTE(std::string_view string);

// Occurrences of CH1 inside the span: MODE 1 all of them, MODE 2 only those
// outside single-quoted stretches, any other MODE none.
int32_t NCHAROCC(int32_t mode, char ch1, std::string_view string) noexcept;

// As NCHAROCC; NOCC the count, INDV the positions in ascending order (the
// vector is cleared first and holds every occurrence).
void POSCHARS(int32_t mode, char ch1, std::string_view string, int32_t& nocc,
              std::vector<int32_t>& indv);

// Position of occurrence number NTH (from 1) counted as by NCHAROCC; 0 when
// there are fewer, NTH < 1 or STRING is blank.
int32_t POSNCHAR(int32_t mode, int32_t nth, char ch1, std::string_view string) noexcept;

FLIB_NS_END
