/*
 * Reads, scans and copies text files through numbered units. open_in and record_format prepare a
 * unit and an optional edit format, and read_row then fills one record of values from them. Turn
 * maps each value's column and record to a cell of the turned grid, and GridOut writes it into a
 * caller's column-major span, counting the cells that do not fit instead of writing them.
 * keep_first keeps only the earliest fault in a status text, so later faults never hide it.
 * copy_lines drives both comment-stripping copies, each lambda deciding what becomes of a line.
 */
#include "flib/IOlib/auxfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "flib/IOlib/units.h"
#include "flib/editfmt.h"
#include "flib/filenames.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// Opens a file for reading; an empty handle and the message when it cannot.
Unit open_in(std::string_view routine, std::string_view file, std::string& msg) {
  OpenError why{};
  Unit u = Unit::open_read(file, &why);
  if (u) return u;
  // The prefix names the routine, so a failed open in GETMAT2 reads "xGETMAT2: " followed by
  // open_failure's text for the file and the reason.
  msg = open_failure(cat({"x", routine, ": "}), "File", file, why);
  return u;
}

// A record format from the caller: nothing for free format ("*" first).
// False when the text is not a format that reads values.
bool record_format(std::string_view fmt, std::optional<EditFormat>& out) {
  out.reset();
  // Free format leaves out empty, which sends read_row down its list-reader path.
  if (!fmt.empty() && fmt[0] == '*') return true;
  out = EditFormat::parse_input(fmt);
  // A format that parses but has no data item could fill no value, so it is refused like one that
  // does not parse.
  return out && out->first_data() != nullptr;
}

// Reads one record of values into row (free format: from the unit's next line
// on, going on over lines as needed; with a format: one read statement).
// Values a read leaves (a null item, a fault) keep what row held. Returns the
// status of the read.
template <class T>
NumStatus read_row(int32_t unit, const std::optional<EditFormat>& fmt, std::span<T> row) {
  // A fresh UnitLines per call makes each record start at the unit's next line.
  UnitLines lines(unit);
  if (!fmt) {
    ListReader r(lines);
    for (T& x : row) {
      const NumStatus st = r.read(x);
      // Free format stops at the first item that does not read, so the rest of row keeps what it
      // held.
      if (st != NumStatus::ok) return st;
    }
    return NumStatus::ok;
  }
  RecordReader r(*fmt, lines);
  NumStatus worst = NumStatus::ok;
  for (T& x : row) {
    const NumStatus st = r.read(x);
    if (st == NumStatus::end) return st;
    // Unlike end, a bad field does not stop the record: later fields may still be read, and the
    // call reports bad.
    if (st == NumStatus::bad) worst = st;  // the field is passed over; on with the next
  }
  return worst;
}

// Cell of value c of record r (1-based) in the grid turned by quarter turn q.
struct Turn {
  int q;
  int64_t ncol, nrow;
  // Example with ncol = 3 and nrow = 2: for q = 2, value c = 1 of record r = 2 goes to a = r = 2,
  // b = ncol + 1 - c = 3.
  void cell(int64_t c, int64_t r, int64_t& a, int64_t& b) const noexcept {
    switch (q) {
      case 1: a = c, b = r; break;
      case 2: a = r, b = ncol + 1 - c; break;
      case 3: a = ncol + 1 - c, b = nrow + 1 - r; break;
      // Covers q = 4, and any q outside 1..3.
      default: a = nrow + 1 - r, b = c; break;
    }
  }
};

// Quarter turn of an angle in degrees: 1 from 0 up to 90, 2 from 90, 3 from
// 180, 4 from 270, the angle first reduced to one turn.
int quarter(float angle) noexcept {
  // fmod keeps the sign of the angle: -30 gives -30, and adding 360 makes 330, so 330 / 90 = 3.67
  // gives quarter 4.
  double a = std::fmod(static_cast<double>(angle), 360.0);
  if (a < 0.0) a += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360.0, giving 5 before the clamp brings it
  // back to 4.
  return std::clamp(static_cast<int>(a / 90.0) + 1, 1, 4);
}

