// The source of one meteorological variable as its field shows it and a
// project file holds it: file[/flag][;column]. The file part names a column
// file, the flag ("/h" sunshine hours, "/E" global radiation) stands at the
// end of the sunshine file part only (directly before ";", or at the end),
// and the column (a header name, or "#" and its number) follows the first
// ";". A flag anywhere else ("/home/...", "/Eval/...") is part of the name.
//
// For the engine the file part is the file system's bytes and the rest is
// Latin-1 (the column names a header of the 8-bit data file; a column with
// letters beyond Latin-1 can only name a header in UTF-8 and goes as
// UTF-8), so that a name in any language opens the file it names. A project
// file holds the source as its texts (Project.h): the file part and the
// rest are each read as UTF-8, or Latin-1 when not valid UTF-8.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class DataFileSource {
public:
  // The source of a field's text. sunshine: whether a unit flag is looked for.
  static DataFileSource FromText(const QString& text, bool sunshine);
  // The source of a project file's value: the file part and the rest each
  // read by the rule of Project.h.
  static DataFileSource FromBytes(std::string_view bytes, bool sunshine);
  // The bytes of a new project file value: all of it UTF-8.
  std::string ProjectBytes() const;

  // The field's text: the file, the flag as written (blanks after it
  // included), and everything from the first ";" on, as written.
  QString Text() const;
  // The bytes of the engine's source, as above.
  std::string Bytes() const;

  // The file part without the flag.
  const QString& File() const { return file_; }
  // The file chosen with a browse button takes the place of the file part;
  // the flag and the column stay.
  void SetFile(const QString& file) { file_ = file; }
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
};
