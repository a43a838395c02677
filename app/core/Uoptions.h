// Typed options read from the program's settings (organisation "Fennimoral",
// application "Brisko"). Reading never creates the settings file.
#pragma once

#include <QSettings>
#include <QString>
#include <span>

struct OptVec {
  QString Name;   // value name, e.g. "DataInstallDir"
  QString Type;   // "integer", "string" or "float"
  QString Value;  // filled by the reader
};

// Reads each option from the group keyPath (e.g. "1.9.1") of settings, in
// order. A missing "string" value gives an empty text; a missing number is
// a failure. Returns false when the
// settings cannot be read, a value has the wrong type or an option has an
// unknown type; the options read before keep their values.
bool ReadRegistryOptions(QSettings& settings, const QString& keyPath, std::span<OptVec> options);
