/*
 * Builds and checks the bytes of a project file: it writes the keyword lines, maps each field's
 * text to and from the bytes it was read as, re-bases relative file names onto a new folder, and
 * parses the three time resolutions. ProjectValueBytes and ProjectSource both compare the field
 * text with ProjectValueText of the bytes read. A value the user left unchanged therefore goes
 * back out byte for byte, while an edited one is written as UTF-8.
 */
#include "Project.h"

#include <algorithm>

#include "DataFileSource.h"
#include "Errors.h"
#include "UserFile.h"
#include "FileNames.h"
#include "Ugenfuncs.h"
#include "flib/lineends.h"
#include "records.h"

std::string ProjectFileText(std::span<const std::string, kParamRows.size()> values,
                            const std::array<int32_t, 3>& resolutions,
                            const std::vector<KeywordValue>& extras) {
  std::string out;
  // One line per parameter row, in kParamRows order; the span's fixed extent guarantees one value
  // per keyword.
  for (size_t i = 0; i < values.size(); ++i) {
    out += ParamKeywords[i];
    out += ' ';
    // A line end in a field (pasted text keeps it) is written as a blank.
    out += values[i].empty() ? std::string(" ") : flib::on_one_line(values[i]);
    out += '\n';
  }
  // The resolutions always come after the parameters and before any hidden keywords, e.g. {1,0,1}
  // gives "TimeResolution 1 0 1".
  out += "TimeResolution " + std::to_string(resolutions[0]) + ' ' + std::to_string(resolutions[1]) +
         ' ' + std::to_string(resolutions[2]) + '\n';
  for (const auto& [key, value] : extras) out += key + ' ' + value + '\n';
  return out;
}

void WriteProjectFile(const QString& path, const std::string& bytes) {
  // The writer's message becomes the exception's text.
  if (const brisko::WriteOutcome out = brisko::WriteFileSafely(path, bytes); !out.Ok())
    throw EBriskoError(FileBytes(out.message));
}

QString ProjectValueText(const ParamRow& row, std::string_view bytes) {
  if (row.kind == ParamKind::DataFile)
    return DataFileSource::FromBytes(bytes, row.field == &InputFields::SunFile).Text();
  return TextOfBytes(bytes);
}

std::string ProjectValueBytes(const ParamRow& row, const QString& text, const std::optional<std::string>& read) {
  // Decoded texts are compared rather than bytes, so an untouched Latin-1 value is written back as
  // read instead of being re-encoded as UTF-8.
  if (read && ProjectValueText(row, *read) == text) return *read;
  if (row.kind == ParamKind::DataFile)
    return DataFileSource::FromText(text, row.field == &InputFields::SunFile).ProjectBytes();
  return text.toUtf8().toStdString();
}

DataFileSource ProjectSource(const ParamRow& row, const QString& text, const std::optional<std::string>& read) {
  const bool sunshine = row.field == &InputFields::SunFile;
  if (read && ProjectValueText(row, *read) == text) return DataFileSource::FromBytes(*read, sunshine);
  return DataFileSource::FromText(text, sunshine);
}

std::string ProjectValueFault(const ParamRow& row, std::string_view bytes) {
  const std::string key = std::string(row.keyword) + ": ";
  // The check runs on the raw bytes before trimming, so a "!" anywhere, even among trailing
  // blanks, is reported.
  if (bytes.find('!') != std::string_view::npos)
    return key + "\"!\" cannot be stored in a project file, where it starts a comment (the rest of the line "
                 "would be lost) !";
  // The limit applies to the value as the keyword reader keeps it: line ends become blanks and
  // outer white space is trimmed, so surrounding blanks do not count.
  const std::string value = TrimText(flib::on_one_line(bytes));
  if (value.size() > FILLIST_LINELEN)
    return key + std::to_string(value.size()) + " bytes cannot be stored in a project file, which holds at most " +
           std::to_string(FILLIST_LINELEN) + " bytes of a value (a letter beyond ASCII takes two to four) !";
  return {};
}

namespace {

// path with "." and ".." resolved and "\" as "/" (an absolute path).
std::string CleanPath(std::string_view path) {
  // The path is split on either separator. A ".." above the root is dropped, so "/a/../../b" gives
  // "/b", and an empty result is the root.
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (const char c : path) {
    if (c == '/' || c == '\\') flush();
    else part += c;
  }
  flush();
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string NameFromFolder(std::string_view name, std::string_view oldDir, std::string_view newDir) {
  // Absolute names are returned untouched; only relative names are re-based.
  if (!IsRelativeName(name)) return std::string(name);
  // oldDir ends in "/", so plain concatenation gives the full name, e.g. "/p/" + "data/t.txt"
  // gives "/p/data/t.txt".
  const std::string file = CleanPath(std::string(oldDir) + std::string(name));
  std::string dir = CleanPath(newDir);
  // The trailing "/" makes the prefix test match whole folder names only, so "/pa/" does not match
  // "/pab/x".
  if (dir != "/") dir += '/';
  // Only a name the run takes from the folder again may stay relative.
  if (file.compare(0, dir.size(), dir) == 0 && IsRelativeName(std::string_view(file).substr(dir.size())))
    return file.substr(dir.size());
  return file;
}

std::array<int32_t, 3> ParseTimeResolution(std::string_view value) {
  const auto words = SplitText(value, " ,\t", 4);
  std::array<int32_t, 3> res{1, 1, 1};
  if (words.empty()) return res;
  std::array<int32_t, 3> n{};
  const size_t k = std::min<size_t>(words.size(), 3);
  // Only the first three words are converted; StrToInt throws on a word that is no whole number.
  for (size_t i = 0; i < k; ++i) n[i] = StrToInt(words[i]);
  // E.g. "0" gives 0 0 0 and "0,1" gives 0 1 1.
  if (k == 1) res = {n[0], n[0], n[0]};
  else if (k == 2) res = {n[0], n[1], n[1]};
  else res = n;
  return res;
}
