// What a monitoring-plot page shows, read back from the lines the plot
// writes: its texts with their placement, the windows' frames and the
// polylines of every path.
#pragma once

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "eps_fixture.h"

namespace monplot_page {

// A text of the page as the plot writes it: "(text) size v h x y W".
struct Text {
  std::string text;
  float size = 0;    // letter height
  int v = 0, h = 0;  // placement: 1 2 middle right (value labels), 2 1 top centre (time labels)
  float x = 0, y = 0;
};
// A window's frame: "h w x y RS".
struct Frame {
  float x = 0, y = 0, w = 0, h = 0;
};
// A polyline: the points of consecutive lines that continue a path begun
// with "M", up to its "S".
using Polyline = std::vector<std::array<float, 2>>;

struct Page {
  std::vector<Text> texts;
  std::vector<Frame> frames;
  std::vector<Polyline> lines;
  std::vector<std::string> raw;  // the drawing lines
};

inline Page read_page(const std::string& path) {
  Page pg;
  bool body = false;
  Polyline cur;
  for (const std::string& line : epstest::read_lines(path)) {
    if (line == "0 setlinewidth 0 SG newpath") {
      body = true;
      continue;
    }
    if (!body || line == "showpage") continue;
    pg.raw.push_back(line);
    if (line.rfind("(", 0) == 0) {
      Text t;
      const std::size_t close = line.rfind(')');
      t.text = line.substr(1, close - 1);
      std::istringstream rest(line.substr(close + 1));
      rest >> t.size >> t.v >> t.h >> t.x >> t.y;
      pg.texts.push_back(t);
      continue;
    }
    std::istringstream tok(line);
    std::vector<float> num;
    for (std::string w; tok >> w;) {
      char* end = nullptr;
      const float v = std::strtof(w.c_str(), &end);
      if (end != w.c_str() && *end == '\0') {
        num.push_back(v);
        continue;
      }
      if ((w == "M" || w == "L") && num.size() >= 2) {
        if (w == "M" && !cur.empty()) pg.lines.push_back(cur), cur.clear();
        cur.push_back({num[num.size() - 2], num.back()});
      } else if (w == "S" || w == "CP") {
        if (!cur.empty()) pg.lines.push_back(cur), cur.clear();
      } else if (w == "RS" && num.size() >= 4) {
        pg.frames.push_back({num[2], num[3], num[1], num[0]});
      }
      num.clear();
    }
  }
  return pg;
}

// The first text that reads s.
inline const Text* find_text(const Page& pg, const std::string& s) {
  for (const Text& t : pg.texts)
    if (t.text == s) return &t;
  return nullptr;
}


}  // namespace monplot_page
