#include "DataFileSource.h"

#include <sys/stat.h>

#include "FileNames.h"
#include "Ugenfuncs.h"

namespace {

bool IsWhite(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where a source text is cut: the file part is [0, fileEnd), the flag and
// the blanks after it [fileEnd, tailStart), the column part from tailStart
// on. at(i) is the character at i; the grammar's characters are all ASCII,
// so that bytes and letters are cut at the same places.
struct Cut {
  size_t fileEnd = 0, tailStart = 0;
  char flag = 0;
};

template <class At> Cut CutSource(size_t size, At at, bool sunshine) {
  size_t semi = 0;
  while (semi < size && at(semi) != ';') ++semi;
  size_t end = semi;  // the file part without trailing blanks
  while (end > 0 && IsWhite(at(end - 1))) --end;
  if (sunshine && end >= 2 && at(end - 2) == '/' && (at(end - 1) == 'h' || at(end - 1) == 'E'))
    return {end - 2, semi, static_cast<char>(at(end - 1))};
  return {semi, semi, 0};
}

}  // namespace

DataFileSource DataFileSource::FromText(const QString& text, bool sunshine) {
  const Cut c = CutSource(
      static_cast<size_t>(text.size()), [&](size_t i) { return char32_t(text[static_cast<qsizetype>(i)].unicode()); },
      sunshine);
  DataFileSource s;
  const auto fileEnd = static_cast<qsizetype>(c.fileEnd), tailStart = static_cast<qsizetype>(c.tailStart);
  s.file_ = text.left(fileEnd);
  s.flagText_ = text.mid(fileEnd, tailStart - fileEnd);
  s.tail_ = text.mid(tailStart);
  s.flag_ = c.flag;
  return s;
}

DataFileSource DataFileSource::FromBytes(std::string_view bytes, bool sunshine) {
  const Cut c = CutSource(bytes.size(), [&](size_t i) { return char32_t(static_cast<unsigned char>(bytes[i])); },
                          sunshine);
  DataFileSource s;
  s.file_ = TextOfBytes(bytes.substr(0, c.fileEnd));
  s.flagText_ = TextOfBytes(bytes.substr(c.fileEnd, c.tailStart - c.fileEnd));
  s.tail_ = TextOfBytes(bytes.substr(c.tailStart));
  s.flag_ = c.flag;
  s.fileBytes_ = bytes.substr(0, c.fileEnd);
  s.flagBytes_ = bytes.substr(c.fileEnd, c.tailStart - c.fileEnd);
  s.tailBytes_ = bytes.substr(c.tailStart);
  return s;
}

QString DataFileSource::Text() const { return file_ + flagText_ + tail_; }

namespace {

// The bytes of a column part for the engine: Latin-1, or UTF-8 when a
// letter is beyond Latin-1 (never a "?" in place of a letter).
std::string ColumnBytes(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 0xff) return text.toUtf8().toStdString();
  return text.toLatin1().toStdString();
}

}  // namespace

std::string DataFileSource::FlagBytes() const { return flagBytes_ ? *flagBytes_ : ColumnBytes(flagText_); }
std::string DataFileSource::TailBytes() const { return tailBytes_ ? *tailBytes_ : ColumnBytes(tail_); }

std::string DataFileSource::FileName() const { return fileBytes_ ? *fileBytes_ : FileBytes(file_); }

void DataFileSource::SetFileName(const std::string& bytes) {
  file_ = TextOfBytes(bytes);
  fileBytes_ = bytes;
}

std::string DataFileSource::Bytes() const { return FileName() + FlagBytes() + TailBytes(); }

std::string DataFileSource::ProjectBytes() const {
  return FileName() + (flagBytes_ ? *flagBytes_ : flagText_.toUtf8().toStdString()) +
         (tailBytes_ ? *tailBytes_ : tail_.toUtf8().toStdString());
}

std::string DataFileSource::RunFileName(std::string_view projectDir) const {
  const std::string own = FileName(), letters = FileBytes(file_);
  if (own == letters) return own;
  auto exists = [projectDir](std::string name) {
    PrefixPath(name, projectDir);
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
  };
  return !exists(own) && exists(letters) ? letters : own;
}

bool DataFileSource::IsBlank() const { return Text().trimmed().isEmpty(); }

std::string DataFileSource::RunSpec(std::string_view projectDir) const {
  if (IsBlank()) return {};
  std::string spec = RunFileName(projectDir) + FlagBytes() + TailBytes();
  PrefixPath(spec, projectDir);
  return spec;
}

std::string DataFileSource::SunshineSpec(int unitItem, std::string_view projectDir) const {
  if (IsBlank()) return {};
  std::string spec = RunFileName(projectDir);
  if (unitItem == 1) spec += "/h";
  else if (unitItem == 2) spec += "/E";
  else spec += FlagBytes();
  const auto words = SplitText(TailBytes(), ";", 1);
  if (!words.empty()) spec += ";" + words.front();
  PrefixPath(spec, projectDir);
  return spec;
}