void set_extent(int q, int32_t ncol, int32_t nrow, float cell, int32_t& nx, int32_t& ny, float& dx, float& dy) {
  // Quarters 1 and 3 keep the axes; 2 and 4 swap the counts, and the cell size moves with the
  // value axis to dy.
  if (q == 1 || q == 3) {
    nx = ncol, ny = nrow, dx = cell, dy = 1.0f;
  } else {
    nx = nrow, ny = ncol, dx = 1.0f, dy = cell;
  }
}

// Writes into a column-major array of leading dimension ldim within its span;
// counts the cells that do not fit.
template <class T>
struct GridOut {
  std::span<T> data;
  int64_t ldim;
  long skipped = 0;
  void put(int64_t a, int64_t b, T v) noexcept {
    // Example: ldim = 4, a = 2, b = 3 gives idx = 2 * 4 + 1 = 9.
    const int64_t idx = (b - 1) * ldim + (a - 1);
    // a > ldim is refused even when idx would land inside the span, so one column never spills
    // into the next.
    if (a < 1 || a > ldim || b < 1 || idx >= static_cast<int64_t>(data.size())) {
      ++skipped;
      return;
    }
    data[static_cast<std::size_t>(idx)] = v;
  }
};

// Only the first fault is kept; later ones are dropped.
void keep_first(std::string& msg, std::string text) {
  if (msg.empty()) msg = std::move(text);
}

// Reads the mask file: NROW records of one T/F character per cell, placed by
// the turn into OUTSIDE (-1 true, 0 false).
void read_mask(std::string_view routine, std::string_view file, const Turn& turn, int32_t ldim,
               std::span<int32_t> outside, bool skip_comments, std::string& msg) {
  std::string open_msg;
  Unit u = open_in(routine, file, open_msg);
  if (!u) return keep_first(msg, open_msg);
  // Only the later GETMAT2 asks for the leading "!" lines to be skipped.
  if (skip_comments && SKIPCOM(u.number(), "!") < 0)
    return keep_first(msg, cat({"x", routine, ": no data in outfil!"}));
  // One logical character per cell, e.g. "(5l1)" for ldim = 5.
  const std::optional<EditFormat> fmt = EditFormat::parse_input(cat({"(", std::to_string(ldim), "l1)"}));
  if (!fmt) return keep_first(msg, cat({"x", routine, ": Mask records of ", std::to_string(ldim), " cells cannot be read!"}));
  GridOut<int32_t> out{outside, ldim};
  long bad = 0;
  bool short_file = false;
  // A new reader per record makes each pass of r take exactly one record; a short file ends the
  // loop at once.
  for (int64_t r = 1; r <= turn.nrow && !short_file; ++r) {
    UnitLines lines(u.number());
    RecordReader rr(*fmt, lines);
    for (int64_t c = 1; c <= turn.ncol; ++c) {
      bool v = false;
      const NumStatus st = rr.read(v);
      if (st == NumStatus::end) {
        short_file = true;
        break;
      }
      if (st == NumStatus::bad) ++bad;
      int64_t a = 0, b = 0;
      turn.cell(c, r, a, b);
      // Cells that are not T or F are counted but not written, so they keep the false preset the
      // callers give OUTSIDE.
      if (st == NumStatus::ok) out.put(a, b, v ? -1 : 0);
    }
  }
  // Short file, bad cells and skipped cells are checked in this order, and the first that applies
  // is the one reported.
  if (short_file) keep_first(msg, file_message(cat({"x", routine, ": File  "}), file, "  holds too few records!"));
  if (bad > 0) keep_first(msg, file_message(cat({"x", routine, ": File  "}), file, cat({"  has ", std::to_string(bad), " cells that are not T or F!"})));
  if (out.skipped > 0)
    keep_first(msg, cat({"x", routine, ": ", std::to_string(out.skipped), " mask cells lie outside OUTSIDE and were skipped!"}));
}

}  // namespace

