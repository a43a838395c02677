// Ghostscript as the independent judge of the EPS files the tests write.
//
//   ghostscript::available()      gs can be run (tests skip when it cannot)
//   ghostscript::check_valid(f)   the file runs without error, ends with one
//                                 showpage, and leaves the operand stack, the
//                                 gsave level and the dictionary stack as they
//                                 were ("" when so, else what is wrong)
//   ghostscript::check_inside(f)  everything painted lies inside the declared
//                                 %%BoundingBox (1 point tolerance); with
//                                 clips false, also with the file's own
//                                 clips taken away (nothing it draws is cut
//                                 by them)
//   ghostscript::check(f)         both of the above
//   ghostscript::check_each(fs)   check(f) of each file, four gs runs at a
//                                 time
//   ghostscript::text(f)          the text shown, as the txtwrite device reads it
//   ghostscript::text_marks(f)    the ink of every string shown and every
//                                 white box behind a text, in points
//   ghostscript::render(f, dpi)   the page cropped to the box, at 72 dpi
//                                 (one pixel a point) unless told; pixel(x, y)
//                                 takes pixels from the box's lower-left
//                                 corner
//
// gs runs through posix_spawnp with its output captured (from several
// threads at once too: no child inherits another's pipe); -dNOEPS keeps
// gs's EPS handler from emptying the stack and adding a missing showpage,
// which would hide exactly the faults checked here.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"

extern char** environ;

namespace ghostscript {

struct Run {
  int status = -1;  // exit status, -1 when gs could not be started
  std::string out;  // standard output and standard error
};

inline Run run(const std::vector<std::string>& args) {
  Run r;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", 0, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("gs"));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "gs", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return r;
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      r.out.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return r;
}

inline bool available() {
  static const bool ok = run({"--version"}).status == 0;
  return ok;
}

struct Box {
  double llx = 0, lly = 0, urx = 0, ury = 0;
  bool found = false;
};

// The first "%%BoundingBox:" (or "%%HiResBoundingBox:") line of a text.
inline Box parse_box(const std::string& text, const std::string& key = "%%BoundingBox:") {
  Box b;
  const std::size_t p = text.find(key);
  if (p == std::string::npos) return b;
  std::istringstream in(text.substr(p + key.size()));
  b.found = static_cast<bool>(in >> b.llx >> b.lly >> b.urx >> b.ury);
  return b;
}

inline std::string check_valid(const std::string& path) {
  // Counters of gsave level and showpage calls, defined before the file.
  const std::string before =
      "/gs_level 0 def /gs_pages 0 def "
      "/gsave {gsave /gs_level gs_level 1 add store} bind def "
      "/grestore {grestore /gs_level gs_level 1 sub store} bind def "
      "/showpage {showpage /gs_pages gs_pages 1 add store} bind def "
      "(BASE) = countdictstack =";
  const Run r = run({"-q", "-dNODISPLAY", "-dNOEPS", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-c", before, "-f", path, "-c",
                     "(STATE) = count = countdictstack = gs_level = gs_pages ="});
  if (r.status != 0) return "gs failed (" + std::to_string(r.status) + "): " + r.out;
  std::istringstream in(r.out);
  std::string tag1, tag2;
  long base_dicts = -1, count = -1, dicts = -1, level = -1, pages = -1;
  in >> tag1 >> base_dicts >> tag2 >> count >> dicts >> level >> pages;
  if (tag1 != "BASE" || tag2 != "STATE") return "unexpected gs output: " + r.out;
  std::string msg;
  if (count != 0) msg += "operand stack holds " + std::to_string(count) + "; ";
  if (dicts != base_dicts) msg += "dictionary stack " + std::to_string(dicts) + " not " + std::to_string(base_dicts) + "; ";
  if (level != 0) msg += "gsave level " + std::to_string(level) + "; ";
  if (pages != 1) msg += "showpage " + std::to_string(pages) + " times; ";
  return msg;
}

inline std::string check_inside(const std::string& path, bool clips = true) {
  const Box declared = parse_box(read_bytes(path));
  if (!declared.found) return "no %%BoundingBox in the file";
  const Run r = clips ? run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bbox", path})
                      : run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bbox", "-c",
                             "/rectclip {pop pop pop pop} def", "-f", path});
  if (r.status != 0) return "gs bbox failed: " + r.out;
  const Box painted = parse_box(r.out, "%%HiResBoundingBox:");
  if (!painted.found) return "";  // nothing painted
  if (painted.llx == 0 && painted.lly == 0 && painted.urx == 0 && painted.ury == 0) return "";
  if (painted.llx < declared.llx - 1 || painted.lly < declared.lly - 1 || painted.urx > declared.urx + 1 ||
      painted.ury > declared.ury + 1) {
    std::ostringstream s;
    s << "painted " << painted.llx << " " << painted.lly << " " << painted.urx << " " << painted.ury
      << " outside the box " << declared.llx << " " << declared.lly << " " << declared.urx << " " << declared.ury;
    return s.str();
  }
  return "";
}

inline std::string check(const std::string& path) { return check_valid(path) + check_inside(path); }

// check(f) of each file, in the files' order, four files at a time.
inline std::vector<std::string> check_each(const std::vector<std::string>& files) {
  std::vector<std::string> verdict(files.size());
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t i = next++; i < files.size(); i = next++) verdict[i] = check(files[i]);
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return verdict;
}

