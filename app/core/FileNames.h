// File names between the screen and the libraries. A name crosses to the C
// library, the engine and every file the program writes as the file
// system's bytes (QFile::encodeName: UTF-8) and comes back to the screen as
// the same letters, so that the engine opens the very file the user chose.
// Bytes become letters by one rule (TextOfBytes); how a project file holds
// its texts is said in Project.h.
#pragma once

#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

// The bytes of a file name as the file system holds them.
std::string FileBytes(const QString& name);

// The letters of bytes that name a file, or of a message that may quote
// such a name (the engine's, or one of the program's own): the file
// system's encoding when the bytes are valid in it, else Latin-1 (a name
// written into a project by an 8-bit program, a message quoting the 8-bit
// text of a data file).
QString TextOfBytes(std::string_view bytes);

// The message for a file name (bytes) that does not fit a field of the
// engine, which holds at most maxBytes bytes: key names the value
// ("TempFile"), folder is the folder put in front of the name (empty when
// the name was taken as it stands). The message counts the bytes, shows the
// whole name and says what makes it too long.
std::string FileNameTooLong(std::string_view key, std::string_view name, size_t maxBytes, std::string_view folder);

// A file name (bytes) as the user should read it in a message: its "." and
// ".." parts resolved as the system resolves them when it opens the name
// (a ".." goes up from the folder the path has reached, which for a linked
// folder is where the link leads; where that folder is missing the rest
// stays as written, since the name then names no file). Other parts, links
// among them, stay as written; a relative name stays relative unless a ".."
// leads above the working folder. The name used to open the file is not
// changed: this is only how it is shown.
std::string ResolvedName(std::string_view name);

// message with every place where it quotes one of names (bytes as the
// program built them and handed them on) showing the name resolved
// (ResolvedName). A name the message's buffer cut at its end, or whose front
// it left off (after "..."), is shown whole. Names without "." or ".." parts
// are left as they stand.
std::string WithNamesResolved(std::string message, std::initializer_list<std::string_view> names);

// A file name as the user should read it in a message (ResolvedName of its
// bytes): name itself when it has no "." or ".." part.
QString ShownName(const QString& name);
