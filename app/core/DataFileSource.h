// The source of one meteorological variable as its field shows it and a
// project file holds it: file[/flag][;column]. The file part names a column
// file, the flag ("/h" sunshine hours, "/E" global radiation) stands at the
// end of the sunshine file part only (directly before ";", or at the end),
// and the column (a header name, or "#" and its number) follows the first
// ";". A flag anywhere else ("/home/...", "/Eval/...") is part of the name.
//
// For the engine the file part is the file system's bytes, so that a name
// in any language opens the file it names: a name read from a project file
// and not changed since is the bytes the project holds (a project written by
// an 8-bit program names a file whose name has its 8-bit bytes; where no file
// has them, but one is named by its letters in UTF-8, that one is taken). The
// rest names a header of the
// data file: a source read from a project file keeps its bytes as the file
// spells them; a typed one goes as Latin-1 (the 8-bit data files), or as
// UTF-8 where a letter is beyond Latin-1. A project
// file holds the source as its texts (Project.h): the file part and the
// rest are each read as UTF-8, or Latin-1 when not valid UTF-8.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class DataFileSource {
public:
  // The source of a field's text. sunshine: whether a unit flag is looked for.
  static DataFileSource FromText(const QString& text, bool sunshine);
  // The source of a project file's value: the file part and the rest each
  // read by the rule of Project.h.
  static DataFileSource FromBytes(std::string_view bytes, bool sunshine);
  // The bytes of a project file value: the file part as the file system's
  // bytes, the rest as read from a project file, else UTF-8.
  std::string ProjectBytes() const;

  // The field's text: the file, the flag as written (blanks after it
  // included), and everything from the first ";" on, as written.
  QString Text() const;
  // The bytes of the engine's source, as above.
  std::string Bytes() const;

  // The file part without the flag.
  const QString& File() const { return file_; }
  // The file part as the file system's bytes: those read from the project
  // file while it is unchanged, else its letters in UTF-8.
  std::string FileName() const;
  // The file chosen with a browse button takes the place of the file part;
  // the flag and the column stay.
  void SetFile(const QString& file) {
    file_ = file;
    fileBytes_.reset();
  }
  // The same with the file system's bytes of a name.
  void SetFileName(const std::string& bytes);
  // 'h', 'E' or 0.
  char Flag() const { return flag_; }
  // Nothing but white space: the run takes the climate normals instead.
  bool IsBlank() const;

  // The temperature or precipitation source of a run: the field's bytes,
  // projectDir in front of a relative name. A blank field gives an empty
  // text: the run takes the climate normals, as the page says.
  std::string RunSpec(std::string_view projectDir) const;
  // The sunshine source of a run: the file part, the unit flag of the chosen
  // unit (item 1 "/h", item 2 "/E"; item 0 adds none and keeps a flag the
  // field has, a chosen one takes the field's place, never two), then ";"
  // and the column when there is one (the first word after the first ";";
  // later ones are dropped); projectDir in front of a relative name. A blank
  // field gives an empty text.
  std::string SunshineSpec(int unitItem, std::string_view projectDir) const;

private:
  QString file_;      // the file part, without the flag
  QString flagText_;  // "/h" or "/E" and the blanks after it, or empty
  QString tail_;      // from the first ";" on, or empty
  char flag_ = 0;
  // The bytes of file_, flagText_ and tail_ as a project file held them:
  // the engine is handed the file and column as the project spells them (a
  // file name is bytes; a column names a header of the data file, in
  // whatever encoding that file has).
  std::optional<std::string> fileBytes_, flagBytes_, tailBytes_;
  // The file part for a run from projectDir (see above).
  std::string RunFileName(std::string_view projectDir) const;
  std::string FlagBytes() const;
  std::string TailBytes() const;
};
