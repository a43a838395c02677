// The monitoring plot writes no position farther than a page beyond its
// page: the page of width 1 and height h = 1 / aspect, widened by max(1, h)
// on every side, holds no coordinate beyond 2 max(1, h). Shared by the plot
// tests and the fuzz target of the comparison plot (no test framework here).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace brisko_test {

// The drawing lines of an EPS file (those after the frame's
// "0 setlinewidth 0 SG newpath" and before "showpage") that write a number
// beyond the page box. Lines that set a line width or a dash pattern
// (lengths in points, the widths the caller's) are passed over; every other
// number the plot writes (text sizes, colour levels) is smaller. Strings are
// passed over.
inline std::vector<std::string> lines_beyond_page_box(const std::vector<std::string>& lines, float pageasp) {
  const double h = 1.0 / static_cast<double>(pageasp);
  const double bound = 2.0 * std::max(1.0, h) + 1e-4;
  std::vector<std::string> out;
  bool drawing = false;
  for (const std::string& l : lines) {
    if (l == "showpage") drawing = false;
    const bool points = (l.size() >= 3 && l.compare(l.size() - 3, 3, " Th") == 0) || l.rfind("dA ", 0) == 0;
    if (drawing && !points) {
      std::size_t p = 0;
      while (p < l.size()) {
        const char c = l[p];
        if (c == ' ' || c == '[' || c == ']' || c == '{' || c == '}') {
          ++p;
          continue;
        }
        if (c == '(') {
          while (p < l.size() && l[p] != ')') p += l[p] == '\\' ? 2 : 1;
          ++p;
          continue;
        }
        std::size_t e = p;
        while (e < l.size() && l[e] != ' ' && l[e] != '(') ++e;
        const std::string tok = l.substr(p, e - p);
        p = e;
        char* end = nullptr;
        const double v = std::strtod(tok.c_str(), &end);
        if (end != tok.c_str() && *end == '\0' && !(std::fabs(v) <= bound)) {
          out.push_back(l);
          break;
        }
      }
    }
    if (l == "0 setlinewidth 0 SG newpath") drawing = true;
  }
  return out;
}

}  // namespace brisko_test
