/*
 * Turns an output variable's "<name>obs" key into its observation record. GETOBS builds the key
 * with obs_key, finds it in the list with KEYINDEX, asks the caller's model-index function for the
 * 1-based record, parses the value with parse_obs_value and writes it with apply_obs_value. The
 * record is written only after every check passes. Any check that finds nothing to do returns an
 * empty text. A value that does not read returns the text of problem_text.
 */
#include "obssource.h"

#include <charconv>
#include <limits>

#include "flib/IOlib/colfiles.h"
#include "flib/keptlock.h"
#include "flib/filenames.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"
#include "sourcesplit.h"

namespace gorvunex {

namespace {

// One column word through the column-reference parser: none when it reads
// and adds no term, else what is wrong with it.
ObsProblem column_word(std::string_view word, float& fac, int32_t& icol) noexcept {
  // The outputs get their defaults before the parser runs, so they hold defined values however
  // COLSPEC returns.
  float add = 0.0f;
  std::string_view cname;
  bool isname = false;
  fac = 1.0f;
  icol = 1;
  if (!flib::COLSPEC(word, fac, add, cname, isname, icol)) return ObsProblem::column;
  // No reader of observations adds a term to their values.
  return add != 0.0f ? ObsProblem::term : ObsProblem::none;
}

ObsParse column_problem(ObsProblem problem, std::string_view word) {
  ObsParse p;
  p.problem = problem;
  // The word is kept trimmed, so the message shows it without its surrounding blanks.
  p.word.assign(flib::trim(word));
  return p;
}

std::string problem_text(const ObsParse& p, std::string_view key) {
  std::string m;
  switch (p.problem) {
    case ObsProblem::number:
      m = "No number in the value of key  ";
      m += key;
      m += "  !";
      break;
    case ObsProblem::column:
    case ObsProblem::term:
      m = "Column  ";
      m += p.word;
      m += "  of key  ";
      m += key;
      m += p.problem == ObsProblem::term ? "  adds a term: observations take none!" : "  does not read!";
      break;
    case ObsProblem::path:
      m = "Full file name of key  ";
      m += key;
      m += "  is longer than 256 characters!";
      break;
    case ObsProblem::none:
      break;
  }
  return m;
}

}  // namespace

std::optional<ObsKey> obs_key(std::string_view name, std::optional<int32_t> k) noexcept {
  // The name with TABs and NULs taken as blanks, its trailing ones dropped.
  std::size_t len = name.size();
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\t' || name[len - 1] == '\0')) --len;
  // -99..999 needs at most three characters, and the range check below keeps to_chars within these
  // four.
  std::array<char, 4> number{};
  std::size_t digits = 0;
  if (k) {
    if (*k < -99 || *k > 999) return std::nullopt;
    digits = static_cast<std::size_t>(std::to_chars(number.data(), number.data() + number.size(), *k).ptr - number.data());
  }
  constexpr std::string_view kObs = "obs";
  // Length is checked before anything is written, so text never overflows. For example, "SO4  "
  // with K 2 gives 3 + 3 + 2 = 8 characters: "SO4obs_2".
  const std::size_t size = len + kObs.size() + (k ? 1 + digits : 0);
  if (size > FILLIST_KEYLEN) return std::nullopt;
  ObsKey key;
  // Only TABs and NULs inside the name remain here, because the trailing ones were cut off above.
  for (std::size_t i = 0; i < len; ++i) key.text[i] = name[i] == '\t' || name[i] == '\0' ? ' ' : name[i];
  std::size_t at = len;
  for (const char c : kObs) key.text[at++] = c;
  if (k) {
    key.text[at++] = '_';
    for (std::size_t i = 0; i < digits; ++i) key.text[at++] = number[i];
  }
  key.size = at;
  return key;
}

ObsParse parse_obs_value(std::string_view value, std::string_view dir) {
  ObsParse res;
  if (flib::is_blank(value)) return res;
  ObsValue out;
  if (flib::is_constant_spec(value)) {
    out.constant = true;
    // A negative count means some word did not read as a number.
    const int32_t n = flib::constant_numbers(value, out.vals);
    if (n < 0) {
      res.problem = ObsProblem::number;
      return res;
    }
    // Extra numbers are dropped. Fewer than three leave the later PAR entries as apply_obs_value
    // sets them.
    out.nvals = std::min<int32_t>(n, 3);
    res.value = out;
    return res;
  }

  // Parts and words as long as the value itself: nothing is cut.
  const SpecSplit split = split_spec(value, FILLIST_LINELEN, FILLIST_LINELEN);
  if (split.has_kind) out.kind = split.kind;
  out.has_file = !split.file.empty();
  if (out.has_file) {
    out.path_len = flib::full_path_into(dir, split.file, out.path);
    // The path is rejected before any value is stored, so a too-long path leaves the record
    // untouched.
    if (out.path_len > OUTVAR_FILELEN) {
      res.problem = ObsProblem::path;
      return res;
    }
  }
  // An empty column part is a blank word 1: column 1, factor 1.
  const std::string_view word1 = split.nwords >= 1 ? split.words[0] : std::string_view{};
  if (const ObsProblem p = column_word(word1, out.fac, out.col); p != ObsProblem::none) return column_problem(p, word1);
  // col2 stays 0 unless a second word reads. Word 2's factor is read only to check it and is then
  // dropped.
  out.col2 = 0;
  if (split.nwords >= 2) {
    float fac2 = 1.0f;
    if (const ObsProblem p = column_word(split.words[1], fac2, out.col2); p != ObsProblem::none)
      return column_problem(p, split.words[1]);
  }
  res.value = out;
  return res;
}

void apply_obs_value(const ObsValue& v, OUTVAR& rec) noexcept {
  rec.TYPE = v.kind;
  if (v.constant) {
    flib::put_field(rec.FILE, "1obsonly");
    rec.OK = -1;
    rec.COL = 1;
    rec.COL2 = 2;
    // PAR[2] is zeroed before the copy, so "10 3.5" gives PAR = 10, 3.5, 0.
    rec.PAR[2] = 0.0f;
    rec.FAC = 1.0f;
    for (int32_t i = 0; i < v.nvals; ++i) rec.PAR[i] = v.vals[static_cast<std::size_t>(i)];
    return;
  }
  // Without a file part, FILE keeps whatever the record held before.
  rec.OK = v.has_file ? -1 : 0;
  if (v.has_file) flib::put_field(rec.FILE, v.path_text());
  rec.COL = v.col;
  rec.COL2 = v.col2;
  rec.FAC = v.fac;
}

std::string GETOBS(MDXFN mdx, const FILLIST& par, std::string_view name, OUTVAR* obsrec,
                   std::optional<int32_t> k, int32_t nrec, const flib::FilReport* filled) {
  if (mdx == nullptr || obsrec == nullptr) return {};
  // The name's length must fit the int32 length argument of mdx.
  if (name.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return {};
  const std::optional<ObsKey> key = obs_key(name, k);
  if (!key) return {};
  int32_t idx = 0;
  if (!flib::KEYINDEX(par, key->view(), idx)) return {};
  const std::string_view value = flib::fil_line(par, idx);
  if (flib::is_blank(value)) return {};
  // The model's own code runs without any lock of the library: it may call
  // any export again.
  flib::before_callout("the caller's model-index function");
  const int32_t j = mdx(name.data(), static_cast<int32_t>(name.size()));
  if (j <= 0) return {};
  ObsParse p = parse_obs_value(value, {par.DIR, sizeof par.DIR});
  // The NUL report only turns a constant into a number problem. File sources are not checked
  // against it.
  if (p.value && p.value->constant && filled != nullptr && filled->nul_in_value(idx)) {
    p.value.reset();  // a word with a NUL inside: no number
    p.problem = ObsProblem::number;
  }
  if (!p.value) return problem_text(p, key->view());
  // The parse problem is reported before the range check. With nrec 5 and j 7, the text reads
  // "Record  7  of key ... beyond the  5 ...".
  if (nrec >= 0 && j > nrec) {
    std::string m = "Record  ";
    m += std::to_string(j);
    m += "  of key  ";
    m += key->view();
    m += "  lies beyond the  ";
    m += std::to_string(nrec);
    m += "  observation records!";
    return m;
  }
  // mdx counts records from 1, while obsrec is indexed from 0.
  apply_obs_value(*p.value, obsrec[j - 1]);
  return {};
}

}  // namespace gorvunex
