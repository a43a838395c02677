// File names between the screen and the libraries. A name crosses to the C
// library, the engine and every file the program writes as the file
// system's bytes (QFile::encodeName: UTF-8) and comes back to the screen as
// the same letters, so that the engine opens the very file the user chose.
// Bytes become letters by one rule (TextOfBytes); how a project file holds
// its texts is said in Project.h.
#pragma once

#include <QString>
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
