// The time-series export of the page "Graphs": the selected series as text,
// one "step,value" line per day (or month), under a header naming the series.
#pragma once

#include <QString>
#include <span>
#include <string>
#include <string_view>

namespace brisko {

// The export text:
//   "!TimeStep(day),<caption>\n" (or "!TimeStep(month),..." when monthly),
//   then "i,value\n" for i = 1 .. n, the value with six decimals (as "%d,%f").
std::string ExportSeriesText(bool monthly, std::string_view caption, std::span<const float> values);

enum class WriteStatus {
  Ok,
  CannotOpen,   // the file could not be created; an existing file is unchanged
  CannotWrite,  // writing or replacing failed; an existing file is unchanged
  Protected,    // the file is write-protected (IsWriteProtected) and unchanged
};

// The one writer of a user's file: every command of the program that writes
// one (project, export, picture, PDF, merge) writes through it.
//
// Writes text into the file fileName through a temporary file in the same
// folder that replaces the old file only when every write, the sync to disk,
// the close and the rename worked, so that a failure never leaves a
// half-written or lost file behind (nor the temporary file). The new file
// keeps the old one's permissions; a link is followed and stays a link; a
// name that exists but is no regular file is not replaced (CannotOpen); a
// file the user may not write is not touched (Protected).
WriteStatus WriteFileSafely(const QString& fileName, std::string_view text);

// Whether fileName (a link followed) is an existing file that the user may
// not write: the system's answer (mode, owner, access lists, a read-only
// file system) and, for the superuser, whom the system lets write anything,
// the answer its mode and owner give an ordinary user of the same ids: a
// file of mode 444, or another user's file that others may not write, is
// protected from the superuser too. A replace by rename needs only the
// folder's permission, so the file's own is asked here, before anything is
// written. A name that does not exist is not protected.
bool IsWriteProtected(const QString& fileName);

// "Cannot write <fileName>: the file is write-protected !"
QString WriteProtectedMessage(const QString& fileName);

// Appends value with exactly six decimals and "." ("%f"), as printf writes it.
void AppendFixed6(std::string& out, double value);

}  // namespace brisko
