// Fixed-length text: the blank-padded character fields of the records and the
// libraries' text conventions (blank, TAB and NUL are white; comparisons ignore
// trailing blanks), and the byte-buffer hand-off at the exported boundary.
//
// Every text that leaves the libraries goes through put_field (record
// fields), str2byte or set_message (caller buffers). They turn a NUL in the
// text into a blank, so that a NUL read from an input file (a site text, a
// file name in a message) never ends a C caller's string early: a buffer
// holds its one NUL at its end, a record field none before the end of its
// text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "flib/ns.h"
#include "records.h"

FLIB_NS_BEGIN

// Blank, TAB and NUL count as white space in every text routine.
constexpr bool is_white(char c) noexcept { return c == ' ' || c == '\t' || c == '\0'; }

// Text without trailing / leading / both white characters.
std::string_view trim_right(std::string_view s) noexcept;
std::string_view trim_left(std::string_view s) noexcept;
std::string_view trim(std::string_view s) noexcept;

// Fortran-style length of a text: up to its last non-blank character (only
// blanks are dropped; a trailing TAB or NUL counts).
std::string_view trim_blanks(std::string_view s) noexcept;

// True when the text holds only white characters (or is empty).
bool is_blank(std::string_view s) noexcept;

// Two fixed-length texts are equal when they are equal after blank-padding
// the shorter one (trailing blanks do not count).
bool same_text(std::string_view a, std::string_view b) noexcept;

// s cut or blank-padded to exactly n characters.
std::string padded(std::string_view s, std::size_t n);

// Writes s into a record field: cut to the field's size, rest blanks; a NUL
// of s becomes a blank.
void put_field(std::span<char> field, std::string_view s) noexcept;

// The text of a record field as the libraries take it: up to the first NUL,
// or the whole field when it has none (trailing blanks kept).
std::string_view field_text(std::span<const char> field) noexcept;
inline std::string_view field_text(const char* field, std::size_t n) noexcept {
  return field_text(std::span<const char>(field, n));
}

// Byte-buffer hand-off at the exported boundary.
// BYTE2STR: the bytes before the first NUL (all nmax bytes when there is
// none), blank-padded or cut to `len` characters.
std::string byte2str(const char* bytes, std::size_t nmax, std::size_t len);
// STR2BYTE: the first min(size, nmax-1) characters of s as they stand,
// trailing blanks included, a NUL among them made a blank, then a NUL.
// Nothing is written when nmax is 0.
void str2byte(std::string_view s, char* bytes, std::size_t nmax) noexcept;

// The first n bytes of a text, or fewer so that no UTF-8 character is cut
// in two: where the bytes at the cut are a valid UTF-8 character (RFC 3629:
// no overlong form, no surrogate, nothing beyond U+10FFFF) that goes on
// beyond it, the cut moves back to that character's start ("...e\xC3\xA9"
// cut at 2 bytes of its last 3 gives "...e"). Bytes that are no such
// character (a one-byte code page's letters, also where they only look like
// UTF-8: "\xE0\x80\x99", "\xF4\x90\x80\x80") are cut where n says.
std::string_view utf8_prefix(std::string_view s, std::size_t n) noexcept;

// Message helper: the text blank-padded to nmax-1 characters and NUL-ended,
// the form in which every export hands out its message buffer and its other
// texts (a NUL of the text made a blank). A longer text is cut at
// nmax-1 bytes, or before the UTF-8 character that would be cut there
// (utf8_prefix). A blank message is nmax-1 blanks and a NUL.
void set_message(char* buf, std::size_t nmax, std::string_view text) noexcept;
inline void clear_message(char* buf, std::size_t nmax) noexcept { set_message(buf, nmax, {}); }

// The last n bytes of a text, or fewer so that no UTF-8 character is cut in
// two: a valid character that the cut falls into is left out whole (the
// mirror of utf8_prefix).
std::string_view utf8_suffix(std::string_view s, std::size_t n) noexcept;

// Characters of the message buffers before their NUL: the 128-byte buffers
// of most exports, and the 64-byte ones of INVEC0, VARIN02 and F_MDX.
inline constexpr std::size_t kMessageRoom = BRISKO_TEXTLEN - 1;
inline constexpr std::size_t kShortMessageRoom = BRISKO_MSGLEN_SHORT - 1;

// The words of a message around the name of a file it speaks of.
struct FileWords {
  std::string_view before;  // "xFile  ", "xVARIN02: File "
  std::string_view after;   // "  not found", ": No year in data line 7"
};

// The one helper of every message that names a file, for a buffer of
// `room` characters: before + name + after as they stand where they fit.
// Where they do not, the name gives way from its start: "..." and as much of
// the path's end as the words leave room for, but never less than the
// file's own name (the part after the last "/" or "\"): where the words
// leave less, the words after the name give way from their end, then those
// before it down to half the room; an own name longer than what is left
// keeps its end. No UTF-8 character is cut in two. A message that names no
// file needs none of this.
std::string file_message(std::string_view before, std::string_view name, std::string_view after,
                         std::size_t room = kMessageRoom);
// With a second, brief wording: the full words where they fit with the whole
// name, else the brief words (counts and reasons in fewer words), fitted as
// above.
std::string file_message_or_brief(FileWords full, FileWords brief, std::string_view name,
                                  std::size_t room = kMessageRoom);

FLIB_NS_END
