// File units: the library addresses open files by unit number. All routines
// of one library build share the numbers; GETUNIT hands out the lowest free
// one from 101 to 999. A unit is opened either for reading (an existing file,
// read line by line, with stepping back and rewinding) or for writing (the
// file is created or replaced).
//
// File names are fixed-length texts: the name ends at the first NUL, trailing
// blanks are dropped, and every "\" is turned into "/" before the file is
// opened, so names written on Windows ("met\temp.dat") work here too.
//
// Lines: "\n", "\r\n" and a lone "\r" each end a line (flib/lineends.h), so no
// carriage return reaches a line's text; a line is handed out whole, however
// long; a UTF-8 byte-order mark at the file's start is passed over (reading,
// rewinding and stepping back start after it), and so are several, and the
// marks at the start of any later line (files joined with their marks). A
// file in UTF-16 or UTF-32 (known by its byte-order mark, or without one by
// the NUL pattern of the characters that are ASCII in any such file, whatever
// its first line holds: flib/lineends.h text_encoding) is not
// opened for reading: OpenError says so, and the reader's message names the
// encoding (refused_encoding). A line handed out stays valid until the next
// operation on that unit.
// Reading never allocates per line.
//
// Memory running short is never a reason of a failed open, an end of file or
// a shorter line: opening, reading and stepping back throw std::bad_alloc
// (the system's ENOMEM too), which the exports turn into their "out of
// memory" answer.
//
// Unit is the owning handle: the file is closed when the handle goes out of
// scope, on every path; every file descriptor the units take is owned by one
// handle from the moment it is opened, so that no way out (an exception
// included) leaves one open. The plain-number functions serve code that passes unit
// numbers around (SKIPCOM, SKIPLINE, callers that keep a unit open between
// calls).
//
// Threads: numbers are handed out and given back under a lock of the
// library build, so that several threads open, read, write and close units
// at the same time. A unit belongs to the thread that opened it: only that
// thread reads, writes, steps back in or closes it. Whoever reaches into
// other units (DELFILE, open_write's detaching of readers, reset_units, a
// fixed number such as unit 1) does so only while no other thread uses
// units; no exported routine does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/ns.h"
#include "flib/numread.h"

FLIB_NS_BEGIN

// Lowest unit number from 101 to 999 not connected to a file; -1 when all are
// in use. Opens nothing. (Unit::open_* go on above 999 then.)
int32_t GETUNIT() noexcept;

// The file name as it is handed to the system: cut at the first NUL, trailing
// white dropped, every "\" turned into "/".
std::string native_name(std::string_view name);

// True when a file (not a folder) of that name exists.
bool file_exists(std::string_view name);
// True when nothing of that name is there, as the system answers (a blank
// name too). A name in a folder that may not be searched is not missing: an
// open says why it fails. Readers whose message says "does not exist" ask
// this, not file_exists, which also says false for a folder.
bool file_missing(std::string_view name);
// True when the unit is connected to a file.
bool unit_connected(int32_t unit) noexcept;
// Name of the file connected to the unit as opened (native form); empty when
// not connected.
std::string_view unit_name(int32_t unit) noexcept;

// Unit numbers from 1 to 999 can be connected. Opening fails (false) when the
// number is out of range or already connected (*why: no_unit), or the file
// cannot be opened (*why says why); nothing is then connected.
// Only regular files are opened for reading: a folder, a FIFO or a device
// (which would block for ever or never end) fails like a missing file.
// open_write creates or truncates the file in place (scratch files only).
// open_replace is the writer for a user's file: the lines go into a new
// temporary file in the same folder, and close_unit renames it over the
// target only when every write, the flush and the close worked; otherwise,
// or when the unit is closed with delete_file or never closed, the temporary
// file is removed and the old file stays as it was. The new file keeps the
// old one's permissions; a symbolic link is followed (the link stays). A
// target that exists but is not a regular file is refused.
enum class OpenError;
bool open_read(int32_t unit, std::string_view name, OpenError* why = nullptr);
bool open_write(int32_t unit, std::string_view name, OpenError* why = nullptr);
bool open_replace(int32_t unit, std::string_view name, OpenError* why = nullptr);

