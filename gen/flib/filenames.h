// File names held in blank-padded fixed-length text. Both "\" and "/" separate
// folders. None of these routines touches the file system. Results are
// blank-padded to the length stated for each.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "flib/ns.h"

FLIB_NS_BEGIN

// FILE without leading and trailing blanks, preceded by DIR (TAB and NUL made
// blanks, trailing blanks dropped, nothing inserted) unless the name is
// anchored: it starts with ".", "\" or "/", or has ":" as its second
// character. Blank when FILE is blank. Length: len(DIR) + len(FILE).
std::string FULLPATH(std::string_view dir, std::string_view file);
// The same path into out, without the padding: its length (0 for a blank
// FILE), or out.size() + 1 when it does not fit. Nothing is allocated.
std::size_t full_path_into(std::string_view dir, std::string_view file, std::span<char> out) noexcept;

// FILE with EXT appended when its last path component has no extension (EXT
// without its mark when FILE ends with the mark). Length: len(FILE) + len(EXT).
std::string DEFEXT(std::string_view file, std::string_view ext);

// STRING with its extension replaced by EXT (or EXT appended when it has
// none). Length: len(STRING); a longer outcome is cut.
std::string NEWEXT(std::string_view string, std::string_view ext);

// DIR ending with a folder separator ("\" appended unless its last non-white
// character is "\" or "/"); blank stays blank. Length: len(DIR) + 1.
std::string EXTDIR(std::string_view dir);

FLIB_NS_END
