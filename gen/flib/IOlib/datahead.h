// The header line of a column data file, and a yes/no answer from the
// parameter file in the two-record form (later build, dravlin). SCALCOLN, the
// column check of the same group, stands with the yearly series reader
// (flib/IOlib/yearly.h).
#pragma once

#include "flib/ns.h"

#if FLIB_LATE

#include <cstddef>
#include <string>
#include <string_view>

FLIB_NS_BEGIN

// GETHEAD: the header of the file: the first line when the file does not
// start with a comment line (one whose first character is COM's first
// character, a blank when COM is empty), else the last comment line at the
// top without its first character; cut or blank-padded to len into head.
// Returns an empty text, or (head then blank) "GETHEAD: No data in file!"
// for a file of comment lines only, or a message naming a file that does not
// exist or cannot be opened. The file is closed on every path.
std::string GETHEAD(std::string_view file, std::string_view com, std::size_t len, std::string& head);

// YESS: when the key is found in the two-record parameter file on unit 1
// (PARFOUND), its value record alone is read: the first item's first
// character, lower-cased, is "y" for yes; anything else is no. The answer of
// DEFAULT's first character (yes for "y" or "Y") stands when unit 1 is not
// connected, the key is absent, or the answer is empty or unreadable (a blank
// record, a null item, "/", an empty quoted text, no value record).
bool YESS(std::string_view key, std::string_view dflt);

FLIB_NS_END

#endif
