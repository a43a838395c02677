// File names between the screen and the libraries. A name crosses to the C
// library, the engine and every file the program writes as the file
// system's bytes (QFile::encodeName: UTF-8) and comes back to the screen as
// the same letters. Project and data files are 8-bit text whose other values
// are Latin-1; a file name inside them is held as the file system's bytes,
// so that the engine opens the very file the user chose.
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