inline std::string text(const std::string& path) {
  return run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", path}).out;
}

// What ghostscript paints for the texts of a file, in points of the page
// (default user space): for every `show`, the box of its glyphs' ink (the
// outlines' box; none for a string of blanks), and for every white fill
// (the box a text paints behind it) that fill's box; each with the text's
// anchor, the origin of the coordinate system it was drawn in (texts are
// drawn translated to their anchor). Measured by the interpreter from the
// fonts it uses, whatever the file's own arithmetic says.
struct Mark {
  bool white = false;                  // a white fill, else the ink of a show
  bool ink = false;                    // the show painted something
  double ax = 0, ay = 0;               // anchor
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;                    // the shown string
};

inline std::vector<Mark> text_marks(const std::string& path) {
  static const char* const hook = R"PS(
/brisko_show /show load def /brisko_fill /fill load def
/brisko_pt { transform matrix defaultmatrix itransform } bind def
/brisko_n { 24 string cvs print ( ) print } bind def
/brisko_box { 8 dict begin /u exch def /r exch def /b exch def /l exch def
  /X0 1e30 def /Y0 1e30 def /X1 -1e30 def /Y1 -1e30 def
  [l b r b l u r u] aload pop
  4 { brisko_pt dup Y0 lt {dup /Y0 exch def} if dup Y1 gt {dup /Y1 exch def} if pop
      dup X0 lt {dup /X0 exch def} if dup X1 gt {dup /X1 exch def} if pop } repeat
  X0 brisko_n Y0 brisko_n X1 brisko_n Y1 brisko_n end } bind def
/brisko_anchor { 0 0 brisko_pt exch brisko_n brisko_n } bind def
/show { gsave (INK ) print brisko_anchor
  currentpoint newpath moveto dup false charpath flattenpath pathbbox
  4 copy exch 4 -1 roll sub 3 1 roll sub mul 0 eq { pop pop pop pop (none none none none ) print } { brisko_box } ifelse
  dup print (\n) print grestore brisko_show } def
/fill { currentgray 1 eq { gsave (WHITE ) print brisko_anchor flattenpath pathbbox brisko_box (\n) print grestore } if
  brisko_fill } def
)PS";
  const Run r = run({"-q", "-dNODISPLAY", "-dNOEPS", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-c", hook, "-f", path});
  std::vector<Mark> marks;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    const bool white = line.rfind("WHITE ", 0) == 0;
    if (!white && line.rfind("INK ", 0) != 0) continue;
    std::istringstream f(line.substr(white ? 6 : 4));
    Mark m;
    m.white = white;
    std::string v[6];
    for (std::string& s : v) f >> s;
    m.ax = std::stod(v[0]);
    m.ay = std::stod(v[1]);
    m.ink = white || v[2] != "none";
    if (m.ink) {
      m.x0 = std::stod(v[2]);
      m.y0 = std::stod(v[3]);
      m.x1 = std::stod(v[4]);
      m.y1 = std::stod(v[5]);
    }
    if (!white) {  // the string after the six fields, each ended by one blank
      std::size_t p = 4;
      for (int k = 0; k < 6; ++k) {
        const std::size_t b = line.find(' ', p);
        p = b == std::string::npos ? line.size() : b + 1;
      }
      m.text = line.substr(p);
    }
    marks.push_back(m);
  }
  return marks;
}

struct Image {
  int width = 0, height = 0;
  int dpi = 72;  // pixels an inch: dpi / 72 a point
  std::vector<std::uint8_t> rgb;
  bool ok() const { return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * height * 3; }
  // Colour of the pixel (x, y), counted from the lower-left corner of the
  // box (at 72 dpi: the pixel covering the point (x, y)).
  std::array<int, 3> pixel(int x, int y) const {
    const int row = height - 1 - y;
    if (x < 0 || x >= width || row < 0 || row >= height) return {-1, -1, -1};
    const std::size_t k = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[k], rgb[k + 1], rgb[k + 2]};
  }
};

inline Image render(const std::string& path, int dpi = 72) {
  Image img;
  img.dpi = dpi;
  const std::string ppm = path + ".ppm";
  const Run r = run({"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dEPSCrop", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi),
                     "-sOutputFile=" + ppm, path});
  if (r.status != 0) return img;
  const std::string data = read_bytes(ppm);
  std::remove(ppm.c_str());
  // P6 header: magic, width, height, maximum, each after white space or a
  // comment line.
  std::size_t p = 0;
  auto token = [&]() {
    for (;;) {
      while (p < data.size() && std::isspace(static_cast<unsigned char>(data[p]))) ++p;
      if (p < data.size() && data[p] == '#') {
        while (p < data.size() && data[p] != '\n') ++p;
        continue;
      }
      break;
    }
    const std::size_t b = p;
    while (p < data.size() && !std::isspace(static_cast<unsigned char>(data[p]))) ++p;
    return data.substr(b, p - b);
  };
  if (token() != "P6") return img;
  const int w = std::stoi(token()), h = std::stoi(token());
  if (token() != "255") return img;
  ++p;  // the one white character before the pixels
  if (data.size() - p < static_cast<std::size_t>(w) * h * 3) return img;
  img.width = w;
  img.height = h;
  img.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(p), data.begin() + static_cast<std::ptrdiff_t>(p) + w * h * 3);
  return img;
}

}  // namespace ghostscript
