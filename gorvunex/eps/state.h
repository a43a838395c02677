// The EPS plotting library: the plot state and the document frame.
//
// Every plot is one Encapsulated PostScript file of plain text lines. A plot
// state holds the open file and the window mapping; every drawing routine
// takes it first and appends whole lines to its file. The frame (PSOPEN_N)
// writes the header comments and a prolog of short operator names (M, L, S,
// RS, CF, W, ...) that the drawing routines use, scales the page so that one
// page unit is s points, and PSCLOSE ends the page.
//
// Coordinates: callers pass window units; a point maps to page units as
// page x = xoffset + xscale * x, page y = yoffset + yscale * y (32-bit
// floats). Line widths and dash lengths are in points.
//
// Numbers are written as right-aligned fixed-width fields ("8.4": 8
// characters, 4 decimals), as the viewer programs of these plots expect; a
// value that fills or overflows its field gets one blank before it, so that
// two numbers never run together, and a non-finite value is written as 0.
//
// Threads: a plot state belongs to the plot being written and to the thread
// that draws it; plots of different states may be drawn on several threads
// at once (PSPOINT's counter and PSTEXT's work buffers are the state's own,
// and the library keeps nothing else). MONPLOT draws into a state of its own
// call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flib/IOlib/units.h"

namespace gorvunex::eps {

// The code under which the prolog's re-encoded font holds the glyph of a
// byte of a text: the accented letters of code page 850 move to the codes
// of scandvec, every other byte keeps its own.
unsigned char font_code(unsigned char c) noexcept;

// One line of EPS text under construction: number fields, literal text and
// PostScript string bodies, appended in order.
class EpsLine {
 public:
  // Fixed-point field of width w with d decimals (the "w.d" fields).
  EpsLine& f(double v, int w, int d);
  EpsLine& f(float v, int w, int d) { return f(static_cast<double>(v), w, d); }
  // Whole-number field of width w (the "iw" fields).
  EpsLine& i(std::int64_t v, int w);
  // Literal text as it stands.
  EpsLine& t(std::string_view text) {
    buf_.append(text);
    return *this;
  }
  // The body of a PostScript string: "(", ")" and "\" escaped, the accented
  // letters of code page 850 mapped to the codes of the prolog's re-encoding,
  // bytes below 32 as octal escapes (so that no line end ever splits a line).
  EpsLine& str(std::string_view raw);

  std::string_view view() const noexcept { return buf_; }
  void clear() noexcept { buf_.clear(); }
  bool empty() const noexcept { return buf_.empty(); }

 private:
  std::string buf_;
};

// One superscript or subscript stretch [begin, end) of a text drawn by PSTEXT.
struct TextSegment {
  std::size_t begin = 0, end = 0;
  bool sub = false;  // subscript (else superscript)
};

// Work buffers of PSTEXT, kept with the plot so that drawing many labels
// allocates nothing; each call writes them before it reads them.
struct TextWork {
  std::string plain;
  std::vector<TextSegment> segments;
};

// The plot state. The caller sets epsfile (and, if wanted, the mapping)
// before PSOPEN_N.
class PlotState {
 public:
  std::string epsfile;  // name of the EPS file (128 characters in the record)
  // Why the last PSOPEN_N could not create the file (unset when it did, or
  // when it failed before trying).
  std::optional<flib::OpenError> open_error;
  float xscale = 1.0f;
  float yscale = 1.0f;
  float xoffset = 0.0f;
  float yoffset = 0.0f;

  // Unit number of the open file; 21 while none is open (the record's
  // initial value).
  std::int32_t unit() const noexcept { return file_ ? file_.number() : 21; }
  bool is_open() const noexcept { return static_cast<bool>(file_); }

  float page_x(float x) const noexcept { return xoffset + xscale * x; }
  float page_y(float y) const noexcept { return yoffset + yscale * y; }

  // The reusable line, cleared; build it, then emit() writes it.
  EpsLine& begin() noexcept {
    line_.clear();
    return line_;
  }
  void emit() noexcept { write(line_.view()); }
  // Writes a whole line (nothing when no file is open).
  void write(std::string_view text) noexcept {
    if (file_) file_.write_line(text);
  }

  // Drops an open file unfinished (the old file on disk stays as it was).
  void discard() noexcept {
    file_.close(true);
    font_selected = false;
  }

  // True once a font has been selected in the open document.
  bool font_selected = false;

  // PSPOINT's line vertex counter, kept from call to call (a line that
  // starts with a non-zero pen flag sets it to 0, as every line of the
  // monitoring plot does).
  std::int32_t points = 0;
  // PSTEXT's work buffers.
  TextWork text_work;

 private:
  friend bool PSOPEN_N(PlotState&, std::string_view, float, float, float, float, float);
  friend bool PSCLOSE(PlotState&, std::string_view);
  friend bool finish_document(PlotState&);
  flib::Unit file_;
  EpsLine line_;
};

// A plot state back to a new one's: an open file is dropped (the old file
// on disk left as it was), the mapping goes back to scale 1 and offset 0,
// PSPOINT's counter to 0.
void reset_plot_state(PlotState& ps) noexcept;

// Opens ps.epsfile (created, or replaced on a successful PSCLOSE) and writes
// the frame's head for a plot of (x1 - x0) by (y1 - y0) page units at the
// given zoom. False when the file cannot be created or the width or height
// is not a positive finite number (nothing is then written). A state still
// open is first finished as by PSCLOSE without an action. ZOOM <= 0 is
// misuse: the process stops with "psopen_n: zoom <= 0!".
bool PSOPEN_N(PlotState& ps, std::string_view title, float x0, float y0, float x1, float y1, float zoom);

// Writes the trailer, closes the file (putting it in place of the old one)
// and runs the action command: its words (blanks and TABs separate, double
// quotes group) with the EPS file name as one further argument, without a
// shell; a blank action or the one word "none" (any case) runs nothing.
// False when the file could not be written completely (the old file then
// stays and no action runs) or no file was open.
bool PSCLOSE(PlotState& ps, std::string_view action);

// The page scale of a plot W by H page units at a zoom, and its bounding box
// (left, bottom, right, top in points).
struct PageFrame {
  float scale = 0.0f;
  std::int32_t left = 20, bottom = 0, right = 0, top = 800;
};
PageFrame page_frame(float width, float height, float zoom) noexcept;

// Splits an action text into words (blanks and TABs separate, double quotes
// group and are removed).
std::vector<std::string> action_words(std::string_view action);

}  // namespace gorvunex::eps
