#include "flib/filenames.h"

#include <algorithm>

#include "flib/fixtext.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

constexpr bool is_separator(char c) noexcept { return c == '\\' || c == '/'; }

// 1-based position of the last c in s, 0 when none.
std::size_t last_of(std::string_view s, char c) noexcept {
  const std::size_t k = s.rfind(c);
  return k == std::string_view::npos ? 0 : k + 1;
}

// Position of the extension mark (1-based) when the last path component has
// an extension: the last mark lies behind the last folder separator and not in
// the first position of the text. 0 otherwise.
std::size_t extension_mark(std::string_view name, std::string_view ext) noexcept {
  if (ext.empty()) return 0;
  const std::size_t sep = std::max({last_of(name, '\\'), last_of(name, '/'), std::size_t{1}});
  const std::size_t k = last_of(name, ext[0]);
  return k >= sep + 1 ? k : 0;
}

}  // namespace

std::size_t full_path_into(std::string_view dir, std::string_view file, std::span<char> out) noexcept {
  const std::size_t too_long = out.size() + 1;
  int32_t i1 = 0;
  int32_t il = 0;
  STRLIMS(file, i1, il);
  if (i1 == 0) return 0;
  const std::string_view name = trim_blanks(file.substr(static_cast<std::size_t>(i1 - 1)));
  const bool anchored =
      name[0] == '.' || is_separator(name[0]) || (name.size() >= 2 && name[1] == ':');
  std::size_t n = 0;
  if (!anchored) {
    // The folder with TAB and NUL made blanks and its trailing blanks dropped.
    std::size_t l = dir.size();
    while (l > 0 && is_white(dir[l - 1])) --l;
    if (l > out.size()) return too_long;
    for (std::size_t k = 0; k < l; ++k) out[n++] = dir[k] == '\t' || dir[k] == '\0' ? ' ' : dir[k];
  }
  if (name.size() > out.size() - n) return too_long;
  std::copy(name.begin(), name.end(), out.begin() + static_cast<std::ptrdiff_t>(n));
  return n + name.size();
}

std::string FULLPATH(std::string_view dir, std::string_view file) {
  // At most len(DIR) + len(FILE) characters: it always fits.
  std::string out(dir.size() + file.size(), ' ');
  (void)full_path_into(dir, file, out);
  return out;
}

std::string DEFEXT(std::string_view file, std::string_view ext) {
  const std::size_t n = file.size() + ext.size();
  if (ext.empty()) return padded(file, n);
  const std::size_t k = extension_mark(file, ext);
  const std::string_view base = trim_blanks(file);
  std::string out(base);
  if (k == 0) {
    out.append(ext);
  } else if (k == base.size()) {
    out.append(ext.substr(1));
  } else {
    return padded(file, n);
  }
  return padded(out, n);
}

std::string NEWEXT(std::string_view string, std::string_view ext) {
  const std::size_t n = string.size();
  if (ext.empty()) return std::string(string);
  const std::size_t k = extension_mark(string, ext);
  std::string out;
  if (k > 0) {
    out.assign(string.substr(0, k));
    out.append(ext.substr(1));
  } else {
    out.assign(trim_blanks(string));
    out.append(ext);
  }
  return padded(out, n);
}

std::string EXTDIR(std::string_view dir) {
  const std::size_t n = dir.size() + 1;
  std::size_t l = dir.size();
  while (l > 0 && is_white(dir[l - 1])) --l;
  if (l == 0 || is_separator(dir[l - 1])) return padded(dir, n);
  std::string out(dir.substr(0, l));
  out.push_back('\\');
  return padded(out, n);
}

FLIB_NS_END
