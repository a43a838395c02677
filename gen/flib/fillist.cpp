#include "flib/fillist.h"

#include <algorithm>

#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// Keyword matching of KEYINDEX (rest of the key blank, TAB or NUL) and of
// KEYINDXS (rest of the key blanks only).
bool key_matches(std::string_view key, std::string_view kw, bool blanks_only) noexcept {
  if (key.substr(0, kw.size()) != kw) return false;
  const std::string_view rest = key.substr(kw.size());
  if (blanks_only) return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
  return is_blank(rest);
}

// The keyword as it is compared: without leading and trailing white space;
// empty when it cannot match any 16-character key.
std::string_view lookup_key(std::string_view keyword) noexcept {
  const std::string_view kw = trim(keyword);
  return kw.size() > FILLIST_KEYLEN ? std::string_view{} : kw;
}

std::string no_number(std::string_view routine, std::string_view keyword) {
  std::string m = "x";
  m += routine;
  m += ": No number in the value of key  ";
  m += trim(keyword);
  m += "  !";
  return m;
}

// Entry number of the key; 0 when absent.
int32_t find_entry(const FILLIST& par, std::string_view keyword) {
  int32_t i = 0;
  KEYINDEX(par, keyword, i);
  return i;
}

template <class T>
std::string get_scalar(std::string_view routine, FILLIST& par, std::string_view keyword, T& out,
                       std::optional<T> dflt) {
  if (const int32_t i = find_entry(par, keyword); i > 0) {
    // A key written without a value (the program saves an empty field that
    // way) gives nothing: the caller's value stays and the entry stays unread.
    if (is_blank(fil_line(par, i))) return {};
    T x = out;
    if (!read_number(fil_line(par, i), x)) return no_number(routine, keyword);
    out = x;
    par.GOT[i - 1] = 1;
    return {};
  }
  if (!dflt) return {};
  out = *dflt;
  return fil_append_default(par, keyword, routine);
}

// Vector from a value text: its first min(items, NV) numbers, the last one
// repeated up to NV. The text is checked before anything is stored, so a
// value that cannot be read leaves the caller's vector as it was.
template <class T>
bool read_vector(std::string_view text, std::span<T> out) {
  const int32_t ni = NITEMS(text);
  if (ni <= 0 || out.empty()) return ni > 0;
  const std::size_t m = std::min(static_cast<std::size_t>(ni), out.size());
  {
    ListReader check(text);
    for (std::size_t j = 0; j < m; ++j) {
      T x{};
      if (check.read(x) != NumStatus::ok) return false;
    }
  }
  ListReader r(text);
  for (std::size_t j = 0; j < m; ++j) r.read(out[j]);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(m), out.end(), out[m - 1]);
  return true;
}

template <class T>
std::string get_vector(std::string_view routine, FILLIST& par, std::string_view keyword,
                       std::span<T> out, std::optional<std::span<const T>> dfltv,
                       std::optional<T> dflt) {
  if (const int32_t i = find_entry(par, keyword); i > 0) {
    if (is_blank(fil_line(par, i))) return {};  // no value: as for a scalar
    if (!read_vector(fil_line(par, i), out)) return no_number(routine, keyword);
    par.GOT[i - 1] = 1;
    return {};
  }
  if (dfltv) {
    std::copy_n(dfltv->begin(), std::min(dfltv->size(), out.size()), out.begin());
  } else if (dflt) {
    std::fill(out.begin(), out.end(), *dflt);
  } else {
    return {};
  }
  return fil_append_default(par, keyword, routine);
}

}  // namespace

int32_t fil_count(const FILLIST& par) noexcept { return std::clamp<int32_t>(par.N, 0, FILLIST_NKEY); }

bool KEYINDEX(const FILLIST& par, std::string_view keyword, int32_t& idx) {
  idx = 0;
  const std::string_view kw = lookup_key(keyword);
  if (kw.empty()) return false;
  const int32_t n = fil_count(par);
  for (int32_t i = 1; i <= n; ++i) {
    if (key_matches(fil_key(par, i), kw, false)) {
      idx = i;
      return true;
    }
  }
  return false;
}

bool KEYINDXS(const FILLIST& par, std::string_view keyword, int32_t& nfound, std::span<int32_t> indv) {
  nfound = 0;
  const std::string_view kw = lookup_key(keyword);
  if (kw.empty()) return false;
  const int32_t n = fil_count(par);
  for (int32_t i = 1; i <= n; ++i) {
    if (!key_matches(fil_key(par, i), kw, true)) continue;
    if (static_cast<std::size_t>(nfound) < indv.size()) indv[static_cast<std::size_t>(nfound)] = i;
    ++nfound;
  }
  return nfound > 0;
}

std::string fil_append_default(FILLIST& par, std::string_view keyword, std::string_view routine) {
  if (par.N < 0 || par.N >= FILLIST_NKEY) {
    std::string m = "x";
    m += routine;
    m += par.N < 0 ? ": No parameter list read, default of  " : ": Parameter list full, default of  ";
    m += trim(keyword);
    m += "  not recorded!";
    return m;
  }
  const int32_t n = ++par.N;
  put_field(par.KEY[n - 1], keyword);
  par.DEF[n - 1] = 1;
  par.GOT[n - 1] = 1;
  return {};
}

std::string PARGETI(FILLIST& par, std::string_view keyword, int32_t& ival, std::optional<int32_t> idflt) {
  return get_scalar("PARGETI", par, keyword, ival, idflt);
}

std::string PARGETR(FILLIST& par, std::string_view keyword, float& val, std::optional<float> dflt) {
  return get_scalar("PARGETR", par, keyword, val, dflt);
}

std::string PARGETIV(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec,
                     std::optional<std::span<const int32_t>> idfltv) {
  return get_vector<int32_t>("PARGETIV", par, keyword, ivec, idfltv, std::nullopt);
}

std::string PARGETRV(FILLIST& par, std::string_view keyword, std::span<float> vec,
                     std::optional<std::span<const float>> dfltv) {
  return get_vector<float>("PARGETRV", par, keyword, vec, dfltv, std::nullopt);
}

std::string PARGETIVS(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec, int32_t idflt) {
  return get_vector<int32_t>("PARGETIVS", par, keyword, ivec, std::nullopt, idflt);
}

std::string PARGETRVS(FILLIST& par, std::string_view keyword, std::span<float> vec, float dflt) {
  return get_vector<float>("PARGETRVS", par, keyword, vec, std::nullopt, dflt);
}

int32_t PARDEF(std::string_view keyword, const FILLIST& par) {
  int32_t i = 0;
  return KEYINDEX(par, keyword, i) ? par.DEF[i - 1] : 0;
}

int32_t PARGOT(std::string_view keyword, const FILLIST& par) {
  int32_t i = 0;
  return KEYINDEX(par, keyword, i) ? par.GOT[i - 1] : 0;
}

FLIB_NS_END
