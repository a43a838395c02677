// Checks shared by the plotting-library fuzz targets: the EPS lines written
// after the prolog must keep every string closed on its line, hold no
// control byte, and carry only plain numbers (no asterisks, NaN or Inf).
#pragma once

#include <cctype>
#include <fstream>
#include <string>

#include "FuzzSupport.h"

namespace epsfuzz {

inline bool plain_token(const std::string& t) {
  std::size_t p = t[0] == '-' ? 1 : 0, digits = 0;
  while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p, ++digits;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) ++p, ++digits;
  }
  return digits > 0 && p == t.size();
}

// Checks one drawing line; stops the run on a fault.
inline void check_line(const std::string& line) {
  bool in_string = false;
  std::string tok;
  auto end_token = [&]() {
    if (tok.empty()) return;
    if (std::isdigit(static_cast<unsigned char>(tok[0])) || tok[0] == '-' || tok[0] == '.') {
      if (!plain_token(tok)) fuzz::fail("a number that is not plain:", tok);
    } else if (tok.find_first_of("0123456789*") != std::string::npos || tok == "NaN" || tok.rfind("Inf", 0) == 0) {
      fuzz::fail("a word with digits, asterisks or NaN:", tok);
    }
    tok.clear();
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 32) fuzz::fail("a control byte in the file");
    if (in_string) {
      if (c == '\\') {
        if (++i >= line.size()) fuzz::fail("an escape cut off at the line end");
      } else if (c == '(') {
        fuzz::fail("an unescaped parenthesis inside a string");
      } else if (c == ')') {
        in_string = false;
      }
      continue;
    }
    if (c == '(') {
      end_token();
      in_string = true;
    } else if (c == ' ' || c == '{' || c == '}' || c == '[' || c == ']') {
      end_token();
    } else {
      tok.push_back(static_cast<char>(c));
    }
  }
  end_token();
  if (in_string) fuzz::fail("a string left open at the line end");
}

// Checks the drawing part of a finished EPS file.
inline void check_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  bool drawing = false;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == "showpage") {
      drawing = false;
      ended = true;
    }
    if (drawing) check_line(line);
    if (line == "0 setlinewidth 0 SG newpath") drawing = true;
  }
  if (!ended) fuzz::fail("the file has no showpage");
}

}  // namespace epsfuzz
