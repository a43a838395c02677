// Column data files: the column reference 'fac*col+add', the header line,
// and the series reader that fills positions NBEG..NEND of a vector from a
// constant or from one column of a file (one value per data line).
//
// A column data file holds comment lines ("!" in the first position, skipped
// anywhere), blank lines (skipped) and data lines of numbers separated by
// blanks or commas. Every line is read whole, however long. A column given by name is looked up in the header: the
// last comment line of the leading comment block without its "!", or, when
// the file starts with data, its first line (then never read as data).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/fixtext.h"
#include "flib/ns.h"

FLIB_NS_BEGIN

// Longest column name a reference keeps.
inline constexpr std::size_t COLSPEC_NAMELEN = 32;

// COLSPEC: parses a column reference 'fac*col+add'. fac: the number before
// the first "*" (1.0 without one); add: the number after the first "+" (0.0
// without one); between them the column: "\" and a number, or a name
// (cname, cut to 32 characters, isname = true, icol = 0). A blank reference
// is column 1, factor 1, offset 0.
//
// Earlier convention (gorvunex, plimsek): "\N" is column N.
// Later convention (dravlin): "#N" is column N and "\N" column N + 1 (columns
// count every item of a data line, "\" the items after the first); the text
// after the mark must be digits and blanks only, else icol = 0 and the
// reference is neither a number nor a name.
//
// Returns false when a factor, offset or column number is present but cannot
// be read as one number by the free-format reader's item rule, the whole
// text of it ("2,5*\3" or "\2 \3" do not read, "abc", "1e400", "nan" and
// an empty factor neither; that value then keeps its default; an
// unreadable column number gives icol = 0).
bool COLSPEC(std::string_view spec, float& fac, float& add, std::string& cname, bool& isname,
             int32_t& icol);
// The same with the name as a view into spec (cut to 32 characters):
// nothing is allocated.
bool COLSPEC(std::string_view spec, float& fac, float& add, std::string_view& cname, bool& isname,
             int32_t& icol) noexcept;

// Column of a header word: the unit has just passed the leading comment block
// of a column file (ncom lines, as SKIPCOM counted them). The header is the
// last of those lines without its "!", or, when there is none, the first line
// of the file, read whole. Returns the number of the header word equal to the
// name (words separated by blanks, NUL, TAB and commas), 0 when none is. The
// unit is left at the line after the header: the first data line.
int32_t header_word(int32_t unit, int32_t ncom, std::string_view name);

// The rule of the series readers (VARIN00, the yearly reader behind VARIN01
// and VARIN02, and plimsek's INVEC0): a valid value of a file must still be a
// real number after its factor and term are applied, and so must every
// position after the gaps are filled. Beyond the float range it would read
// as a gap (-inf) or spread infinities through the filling. True when x is a
// real number; otherwise msg becomes
//   "<prefix>: File <file>: Value out of range in <place> <n>"
// with the place the reader counts ("year 1990", "data line 7", "position 12"),
// made for a message buffer of `room` characters (flib/fixtext.h
// file_message).
bool value_in_range(float x, std::string_view prefix, std::string_view file, std::string_view place, int64_t n,
                    std::string& msg, std::size_t room = kMessageRoom);

// The one rule of every source text that is either a constant or a file
// (an observation value of READINP and GETOBS, FREADOBS's source text,
// the series texts of INVEC0, VARIN00, VARIN01 and VARIN02). Words end at
// blanks; TAB and NUL count as blanks.
//
// True when the text is a constant, not a file: it is blank, or its first
// word is written as a number is, whatever its value: a sign, a decimal
// point or a digit first, then nothing but digits, signs, points and the
// exponent letters E and D ("1992", "1.5e-3", "2.5D1", "+.5", "1e400",
// "5.5.5"; not "1992.dat", "e5" or "nan"). A text with ";" in its first
// word names a file.
bool is_constant_spec(std::string_view spec) noexcept;

// The numbers of a constant: every word read as one number by the
// free-format reader (parse_item: the spellings every value of a file
// reads, "1.5e-3", "2.5D1", "1.5+2", "+.5"; not "nan", "1e400", "0x10" or
// the decimal comma of "0,5"), the first out.size() of them into out.
// Returns the count of words, or -1 when one does not read (out then holds
// nothing it did not hold before).
int32_t constant_numbers(std::string_view spec, std::span<float> out) noexcept;

// Where the builds differ: the earlier build (gorvunex, plimsek) holds the
// series reader VARIN00, the later build (dravlin) reads columns in its
// engine instead and holds GETHEAD; COLSPEC counts columns differently in
// each, as told above.
#if FLIB_LATE
// GETHEAD: the header of the file: the first line when the file does not
// start with a comment line (one whose first character is COM's first
// character, a blank when COM is empty), else the last comment line at the
// top without its first character; cut or blank-padded to len into head.
// Returns an empty text, or (head then blank) "GETHEAD: No data in file!"
// for a file of comment lines only, or a message naming a file that does not
// exist or cannot be opened, or, with head holding its first len characters,
// "GETHEAD: Header longer than <len> characters: cut!" when the header
// (trailing white not counted) does not fit. The file is closed on every path.
std::string GETHEAD(std::string_view file, std::string_view com, std::size_t len, std::string& head);
#else
// VARIN00: fills vec(nbeg..nend) from spec: a constant (every position gets
// it), or 'file;column' (column part blank or absent = column 1). vec holds
// positions n0 .. n0 + vec.size() - 1. A file value counts only when it is
// greater than xmiss; it is then stored as value * fac + add at position
// nbeg + k - 1 for the k-th data line; data lines beyond nend are not read.
// Missing positions are filled by interpolation (VECINTP); a value beyond the
// float range after scaling or filling is a failure (vec left as read).
// errmsg is written only on failure ("xVARIN00: ..."), so the caller blanks
// it first.
void VARIN00(std::string_view spec, int32_t n0, int32_t nbeg, int32_t nend, float xmiss,
             std::span<float> vec, std::string& errmsg);
#endif

FLIB_NS_END
