#include "FileNames.h"

#include <QByteArray>
#include <QFile>
#include <QUtf8StringView>

std::string FileBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString TextOfBytes(std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  if (QUtf8StringView(bytes.data(), size).isValidUtf8())
    return QFile::decodeName(QByteArray(bytes.data(), size));
  return QString::fromLatin1(bytes.data(), size);
}

std::string FileNameTooLong(std::string_view key, std::string_view name, size_t maxBytes, std::string_view folder) {
  bool beyondAscii = false;
  for (const char c : name) beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
  std::string m(key);
  m += ": the file name takes " + std::to_string(name.size()) + " bytes";
  if (beyondAscii) m += " (a letter beyond ASCII takes two to four)";
  m += ", more than the " + std::to_string(maxBytes) + " bytes that fit: ";
  m += name;
  if (!folder.empty()) {
    m += "\nThe folder ";
    m += folder;
    m += " makes it too long: move the project or the file to a folder with a shorter name !";
  } else {
    m += "\nMove the file to a folder with a shorter name, or give it a shorter name !";
  }
  return m;
}
