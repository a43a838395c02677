// Keyword-value parameter files: lines of a keyword and its value.
//
// Reading such a file: lines are read whole, however long; a line
// whose first character is the comment character is skipped, and so is a
// line of blanks (TAB and NUL taken as blanks). The line is split at its first
// blank outside quotes (double or single) into the keyword field (leading
// blanks included) and the rest field; quote characters stay in the text.
//
// Allowed keywords: dict holds NDICT + 1 texts; with NDICT >= 1, dict(1..NDICT)
// are the allowed keywords and dict(NDICT + 1) receives the first keyword
// field that is not one of them (reading stops there). NDICT = 0 accepts every
// keyword.
//
// The two-record form (PARPREP0 writes it): for every entry a key record (the
// keyword field) and a value record (the rest field, leading blanks kept),
// each blank-padded to 256 characters, or as long as the line it comes from
// when that is longer (records are read whole too). PARFOUND, PARCOPY, YESNO and MADEFILE
// read it from unit 1, which the caller connects (flib::open_read(1, name))
// and owns; a key record matches a keyword when its first 8 characters equal
// it (case counts), so keys are significant to 8 characters. YESS (later
// build) reads it too.
//
// Output units are the caller's open units (PARPREP0, PARCOPY, PARSUSED): a
// unit that is not connected is not written. There is no implicit standard
// output unit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records.h"
#include "flib/ns.h"
#include "flib/vectors.h"

FLIB_NS_BEGIN

// PARAGET: appends the entries of the file to the list, after its N entries:
// KEY = the keyword field left-adjusted (16 characters), LINE = the rest field
// left-adjusted; GOT, DEF and DIR are not touched. A key longer than 16
// characters is held as its first 16, a value longer than the 256
// characters of LINE as its first 256. FILE first records the
// name: the old FILE without trailing blanks, "+", fname (or fname alone when
// FILE is blank), 256 characters. The earlier build blanks dict(NDICT + 1)
// first; the later build leaves that to its callers.
// Returns an empty text, or an "x" message (the entries appended before it
// stay): N below 0 (nothing done), dict with fewer than NDICT + 1 texts
// (nothing done), a file that cannot be read (only FILE changed), a list that
// is full (appending stops at 256 entries), a key held cut to its 16
// characters or a value held cut to its 256 (the first such entry is named
// by its key, whole; appending goes on), a FILE list that is cut to 256
// characters. A keyword that is not allowed is reported in
// dict alone.
std::string PARAGET(std::string_view fname, std::string_view skip, int32_t ndict, CharVecRef dict, FILLIST& par);

// PARPREP0: converts the file into the two-record form on the open unit
// IUNIT (each record at least 256 characters, neither field left-adjusted); a keyword
// that is not allowed ends the conversion as in PARAGET. Returns an empty
// text or an "x" message (file that cannot be read, dict too small, a write
// that failed).
std::string PARPREP0(int32_t iunit, std::string_view fname, std::string_view skip, int32_t ndict, CharVecRef dict);

// PARFOUND: rewinds unit 1 and looks for the first key record whose first 8
// characters are the keyword; true leaves unit 1 before that entry's value
// record. A keyword longer than 8 characters never matches.
bool PARFOUND(std::string_view keyword);

// PARCOPY: when the keyword is found, writes "keyword value" (both without
// trailing blanks, one blank between) to the open unit IUNIT.
void PARCOPY(int32_t iunit, std::string_view keyword);

// YESNO: the default is true when IDEF > 0, else false. When the keyword is
// found, the first character of the value's first item (lower-cased) can
// reverse it: "n" turns a true default false, "y" a false default true. A
// blank value keeps the default.
bool YESNO(int32_t idef, std::string_view keyword);

// MADEFILE: for every entry of the keyword, its whole value record is split
// at ";" outside quotes into NFIELD fields (the last one taking the rest) and written, each without trailing blanks, as NFIELD lines
// of the file fname, which is created (or replaced) at the first such entry.
// Returns the number of entries (0: no file is created or changed). The file
// is written through a temporary file and put in place only when every write
// worked: otherwise errmsg is an "x" message and the old file stays.
int32_t MADEFILE(std::string_view keyword, std::string_view fname, int32_t nfield, std::string& errmsg);

// PARSUSED: echoes the file into the report on unit |IUNIT| between the lines
// prefix + "-- Begin: Parameters used by " + title + " --" and
// prefix + "-- End: Parameters used by " + title + " --"; every line (whole,
// comments and blank lines too) as prefix + the line without leading and
// trailing blanks. Nothing when IUNIT is 0 or the file does not
// exist.
void PARSUSED(std::string_view title, int32_t iunit, std::string_view prefix, std::string_view fname);

// Where the builds differ: PARAGET and PARPREP0 of the earlier build blank
// dict(NDICT + 1) before they read, the later build's leave it to their
// callers (same argument lists); and the later build (dravlin) holds YESS,
// which the earlier build lacks.
#if FLIB_LATE
// YESS: when the key is found in the two-record parameter file on unit 1
// (PARFOUND), its value record alone is read: the first item's first
// character, lower-cased, is "y" for yes; anything else is no. The answer of
// DEFAULT's first character (yes for "y" or "Y") stands when unit 1 is not
// connected, the key is absent, or the answer is empty or unreadable (a blank
// record, a null item, "/", an empty quoted text, no value record).
bool YESS(std::string_view key, std::string_view dflt);
#endif

FLIB_NS_END
