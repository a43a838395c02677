// One table of source texts that are either a constant or a file, for
// every reader that takes such a text: each must take each text as the
// others do. A text whose first word is written as a number (a sign, a
// point or a digit first, then digits, signs, points and the exponent
// letters E and D) is a constant, read as every value of a file reads (the
// free-format reader); one that does not read is refused by the reader's
// own channel; any other text names a file. The expected numbers are the
// decimal texts as float literals.
#pragma once

#include <string>
#include <vector>

namespace source_texts {

enum class Is { constant, refused, file };

struct Text {
  std::string text;
  Is is;
  float x = 0.0f;      // a constant's (first) number
  std::string file{};  // the file a text names (its file part)
};

inline const std::vector<Text>& one_table() {
  static const std::vector<Text> t{
      {"0.5", Is::constant, 0.5f},
      {"5e-1", Is::constant, 0.5f},
      {"5E-1", Is::constant, 0.5f},
      {"0.5e0", Is::constant, 0.5f},
      {"5d-1", Is::constant, 0.5f},
      {"1.5D-3", Is::constant, 1.5e-3f},
      {"2.5E1", Is::constant, 25.0f},
      {"1.5e+2", Is::constant, 150.0f},
      {"1.5+2", Is::constant, 150.0f},
      {"+.5", Is::constant, 0.5f},
      {"-3", Is::constant, -3.0f},
      {"7", Is::constant, 7.0f},
      {"1e400", Is::refused},
      {"5.5.5", Is::refused},
      {"1.5e", Is::refused},
      {"-", Is::refused},
      {"3.5 abc", Is::refused},
      {"data.dat", Is::file, 0.0f, "data.dat"},
      {"1992.dat", Is::file, 0.0f, "1992.dat"},
      {"nan", Is::file, 0.0f, "nan"},
      {"e5", Is::file, 0.0f, "e5"},
      {"a.dat;\\1", Is::file, 0.0f, "a.dat"},
  };
  return t;
}

}  // namespace source_texts
