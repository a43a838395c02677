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
