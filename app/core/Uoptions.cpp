/*
 * Reads each option's value by name from the group keyPath of the settings and stores it back into
 * the option as normalised text, stopping at the first failure. The settings status is checked
 * both before and after the loop, so an error raised while reading also returns false.
 */
#include "Uoptions.h"

bool ReadRegistryOptions(QSettings& settings, const QString& keyPath, std::span<OptVec> options) {
  if (settings.status() != QSettings::NoError) return false;
  for (OptVec& opt : options) {
    const QString key = keyPath.isEmpty() ? opt.Name : keyPath + "/" + opt.Name;
    const QVariant v = settings.value(key);
    if (opt.Type == "integer") {
      if (!v.isValid()) return false;
      bool ok = false;
      const int i = v.toString().trimmed().toInt(&ok);
      if (!ok) return false;
      opt.Value = QString::number(i);
    } else if (opt.Type == "string") {
      if (!v.isValid()) {
        opt.Value.clear();
        continue;
      }
      // A list (several comma-separated items in the file) is not a text.
      if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray) return false;
      opt.Value = v.toString();
    } else if (opt.Type == "float") {
      if (!v.isValid()) return false;
      bool ok = false;
      const double d = v.toString().trimmed().toDouble(&ok);
      if (!ok) return false;
      // The number is written back with up to 15 significant digits, so a stored "2.50" comes back
      // as "2.5".
      opt.Value = QString::number(d, 'g', 15);
    } else {
      return false;  // unknown type
    }
  }
  return settings.status() == QSettings::NoError;
}
