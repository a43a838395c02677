// The plot state, the EPS line builder and the document frame.
#include "state.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>

#include "shapes.h"
#include "flib/console.h"
#include "flib/editfmt.h"
#include "flib/keptlock.h"
#include "flib/numtext.h"

extern char** environ;

namespace gorvunex::eps {

namespace {

// Widest field a finite 32-bit value (or a double of that range) can need
// with the decimals the library writes.
constexpr int kWideField = 64;

// Appends a number field: as written when it fits with room to spare; with
// one blank before it when it fills or overflows its field (then with all
// its digits), unless it starts the line.
void append_field(std::string& buf, const char* field, int w) {
  if (field[0] != ' ' && !buf.empty() && buf.back() != ' ') buf.push_back(' ');
  buf.append(field, static_cast<std::size_t>(w));
}

void append_wide(std::string& buf, const char* wide) {
  std::string_view s(wide, kWideField);
  const std::size_t first = s.find_first_not_of(' ');
  s.remove_prefix(first == std::string_view::npos ? s.size() : first);
  if (!buf.empty() && buf.back() != ' ') buf.push_back(' ');
  buf.append(s);
}

}  // namespace

EpsLine& EpsLine::f(double v, int w, int d) {
  if (!std::isfinite(v)) v = 0.0;
  char field[kWideField];
  flib::edit_f(field, w, d, v);
  if (field[0] != '*') {
    append_field(buf_, field, w);
    return *this;
  }
  flib::edit_f(field, kWideField, d, v);
  if (field[0] == '*') flib::edit_f(field, kWideField, d, 0.0);  // beyond any plot: last resort
  append_wide(buf_, field);
  return *this;
}

EpsLine& EpsLine::i(std::int64_t v, int w) {
  char field[kWideField];
  flib::edit_i(field, w, 1, v);
  if (field[0] != '*') {
    append_field(buf_, field, w);
    return *this;
  }
  flib::edit_i(field, kWideField, 1, v);
  append_wide(buf_, field);
  return *this;
}

namespace {

// The code of a letter of code page 850 in the prolog's re-encoding vector,
// or -1 for a byte that is no such letter.
int letter_code(unsigned char c) noexcept {
  switch (c) {
    // The letters of code page 850 that the prolog's re-encoding vector
    // holds, put at the codes it gives their glyphs.
    case 132: return 0321;  // a umlaut
    case 148: return 0322;  // o umlaut
    case 134: return 0323;  // a ring
    case 129: return 0324;  // u umlaut
    case 130: return 0325;  // e acute
    case 138: return 0326;  // e grave
    case 147: return 0327;  // o circumflex
    case 142: return 0331;  // A umlaut
    case 153: return 0332;  // O umlaut
    case 143: return 0333;  // A ring
    case 154: return 0334;  // U umlaut
    case 144: return 0335;  // E acute
    case 212: return 0336;  // E grave
    case 226: return 0337;  // O circumflex
    case 230: return 0346;  // micro sign
    default: return -1;
  }
}

}  // namespace

unsigned char font_code(unsigned char c) noexcept {
  const int code = letter_code(c);
  return code < 0 ? c : static_cast<unsigned char>(code);
}

EpsLine& EpsLine::str(std::string_view raw) {
  for (const char ch : raw) {
    const auto c = static_cast<unsigned char>(ch);
    const int letter = letter_code(c);
    const unsigned code = letter < 0 ? c : static_cast<unsigned>(letter);
    if (c == '(') {
      buf_.append("\\050");
    } else if (c == ')') {
      buf_.append("\\051");
    } else if (c == '\\') {
      buf_.append("\\\\");
    } else if (letter >= 0 || c < 32) {
      const char oct[4] = {'\\', static_cast<char>('0' + (code >> 6)), static_cast<char>('0' + ((code >> 3) & 7)),
                           static_cast<char>('0' + (code & 7))};
      buf_.append(oct, 4);
    } else {
      buf_.push_back(ch);
    }
  }
  return *this;
}

namespace {

// The prolog: re-encoding of the fonts for the accented letters, the short
// operator names, and the shape and text operators.
constexpr std::string_view kProlog[] = {
    "/reencsmalldict 12 dict def",
    "/ReEncodeSmall",
    "{reencsmalldict begin",
    "/newcodesandnames exch def",
    "/newfontname exch def",
    "/basefontname exch def",
    "/basefontdict basefontname findfont def",
    "/newfont basefontdict maxlength dict def",
    "basefontdict",
    " {exch dup /FID ne {dup /Encoding eq",
    " {exch dup length array copy newfont 3 1 roll put}",
    " {exch newfont 3 1 roll put} ifelse}",
    " {pop pop} ifelse} forall",
    "newfont /FontName newfontname put",
    "newcodesandnames aload pop",
    "newcodesandnames length 2 idiv",
    "{newfont /Encoding get 3 1 roll put} repeat",
    "newfontname newfont definefont pop end} def",
    "/scandvec [",
    "8#321 /adieresis   8#331 /Adieresis",
    "8#322 /odieresis   8#332 /Odieresis",
    "8#323 /aring       8#333 /Aring",
    "8#324 /udieresis   8#334 /Udieresis",
    "8#325 /eacute      8#335 /Eacute",
    "8#326 /egrave      8#336 /Egrave",
    "8#327 /ocircumflex 8#337 /Ocircumflex",
    "8#346 /mu ] def",
    "/sA 1 array def /dA 4 array def /fA 1 array def /F{fill}def",
    "/M{moveto}def /L{lineto}def /RM{rmoveto}def /RL{rlineto}def",
    "/RGB{setrgbcolor}def /SG{setgray}def /S{stroke}def",
    "/CP{closepath}def /SW{stringwidth}def /T{translate}def",
    "/R{rotate}def /I{index}def /GS{gsave}def /GR{grestore}def",
    "/SSF{fA 0 get findfont exch scalefont setfont}def",
    "/Font{findfont exch scalefont setfont}def",
    "/Th{sA 0 get div setlinewidth}def /Da{sA 0 get div put}def",
    "/Re{M dup 0 RL exch 0 exch RL neg 0 RL CP}def",
    "/RS{Re S}def /RF{Re F}def /RR{4 copy RF GS 0 SG RS GR}def",
    "/Ci{0 360 arc}def /CS{Ci S}def /CF{Ci F}def /CC{3 copy CF GS 0 SG CS GR}def",
    "/Ta{M L L CP}def /TS{Ta S}def /TF{Ta F}def /TT{6 copy TF GS 0 SG TS GR}def",
    "/Qa{M L L L CP}def /QS{Qa S}def /QF{Qa F}def /QQ{8 copy QF GS 0 SG QS GR}def",
    "/Go{3 I SW pop mul -0.5 mul exch -0.5 mul 2 I mul M}def",
    "/Blank{GS 1 SG 0 1 I RL 1 I SW RL 0 exch neg RL CP F GR}def",
    "/W{GS T Go pop}def /WR{GS T R Go pop}def",
    "/WB{GS T Go Blank}def /WRB{GS T R Go Blank}def",
};

// The action command's words and the file's name as its last argument,
// ready to run.
struct Action {
  std::vector<std::string> words;
  std::string file;
  std::vector<char*> argv;
};

void run_action(const Action& a) {
  pid_t pid = 0;
  char* const* argv = a.argv.data();
  flib::before_callout("an action command");
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void reset_plot_state(PlotState& ps) noexcept {
  ps.discard();  // an unfinished file never replaces the old one
  ps.epsfile.clear();
  ps.xscale = ps.yscale = 1.0f;
  ps.xoffset = ps.yoffset = 0.0f;
  ps.points = 0;
}

PageFrame page_frame(float width, float height, float zoom) noexcept {
  PageFrame f;
  f.scale = zoom * std::min(550.0f / width, 780.0f / height);
  f.bottom = 800 - static_cast<std::int32_t>(std::lround(f.scale * height));
  f.right = static_cast<std::int32_t>(std::lround(f.scale * width)) + 20;
  return f;
}

std::vector<std::string> action_words(std::string_view action) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (const char c : action) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// Trailer and close; false when any write, the close or the replacement of
// the old file failed.
bool finish_document(PlotState& ps) {
  if (!ps.file_) return false;
  ps.write("showpage");
  ps.write("%%EOF");
  ps.font_selected = false;
  return ps.file_.close();
}

bool PSOPEN_N(PlotState& ps, std::string_view title, float x0, float y0, float x1, float y1, float zoom) {
  if (!(zoom > 0.0f)) flib::fatal_stop("psopen_n: zoom <= 0!");
  const float w = x1 - x0;
  const float h = y1 - y0;
  if (!(w > 0.0f && h > 0.0f && std::isfinite(w) && std::isfinite(h))) return false;
  const PageFrame box = page_frame(w, h, zoom);
  // A box beyond any page (a zero-like size or a huge zoom) cannot be drawn.
  if (!(std::isfinite(box.scale) && box.scale * w < 1.0e6f && box.scale * h < 1.0e6f)) return false;

  if (ps.file_) finish_document(ps);
  flib::OpenError why{};
  ps.file_ = flib::Unit::open_replace(ps.epsfile, &why);
  ps.open_error.reset();
  if (!ps.file_) {
    ps.open_error = why;
    return false;
  }
  ps.font_selected = false;

  ps.write("%!PS-Adobe-3.0 EPSF-3.0");
  ps.begin().t("%%BoundingBox:").i(box.left, 5).i(box.bottom, 5).i(box.right, 5).i(box.top, 5);
  ps.emit();
  // The title with control characters (TAB, NUL, line ends) as blanks and
  // trailing blanks dropped.
  std::string t(title);
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  t.erase(t.find_last_not_of(' ') + 1);
  ps.begin().t("%%Title: ").t(t);
  ps.emit();
  ps.write("%%Creator:");
  ps.begin().t("%%CreationDate: ").t(flib::DATETIME(1));
  ps.emit();
  ps.write("%%EndComments");
  ps.write("%%BeginProlog");
  for (const std::string_view line : kProlog) ps.write(line);
  ps.write("%Origin:");
  ps.begin().i(box.left, 4).i(box.bottom, 4).t(" T");
  ps.emit();
  ps.write("%%EndProlog");
  // Nothing is painted outside the declared box (a curve or label that
  // overshoots would cover the text around an embedded figure).
  ps.begin().t("0 0").i(box.right - box.left, 4).i(box.top - box.bottom, 4).t(" rectclip");
  ps.emit();
  ps.begin().t("sA 0").f(box.scale, 9, 3).t(" put sA 0 get dup scale");
  ps.emit();
  ps.write("0 setlinewidth 0 SG newpath");
  return true;
}

bool PSCLOSE(PlotState& ps, std::string_view action) {
  // The command is made ready before the file is finished: what it needs
  // (memory) is had before the new file takes the old one's place.
  Action a;
  a.words = action_words(action);
  bool none = a.words.empty();
  if (a.words.size() == 1 && a.words[0].size() == 4) {
    std::string lower = a.words[0];
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    none = lower == "none";
  }
  if (!none) {
    a.file = flib::native_name(ps.epsfile);
    a.argv.reserve(a.words.size() + 2);
    for (std::string& w : a.words) a.argv.push_back(w.data());
    a.argv.push_back(a.file.data());
    a.argv.push_back(nullptr);
  }
  if (!finish_document(ps)) return false;
  if (!none) run_action(a);
  return true;
}

}  // namespace gorvunex::eps
