#include "flib/fixtext.h"

#include <algorithm>
#include <cstring>

FLIB_NS_BEGIN

namespace {

// Copies k characters of a text that leaves for a caller's buffer or a
// record: a NUL, which would end a C caller's string early (and show as a
// NUL to a Fortran caller), becomes a blank. The ranges may overlap.
void copy_text(char* dst, const char* src, std::size_t k) noexcept {
  if (k == 0) return;  // an empty view may have no data
  std::memmove(dst, src, k);
  char* const end = dst + k;
  for (char* p = dst; (p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)))) != nullptr;)
    *p++ = ' ';
}

}  // namespace

std::string_view trim_right(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && is_white(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view trim_left(std::string_view s) noexcept {
  std::size_t i = 0;
  while (i < s.size() && is_white(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) noexcept { return trim_left(trim_right(s)); }

std::string_view trim_blanks(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

bool is_blank(std::string_view s) noexcept {
  return std::all_of(s.begin(), s.end(), [](char c) { return is_white(c); });
}

bool same_text(std::string_view a, std::string_view b) noexcept {
  return trim_blanks(a) == trim_blanks(b);
}

std::string padded(std::string_view s, std::size_t n) {
  std::string out(n, ' ');
  const std::size_t k = std::min(n, s.size());
  if (k > 0) std::memcpy(out.data(), s.data(), k);  // an empty view may have no data
  return out;
}

void put_field(std::span<char> field, std::string_view s) noexcept {
  const std::size_t k = std::min(field.size(), s.size());
  copy_text(field.data(), s.data(), k);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(k), field.end(), ' ');
}

std::string_view field_text(std::span<const char> field) noexcept {
  const void* nul = std::memchr(field.data(), '\0', field.size());
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field.data())
                            : field.size();
  return {field.data(), n};
}

std::string byte2str(const char* bytes, std::size_t nmax, std::size_t len) {
  if (bytes == nullptr) return std::string(len, ' ');
  return padded(field_text(std::span<const char>(bytes, nmax)), len);
}

void str2byte(std::string_view s, char* bytes, std::size_t nmax) noexcept {
  if (bytes == nullptr || nmax == 0) return;
  const std::size_t k = std::min(s.size(), nmax - 1);
  copy_text(bytes, s.data(), k);
  bytes[k] = '\0';
}

namespace {

// A lead byte of a UTF-8 character as RFC 3629 allows it: the character's
// length and the range of its second byte (the ranges leave out overlong
// forms, the surrogates D800..DFFF and everything beyond U+10FFFF); length
// 0 for a byte that leads no character.
struct Utf8Lead {
  std::size_t len = 0;
  unsigned lo = 0x80u, hi = 0xBFu;
};
constexpr Utf8Lead utf8_lead(unsigned b) noexcept {
  if (b >= 0xC2u && b <= 0xDFu) return {2, 0x80u, 0xBFu};
  if (b == 0xE0u) return {3, 0xA0u, 0xBFu};
  if (b == 0xEDu) return {3, 0x80u, 0x9Fu};
  if (b >= 0xE1u && b <= 0xEFu) return {3, 0x80u, 0xBFu};
  if (b == 0xF0u) return {4, 0x90u, 0xBFu};
  if (b >= 0xF1u && b <= 0xF3u) return {4, 0x80u, 0xBFu};
  if (b == 0xF4u) return {4, 0x80u, 0x8Fu};
  return {};
}

}  // namespace

std::string_view utf8_prefix(std::string_view s, std::size_t n) noexcept {
  if (n >= s.size()) return s;
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&byte](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
  if (!continuation(n)) return s.substr(0, n);  // the cut falls between characters
  // The lead byte of the character the cut falls into: at most 3 bytes back,
  // only continuation bytes between it and the cut.
  std::size_t lead = n;
  while (lead > 0 && n - lead < 3 && continuation(lead - 1)) --lead;
  if (lead == 0) return s.substr(0, n);
  --lead;
  const Utf8Lead c = utf8_lead(byte(lead));
  const std::size_t len = c.len;
  // A valid character of len bytes that starts at lead and goes on beyond
  // the cut: its second byte in the lead's range, the others continuation
  // bytes. Other bytes are characters of one byte each (a one-byte code
  // page's letters that only look like UTF-8).
  if (len == 0 || lead + len <= n || lead + len > s.size()) return s.substr(0, n);
  if (byte(lead + 1) < c.lo || byte(lead + 1) > c.hi) return s.substr(0, n);
  for (std::size_t i = lead + 2; i < lead + len; ++i)
    if (!continuation(i)) return s.substr(0, n);
  return s.substr(0, lead);
}

std::string_view utf8_suffix(std::string_view s, std::size_t n) noexcept {
  if (n >= s.size()) return s;
  const std::size_t cut = s.size() - n;
  const std::size_t lead = utf8_prefix(s, cut).size();
  if (lead == cut) return s.substr(cut);  // the cut falls between characters
  // A valid character starts at lead and goes on beyond the cut.
  return s.substr(lead + utf8_lead(static_cast<unsigned char>(s[lead])).len);
}

namespace {

std::size_t own_name_start(std::string_view name) noexcept {
  const std::size_t sep = name.find_last_of("/\\");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

constexpr std::string_view kCut = "...";

}  // namespace

std::string file_message(std::string_view before, std::string_view name, std::string_view after, std::size_t room) {
  std::string m;
  if (before.size() + name.size() + after.size() <= room) {
    m.reserve(before.size() + name.size() + after.size());
    m.append(before).append(name).append(after);
    return m;
  }
  // The least the name shows: its own name, after "..." where folders go;
  // the words before it keep at least half the room (the message's "x" and
  // its routine) where they are that long.
  const std::size_t own = name.size() - own_name_start(name);
  const std::size_t least = std::min(own < name.size() ? std::min(name.size(), own + kCut.size()) : name.size(),
                                     room - std::min(before.size(), room / 2));
  // The words give way where they leave it less: those after the name first.
  if (before.size() + least + after.size() > room) {
    const std::size_t left = room - least;  // for the words
    if (before.size() > left) before = utf8_prefix(before, left);
    after = utf8_prefix(after, left - before.size());
  }
  const std::size_t shown = room - before.size() - after.size();
  std::string_view end = name;
  bool cut = false;
  if (shown < name.size()) {
    cut = shown > kCut.size();
    end = utf8_suffix(name, cut ? shown - kCut.size() : shown);
  }
  m.reserve(room);
  m.append(before);
  if (cut) m.append(kCut);
  m.append(end).append(after);
  return m;
}

std::string file_message_or_brief(FileWords full, FileWords brief, std::string_view name, std::size_t room) {
  const FileWords& w = full.before.size() + name.size() + full.after.size() <= room ? full : brief;
  return file_message(w.before, name, w.after, room);
}

void set_message(char* buf, std::size_t nmax, std::string_view text) noexcept {
  if (buf == nullptr || nmax == 0) return;
  const std::size_t room = nmax - 1;
  const std::size_t k = utf8_prefix(text, room).size();
  copy_text(buf, text.data(), k);
  std::memset(buf + k, ' ', room - k);
  buf[room] = '\0';
}

FLIB_NS_END
