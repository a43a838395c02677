// The numbers that label texts show, exactly: a decimal m * 10^e read from
// "-12.50", "1000.", "0.2500E+09" (blanks around it allowed), and the
// equality of two such decimals. For the tests that judge axis labels
// against exact arithmetic.
#pragma once

#include <algorithm>
#include <string>

namespace exact_decimal {

// A decimal m * 10^e, exactly.
struct Exact {
  __int128 m = 0;
  int e = 0;
};

inline __int128 pow10_128(int k) {
  __int128 p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// The number a label text shows, exactly.
inline Exact read_label(const std::string& text) {
  Exact x;
  bool neg = false, point = false;
  std::size_t i = std::min(text.find_first_not_of(' '), text.size());
  if (i < text.size() && text[i] == '-') neg = true, ++i;
  for (; i < text.size() && text[i] != ' ' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    x.m = 10 * x.m + (text[i] - '0');
    if (point) --x.e;
  }
  if (i < text.size() && text[i] == 'E') x.e += std::stoi(text.substr(i + 1));
  if (neg) x.m = -x.m;
  return x;
}

// a * 10^ea == b * 10^eb, exactly (exponents a few dozen apart at most).
inline bool same(__int128 a, int ea, __int128 b, int eb) {
  const int e = std::min(ea, eb);
  return a * pow10_128(ea - e) == b * pow10_128(eb - e);
}

}  // namespace exact_decimal