std::string FILECHAR(std::string_view file, std::string_view fmt, int32_t& i0, int32_t& j0, int32_t& ncol,
                     int32_t& nrow, double& vmin, double& vmax) {
  // The presets are set before any return, so every early exit leaves the outputs the header
  // documents.
  vmin = 1e30;
  vmax = -1e30;
  i0 = j0 = ncol = nrow = 0;
  const std::string_view name = trim_blanks(file);
  std::string msg;
  Unit u = open_in("FILECHAR", name, msg);
  if (!u) return msg;
  if (SKIPCOM(u.number(), "!") < 0) return "xFILECHAR: no data in file!";

  // Only the first seven characters are compared, so any text after "i-j-val" is allowed.
  if (fmt.substr(0, std::min<std::size_t>(7, fmt.size())) == "i-j-val") {
    // Triples: i, j and a value on every line.
    int64_t imin = 99999, jmin = 99999, imax = 0, jmax = 0;
    int32_t i = 0, j = 0;
    double v = 0.0;
    bool have = false;
    std::string_view line;
    while (u.read_line(line)) {
      if (is_blank(line)) continue;
      ListReader r(line);
      // The temporaries start from the previous triple: a line that reads only in part still
      // counts, its unread fields taken from the line before.
      int32_t ti = i, tj = j;
      double tv = v;
      NumStatus st = r.read(ti);
      if (st == NumStatus::ok) st = r.read(tj);
      if (st == NumStatus::ok) st = r.read(tv);
      // Before the first good line there is nothing to stand in, so such lines are passed over.
      if (st != NumStatus::ok && !have) continue;  // nothing before to stand in
      i = ti, j = tj, v = tv;
      have = true;
      imin = std::min<int64_t>(imin, i), jmin = std::min<int64_t>(jmin, j);
      imax = std::max<int64_t>(imax, i), jmax = std::max<int64_t>(jmax, j);
      vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
    // Offsets and extents of 32-bit whole numbers from 32-bit indices.
    const int64_t oi = imin - 1, oj = jmin - 1;
    const int64_t ni = imax - oi, nj = jmax - oj;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Indices near the 32-bit ends push these 64-bit results out of range, e.g. min(i) at the
    // lowest int32 makes oi one below it.
    if (ni < lo || ni > hi || nj < lo || nj > hi || oi < lo || oj < lo) {
      vmin = 1e30, vmax = -1e30;
      return "xFILECHAR: Indices of the triples span more than the whole-number range!";
    }
    i0 = static_cast<int32_t>(oi), j0 = static_cast<int32_t>(oj);
    ncol = static_cast<int32_t>(ni), nrow = static_cast<int32_t>(nj);
    return {};
  }

  std::optional<EditFormat> f;
  if (!record_format(fmt, f)) return cat({"xFILECHAR: Format  ", trim_blanks(fmt), "  cannot be read!"});
  // Table: the number of items of the first data line (read whole) sets
  // the columns.
  std::string_view line;
  if (!u.read_line(line)) return "xFILECHAR: no data in file!";
  ncol = NITEMS(line);
  // The first data line was read only to count its items; stepping back lets the record loop read
  // it again as the first record.
  u.backspace(1);
  if (ncol == 0) {
    // Records without values: each read takes one line.
    while (u.read_line(line)) ++nrow;
    return {};
  }
  // The NaN marks values never read; row is not reset, so a later record that fails keeps the
  // previous record's values, which are already in the range.
  std::vector<double> row(static_cast<std::size_t>(ncol), std::numeric_limits<double>::quiet_NaN());
  for (;;) {
    const NumStatus st = read_row(u.number(), f, std::span<double>(row));
    if (st == NumStatus::end) break;
    // Checked before the increment, so nrow cannot overflow.
    if (nrow == std::numeric_limits<int32_t>::max()) return "xFILECHAR: More records than a whole number counts!";
    ++nrow;
    for (double x : row) {
      if (std::isnan(x)) continue;  // not read yet
      vmin = std::min(vmin, x);
      vmax = std::max(vmax, x);
    }
  }
  return {};
}

#if FLIB_LATE

std::string GETMAT2(std::string_view filen, std::string_view outfil, std::string_view fmt, int32_t ncol,
                    int32_t nrow, int32_t ldim, int32_t ioff, int32_t joff, float angle, float cell, int32_t& nx,
                    int32_t& ny, float& dx, float& dy, std::span<float> f, std::span<int32_t> outside) {
  if (!std::isfinite(angle)) return "xgetmat2: The angle is not a finite number!";
  if (ldim < 1) return "xgetmat2: ldim < 1!";
  // The product is taken in 64 bits, so a large ncol * nrow does not wrap before the comparison.
  if (ncol < 0 || nrow < 0 || int64_t{ncol} * nrow > static_cast<int64_t>(f.size()))
    return cat({"xgetmat2: A grid of ", std::to_string(ncol), " x ", std::to_string(nrow), " values does not fit F!"});
  const int q = quarter(angle);
  // The extent is set before reading, so nx, ny, dx and dy hold the turned grid even when reading
  // fails.
  set_extent(q, ncol, nrow, cell, nx, ny, dx, dy);
  const Turn turn{q, ncol, nrow};
  std::string msg;

  // The whole grid first, value c of record r at arr[(r-1)*ncol + c-1].
  std::vector<float> arr(static_cast<std::size_t>(int64_t{ncol} * nrow), 0.0f);
  const std::string_view name = trim_blanks(filen);
  {
    Unit u = open_in("getmat2", name, msg);
    if (!u) return msg;
    if (SKIPCOM(u.number(), "!") < 0) return "xgetmat2: no data in filen!";
    if (fmt.substr(0, std::min<std::size_t>(7, fmt.size())) == "i-j-val") {
      long outside_grid = 0, bad = 0;
      std::string_view line;
      while (u.read_line(line)) {
        if (is_blank(line)) continue;
        ListReader r(line);
        int32_t i = 0, j = 0;
        float v = 0.0f;
        if (r.read(i) != NumStatus::ok || r.read(j) != NumStatus::ok || r.read(v) != NumStatus::ok) {
          ++bad;
          continue;
        }
        // With ioff = 2, a line with i = 5 sets column c = 3.
        const int64_t c = int64_t{i} - ioff, rr = int64_t{j} - joff;
        if (c < 1 || c > ncol || rr < 1 || rr > nrow) {
          ++outside_grid;
          continue;
        }
        arr[static_cast<std::size_t>((rr - 1) * ncol + (c - 1))] = v;
      }
      if (bad > 0) keep_first(msg, file_message("xgetmat2: File  ", name, cat({"  has ", std::to_string(bad), " lines that are not i, j and a value!"})));
      if (outside_grid > 0)
        keep_first(msg, cat({"xgetmat2: ", std::to_string(outside_grid), " triples lie outside the grid and were skipped!"}));
    } else {
      std::optional<EditFormat> ef;
      if (!record_format(fmt, ef)) return cat({"xgetmat2: Format  ", trim_blanks(fmt), "  cannot be read!"});
      long bad = 0;
      for (int64_t r = 0; r < nrow; ++r) {
        // Record r fills the row of arr that starts at r * ncol.
        const auto row = std::span<float>(arr).subspan(static_cast<std::size_t>(r * ncol), static_cast<std::size_t>(ncol));
        const NumStatus st = read_row(u.number(), ef, row);
        if (st == NumStatus::end) {
          keep_first(msg, file_message("xgetmat2: File  ", name, cat({"  holds fewer than ", std::to_string(nrow), " records!"})));
          break;
        }
        if (st == NumStatus::bad) ++bad;
      }
      if (bad > 0) keep_first(msg, file_message("xgetmat2: File  ", name, cat({"  has ", std::to_string(bad), " records that cannot be read!"})));
    }
  }
  // Only after the whole grid is read is it placed through the turn, so arr's zeros reach F for
  // the cells that were not read.
  GridOut<float> out{f, ldim};
  for (int64_t r = 1; r <= nrow; ++r)
    for (int64_t c = 1; c <= ncol; ++c) {
      int64_t a = 0, b = 0;
      turn.cell(c, r, a, b);
      out.put(a, b, arr[static_cast<std::size_t>((r - 1) * ncol + (c - 1))]);
    }
  if (out.skipped > 0)
    keep_first(msg, cat({"xgetmat2: ", std::to_string(out.skipped), " cells lie outside F and were skipped!"}));

  // The clear covers LDIM x LDIM cells, but never past the end of the span.
  const int64_t cells = std::min<int64_t>(int64_t{ldim} * ldim, static_cast<int64_t>(outside.size()));
  std::fill_n(outside.begin(), cells, 0);
  if (!is_blank(outfil)) read_mask("getmat2", trim_blanks(outfil), turn, ldim, outside, true, msg);
  return msg;
}

#else

std::string GETMAT2(std::string_view filen, std::string_view outfil, std::string_view fmt, float angle,
                    int32_t ncol, int32_t nrow, float cell, int32_t ldim, std::span<float> f,
                    std::span<int32_t> outside, int32_t& nx, int32_t& ny, float& dx, float& dy) {
  if (!std::isfinite(angle)) return "xGETMAT2: The angle is not a finite number!";
  if (ldim < 1) return "xGETMAT2: ldim < 1!";
  if (ncol < 0 || nrow < 0) return "xGETMAT2: ncol or nrow < 0!";
  const int q = quarter(angle);
  set_extent(q, ncol, nrow, cell, nx, ny, dx, dy);
  const Turn turn{q, ncol, nrow};
  std::string msg;

  const std::string_view name = trim_blanks(filen);
  std::optional<EditFormat> ef;
  // A bad format is only reported; OUTSIDE is still cleared and the mask still read.
  if (!record_format(fmt, ef)) {
    keep_first(msg, cat({"xGETMAT2: Format  ", trim_blanks(fmt), "  cannot be read!"}));
  } else if (Unit u = open_in("GETMAT2", name, msg); u) {
    GridOut<float> out{f, ldim};
    std::vector<float> row(static_cast<std::size_t>(ncol));
    long bad = 0;
    for (int64_t r = 1; r <= nrow; ++r) {
      // The NaN refill for each record leaves the F cell of an unread value as it was, where the
      // later build writes 0.
      std::fill(row.begin(), row.end(), std::numeric_limits<float>::quiet_NaN());
      const NumStatus st = read_row(u.number(), ef, std::span<float>(row));
      if (st == NumStatus::bad) ++bad;
      for (int64_t c = 1; c <= ncol; ++c) {
        const float v = row[static_cast<std::size_t>(c - 1)];
        if (std::isnan(v)) continue;  // not read: the cell keeps its value
        int64_t a = 0, b = 0;
        turn.cell(c, r, a, b);
        out.put(a, b, v);
      }
      // Values read before the end are placed first, so a partial last record still reaches F.
      if (st == NumStatus::end) {
        keep_first(msg, file_message("xGETMAT2: File  ", name, cat({"  holds fewer than ", std::to_string(nrow), " records!"})));
        break;
      }
    }
    if (bad > 0) keep_first(msg, file_message("xGETMAT2: File  ", name, cat({"  has ", std::to_string(bad), " records that cannot be read!"})));
    if (out.skipped > 0)
      keep_first(msg, cat({"xGETMAT2: ", std::to_string(out.skipped), " cells lie outside F and were skipped!"}));
  }

  const int64_t cells = std::min<int64_t>(int64_t{ldim} * ldim, static_cast<int64_t>(outside.size()));
  std::fill_n(outside.begin(), cells, 0);
  if (!is_blank(outfil)) read_mask("GETMAT2", trim_blanks(outfil), turn, ldim, outside, false, msg);
  return msg;
}

#endif

std::string GET1LINE(int32_t n, std::string_view file, std::string_view com, std::string& line) {
  std::string msg;
  Unit u = open_in("GET1LINE", trim_blanks(file), msg);
  if (!u) return msg;
  // An empty COM makes the blank the mark, so empty lines and lines starting with a blank are
  // passed over.
  const char mark = com.empty() ? ' ' : com[0];
  const int32_t want = std::max(n, 1);
  int32_t k = 0;
  std::string_view l;
  while (u.read_line(l)) {
    // line takes every line read, comment lines too, so a file that ends early leaves the last
    // line read.
    line.assign(l);
    // k counts only the lines without the mark, and the loop stops on the one numbered want.
    if ((l.empty() ? ' ' : l[0]) != mark && ++k == want) break;
  }
  return {};
}

std::string GETXTMP(std::size_t len) {
  std::string dir(len, ' ');
  std::string_view name = "tmp.dat";
  // The current folder is tried first, the root only when it has no "tmp.dat".
  if (!file_exists(name)) name = "/tmp.dat";
  if (!file_exists(name)) return dir;
  Unit u = Unit::open_read(name);
  std::string_view line;
  if (!u || !u.read_line(line) || is_blank(line)) return dir;
  const std::string ext = EXTDIR(trim_blanks(line));
  const std::string_view folder = trim_blanks(ext);
  // A folder that is too long gives the blank default rather than a cut name.
  if (folder.size() > len) return dir;
  return padded(folder, len);
}

bool NONEMPFI(std::string_view file) {
  if (is_blank(file)) return false;
  const std::string_view name = trim_blanks(file);
  struct stat st {};
  // The stat check keeps FIFOs and devices from being opened.
  if (::stat(native_name(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;  // no FIFO, no device
  Unit u = Unit::open_read(name);
  if (!u) return true;  // there, but it cannot be read
  std::string_view line;
  // True exactly when at least one line, empty or not, can be read.
  return u.read_line(line);
}

void DELFILE(std::string_view file) {
  if (is_blank(file)) return;
  const std::string native = native_name(trim_blanks(file));
  // Units 1 to 999 are scanned, and each one connected to the file is closed before the unlink.
  for (int32_t unit = 1; unit <= 999; ++unit)
    if (unit_connected(unit) && unit_name(unit) == native) close_unit(unit, true);
  if (file_exists(native)) ::unlink(native.c_str());  // a regular file only, never a folder
}

namespace {

// Copies FILE1 into FILE2 line by line (whole lines), writing what `keep`
// makes of each (nothing when it returns false).
template <class Keep>
int32_t copy_lines(std::string_view routine, std::string_view file1, std::string_view file2, Keep keep,
                   std::string& msg) {
  // Clearing msg first makes an empty message mean success.
  msg.clear();
  const std::string_view in_name = trim_blanks(file1), out_name = trim_blanks(file2);
  Unit in = open_in(routine, in_name, msg);
  if (!in) return 0;
  OpenError why{};
  Unit out = Unit::open_replace(out_name, &why);
  if (!out) {
    msg = open_failure(cat({"x", routine, ": "}), "File", out_name, why, true);
    return 0;
  }
  int32_t written = 0;
  bool ok = true;
  std::string_view line, text;
  // The first failed write ends the copy.
  while (ok && in.read_line(line)) {
    if (!keep(line, text)) continue;
    ok = out.write_line(text);
    ++written;
  }
  in.close();
  // A failed close counts like a failed write: the call returns 0 with a message saying the file
  // is left as it was.
  if (!out.close() || !ok) {
    msg = file_message(cat({"x", routine, ": File  "}), out_name, "  could not be written; it is left as it was!");
    return 0;
  }
  return written;
}

}  // namespace

std::string REMCOM(std::string_view file1, std::string_view file2, std::string_view com) {
  const char mark = com.empty() ? ' ' : com[0];
  std::string msg;
  copy_lines("REMCOM", file1, file2,
             [mark](std::string_view line, std::string_view& text) {
               // An empty line counts as a blank, so a blank mark drops it.
               if ((line.empty() ? ' ' : line[0]) == mark) return false;
               text = trim_blanks(line);
               return true;
             },
             msg);
  return msg;
}

int32_t REMCOM2(std::string_view file1, std::string_view file2, std::string_view com, std::string& errmsg) {
  const char mark = com.empty() ? ' ' : com[0];
  return copy_lines("REMCOM2", file1, file2,
                    [mark](std::string_view line, std::string_view& text) {
                      // A blank line is one blank: a blank comment mark drops it.
                      const std::size_t p = (line.empty() ? std::string_view(" ") : line).find(mark);
                      if (p == 0) return false;
                      // Example with mark "!": "ab ! c" is cut at position 3 and written as "ab ",
                      // its blank kept.
                      text = p == std::string_view::npos ? trim_blanks(line) : line.substr(0, p);
                      return true;
                    },
                    errmsg);
}

void BACKLINE(int32_t iunit, int32_t n) {
  // Nothing is done for n <= 0.
  if (n > 0) backspace(iunit, n);
}

FLIB_NS_END
