// The one writer of a user's file: every command of the program that writes
// one (project, export, picture, PDF, merge) writes through it, so that each
// keeps the file the user had and says in one wording why a write could not
// be done.
//
// How a file is written. As a rule the new text goes into a temporary file in
// the file's folder, which a rename puts in place once it is whole (written,
// synced to disk and closed): the old file is replaced at once, never left
// half-written or lost. The new file is given the old one's owner, group,
// mode, access list and other extended attributes first. A rename makes a
// new file, though. Where that would not keep the file as the user had it --
// its owner or group cannot be given to a new file (a colleague's file in a
// shared folder, a file of another group), an extended attribute cannot be
// carried over, its other names would keep the old text (a hard link), or
// the folder does not allow the rename (not writable, or sticky and neither
// the file nor the folder ours) -- the new text is written into the file
// itself, as editors do: a copy of the old text is kept on disk first (beside
// the file, or where its folder may not be written in the user's folder of
// program state, $XDG_STATE_HOME/Brisko/backup), synced, and removed once
// the new text is whole and synced, so that after a crash at any moment
// there is the old file, the new one, or that copy. When the write fails the
// old text is written back; where even that fails, the message says so and
// where the copy is, which then stays. A new file is made as any program
// makes one: it gets what its folder's default access list and the umask
// give. A link is followed to its file and stays a link, also when that file
// does not exist yet. A name that is no regular file (a folder, a FIFO, a
// device), a write-protected file, a new file in a folder that is missing or
// may not be written, and a file that must be written in place but cannot
// be (not readable, or no folder for the copy of its old text) are refused
// before anything opens them, so that no target ever blocks the program.
#pragma once

#include <sys/stat.h>

#include <QString>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

enum class WriteStatus {
  Ok,
  CannotOpen,   // refused before anything was written (no regular file, no folder to write into, ...)
  CannotWrite,  // writing failed (whether the file is as it was: WriteOutcome::unchanged)
  Protected,    // the file is write-protected and unchanged
};

// What became of a write. The message, in the one wording of every writer,
// names the file and says why: "Cannot write <file>: <why> !", the file as it
// was named with its "." and ".." resolved, and where links lead elsewhere
// also the file written ("Cannot write <file>, which is <other file>: <why>
// !"). Where the old text could not be put back, a second line says so
// ("Cannot put the old text back into <file>: <why> !") and a third where
// its copy is ("A copy of the old text is kept in <copy>.").
struct WriteOutcome {
  WriteStatus status = WriteStatus::Ok;
  QString message;  // empty when Ok
  bool unchanged = true;  // every file of the write is as it was (false only after a failure)
  bool Ok() const { return status == WriteStatus::Ok; }
  bool operator==(WriteStatus s) const { return status == s; }
};

// An extended attribute of a file (its access list is one:
// system.posix_acl_access).
struct FileAttribute {
  std::string name, value;
  bool operator==(const FileAttribute&) const = default;
};

// One user's file written in two steps, so that several files are written
// together or not at all (the merge's data file and its yearly file).
class UserFileWrite {
public:
  // Checks fileName and prepares the write of text (which must outlive this
  // object); nothing the user has changes yet (a copy of the old text may be
  // made). keepWayBack: keep what PutBack needs to restore the old file once
  // the new one is in place, a copy of its old text on disk among it.
  UserFileWrite(const QString& fileName, std::string_view text, bool keepWayBack = false);
  // A write prepared and never put in place leaves nothing behind; the copy
  // of the old text goes unless the old text could not be put back.
  ~UserFileWrite();
  UserFileWrite(const UserFileWrite&) = delete;
  UserFileWrite& operator=(const UserFileWrite&) = delete;

  // Ok while everything worked so far, else why not.
  const WriteOutcome& Outcome() const { return outcome_; }
  // Puts the new text in place; false leaves the file as it was, or says
  // (Outcome) that its old text could not be put back and where its copy is.
  bool PutInPlace();
  // Puts the old file back after PutInPlace (removes the file where there
  // was none); the outcome of that.
  WriteOutcome PutBack();

  enum class Way { Rename, InPlace };

private:
  bool Fail(WriteStatus status, int err);
  bool FailInPlace(int err, bool putBack, int backErr);
  void PrepareRename();
  void PrepareInPlace();
  bool KeepOldText(bool fromFile);
  QString CopyText() const;
  QString shown_;          // the file as named [", which is <the file written>"]
  std::string path_;       // the file written, its links followed (bytes)
  std::string_view text_;
  bool keepWayBack_ = false;
  bool exists_ = false;
  struct stat old_ {};     // the file as it was, when it exists
  std::vector<FileAttribute> attributes_;  // its extended attributes
  Way way_ = Way::Rename;
  std::string temp_;       // Rename: the new file beside it until it is put in place
  int fd_ = -1;            // InPlace: the file, open from preparing to putting in place
  std::optional<std::string> oldText_;
  std::string copy_;       // the copy of the old text on disk (bytes), while there is one
  bool keepCopy_ = false;  // the old text could not be put back: the copy stays
  bool placed_ = false;
  WriteOutcome outcome_;
};

// Writes text as the user's file fileName (UserFileWrite, both steps).
WriteOutcome WriteFileSafely(const QString& fileName, std::string_view text);

// A file and its new text for WriteFilesTogether.
struct FileText {
  QString fileName;
  std::string_view text;
};
// Writes all files or none: each is prepared, then they are put in place in
// order; when one cannot be, those before it are put back. The outcome of the
// first that failed (and of a put back that failed after it).
WriteOutcome WriteFilesTogether(std::span<const FileText> files);

// Why fileName cannot be written, found without opening it (the message of
// WriteOutcome); none when it may be.
std::optional<QString> WriteRefusal(const QString& fileName);

}  // namespace brisko