// Next line of a unit opened for reading; false at end of file (the unit
// stays at its end), or when the unit is not connected for reading. No
// memory for the line (a window, a longer line) is thrown, std::bad_alloc:
// the file never ends early for it, and the unit stays where it was.
bool read_line(int32_t unit, std::string_view& line);
// Steps back over the last n lines read (fewer when the file starts sooner);
// returns the number of lines stepped back. No memory to look back in the
// file is thrown, as for read_line.
int32_t backspace(int32_t unit, int32_t n = 1);
// Back to the first line.
void rewind(int32_t unit) noexcept;
// Appends the text and a line end to a unit opened for writing; false when the
// unit is not open for writing or the write failed.
bool write_line(int32_t unit, std::string_view text) noexcept;
// Closes the unit (deleting the file when asked); false when a write to it had
// failed or the file could not be finished (for a replacing writer: could
// not be put in place of the old one). Closing a unit that is not
// connected does nothing and returns true.
bool close_unit(int32_t unit, bool delete_file = false) noexcept;
// Closes every unit (for tests and for a fresh start of a run); a replacing
// writer still open is dropped, its target left as it was.
void reset_units() noexcept;

// Test seam of the replacing writers: counts their operations (each line
// written, and the flush, the close and the rename of close_unit) and makes
// the n-th one from now on fail, so that a test can fail a writer at every
// step in turn; fail_at(0) switches it off. The count is per library build.
namespace io_faults {
void fail_at(long n) noexcept;
long operations() noexcept;
}  // namespace io_faults

// Why a file could not be opened on a unit: every open knows it, from the
// system's own answer (not from a second look at the name), so that a file
// that is there is never called missing.
enum class OpenError {
  missing,      // no file of that name (for writing: no folder of that name)
  no_access,    // no permission to read it (writing: to write it or into its
                // folder, or a read-only file system)
  not_a_file,   // a folder, a device or a FIFO
  no_unit,      // no unit was free: the process had no file descriptor left
                // (after waiting 2 s for one)
  no_space,     // writing: no room left on the device
  cannot_open,  // any other failure of the system (an input/output error, a
                // name too long; no memory is thrown instead)
  utf16,        // for reading: a text in UTF-16 (flib/lineends.h text_encoding)
  utf32,        // for reading: a text in UTF-32
};

// Why the open failed, in the words the messages of the readers and
// writers use after "cannot be opened: " (writing: "cannot be created: "):
// "it does not exist" (writing: "its folder does not exist"), "not
// readable" ("not writable"), "not a file", "no unit was free", "no space
// left on the device", "the system refused it", and for utf16 and utf32 the
// words of refused_encoding.
constexpr std::string_view open_reason(OpenError why, bool writing = false) noexcept {
  switch (why) {
    case OpenError::missing:
      return writing ? "its folder does not exist" : "it does not exist";
    case OpenError::no_access:
      return writing ? "not writable" : "not readable";
    case OpenError::not_a_file:
      return "not a file";
    case OpenError::no_unit:
      return "no unit was free";
    case OpenError::no_space:
      return "no space left on the device";
    case OpenError::cannot_open:
      return "the system refused it";
    case OpenError::utf16:
      return encoding_refusal(TextEncoding::utf16);
    case OpenError::utf32:
      return encoding_refusal(TextEncoding::utf32);
  }
  return "the system refused it";
}

// For a file refused for its encoding, the words a reader's message puts
// between what the file is to it and its name (flib/lineends.h
// encoding_refusal: "xINVEC0: File in UTF-16 (save it as UTF-8): <name>");
// empty for every other reason.
constexpr std::string_view refused_encoding(OpenError why) noexcept {
  return why == OpenError::utf16 || why == OpenError::utf32 ? open_reason(why) : std::string_view();
}

// The message of a routine whose file could not be opened, for a buffer of
// `room` characters (flib/fixtext.h file_message): head (the routine's
// "xREADINP: "), what the file is to it ("File", "DefMetFile",
// "Dictionary") and its name:
//   "<head><what>  <name>  does not exist!"
//   "<head><what>  <name>  cannot be opened: <open_reason>!"
//   "<head><what>  <name>  cannot be created: <open_reason>!" (writing)
//   "<head><what> in UTF-16 (save it as UTF-8):  <name>"
// or, where these do not hold the whole name, in fewer words with the
// name's end: "<head><what> does not exist:  <name>", "<head><what> not
// opened (<open_reason>):  <name>", "<head><what> not created (...):  <name>",
// "<head><what> in UTF-16:  <name>".
std::string open_failure(std::string_view head, std::string_view what, std::string_view name, OpenError why,
                         bool writing = false, std::size_t room = kMessageRoom);

// Owning handle of a connected unit.
class Unit {
 public:
  Unit() noexcept = default;
  // Takes over a unit that is already connected.
  explicit Unit(int32_t number) noexcept : n_(number) {}
  Unit(Unit&& o) noexcept : n_(o.n_) { o.n_ = 0; }
  // Assigning over a handle ends it as the destructor does.
  Unit& operator=(Unit&& o) noexcept;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  // A handle that ends without close() (an exception on the way, an early
  // return) closes a reader or a scratch writer, and drops a replacing
  // writer: what it wrote is removed and the old file stays as it was, so
  // that a file is never replaced by one half written.
  ~Unit();

  // Opens the file on the lowest free unit (as GETUNIT and open, in one step
  // that no other thread comes between). When every unit from 101 to 999 is
  // in use, the unit gets a number above 999: a file is never refused for
  // want of a unit number. When the process has no file descriptor left,
  // the call waits up to 2 s for units to close. The handle is empty (false)
  // when the file cannot be opened; *why (when given) then says why.
  static Unit open_read(std::string_view name, OpenError* why = nullptr);
  static Unit open_write(std::string_view name, OpenError* why = nullptr);
  static Unit open_replace(std::string_view name, OpenError* why = nullptr);

  explicit operator bool() const noexcept { return n_ != 0; }
  int32_t number() const noexcept { return n_; }

  bool read_line(std::string_view& line) { return flib::read_line(n_, line); }
  int32_t backspace(int32_t n = 1) { return flib::backspace(n_, n); }
  void rewind() noexcept { flib::rewind(n_); }
  bool write_line(std::string_view text) noexcept { return flib::write_line(n_, text); }
  // Closes now; false when a write had failed. Writers call it themselves to
  // learn that, and a replacing writer is put in place only by it.
  bool close(bool delete_file = false) noexcept;
  // Gives up ownership: the unit stays connected and the caller closes it.
  int32_t release() noexcept {
    const int32_t n = n_;
    n_ = 0;
    return n;
  }

 private:
  int32_t n_ = 0;
};

// The lines of a unit as a source for a list-directed read that may go on over
// several lines (UnitLines lines(unit); ListReader r(lines);). Each line is
// consumed as it is taken, so after the read the unit stands at the line after
// the last one used.
class UnitLines final : public LineSource {
 public:
  explicit UnitLines(int32_t unit) noexcept : unit_(unit) {}
  bool next_line(std::string_view& line) override { return flib::read_line(unit_, line); }

 private:
  int32_t unit_;
};

// List-directed read of out.size() numbers from the unit, starting at its next
// line and going on to further lines as needed.
NumResult read_numbers(int32_t unit, std::span<int32_t> out);
NumResult read_numbers(int32_t unit, std::span<float> out);
NumResult read_numbers(int32_t unit, std::span<double> out);

// Counts the lines, from the unit's current position, whose first character is
// the first character of COM (a blank when COM is empty; an empty line starts
// with a blank), and leaves the unit at the first other line. Returns the
// count, or -1 when the file ends first (or the unit is not open for reading).
int32_t SKIPCOM(int32_t iunit, std::string_view com);

// Reads past the next N lines; stops quietly at the end of the file.
void SKIPLINE(int32_t iunit, int32_t n);

FLIB_NS_END
