// FIL2LIST (gorvunex export): a keyword file (part 0) and the dictionary of
// key aliases it may name (part 1, the file "dict" in the working folder, so
// that "Dictionary dict" finds it).
#include <memory>

#include "FuzzSupport.h"
#include "flib/lineends.h"
#include "gorvunex.h"

namespace {

// A record full of marks, so that what the reader leaves alone shows.
void fill_marks(FILLIST& r) {
  std::memset(&r, '#', sizeof r);
  for (int i = 0; i < FILLIST_NKEY; ++i) r.GOT[i] = r.DEF[i] = 7;
  r.N = 99;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("keys.txt", parts[0]);
  s.write("dict", parts[1]);

  fuzz::Guarded<FILLIST> rec(1);
  fill_marks(rec[0]);
  std::memset(rec[0].FILE, ' ', sizeof rec[0].FILE);
  std::memcpy(rec[0].FILE, file.data(), std::min(file.size(), sizeof rec[0].FILE));
  const auto before = rec.snapshot();
  const FILLIST& b = *reinterpret_cast<const FILLIST*>(before.data());

  fuzz::FdWatch fds;
  fuzz::in_scratch([&] { FIL2LIST(rec.data()); });
  fds.verify();
  rec.verify("the FILLIST record");

  const FILLIST& r = rec[0];
  // A keyword file saved as UTF-16 or UTF-32 is there but not read: N = -2,
  // nothing else written.
  if (flib::text_encoding(parts[0]) != flib::TextEncoding::bytes) {
    fuzz::check(r.N == FILLIST_NOT_OPENED, "a file in UTF-16 or UTF-32 read as a list, or called missing");
    auto rest = std::make_unique<FILLIST>(r);
    rest->N = b.N;
    fuzz::check(std::memcmp(rest.get(), &b, sizeof b) == 0, "a record written for a file in UTF-16 or UTF-32");
    return 0;
  }
  // The keyword file is there: never "does not exist". A dictionary that
  // cannot be read (-4 to -6) leaves the entries as read; -7 says that
  // memory ran short.
  fuzz::check(r.N != FILLIST_MISSING && r.N != FILLIST_NOT_OPENED && r.N != FILLIST_NO_UNIT,
              "a keyword file that is there not read");
  fuzz::check(r.N >= FILLIST_NO_MEMORY && r.N <= FILLIST_NREAD, "N outside -7..206 for a file that exists");
  fuzz::check(std::memcmp(r.PROG, b.PROG, sizeof r.PROG) == 0, "PROG changed");
  fuzz::check(std::memcmp(r.FILE, b.FILE, sizeof r.FILE) == 0, "FILE changed");
  for (int i = 0; i < r.N; ++i)
    fuzz::check(r.GOT[i] == 0 && r.DEF[i] == 0, "GOT or DEF of a read entry not 0");
  fuzz::check_list_texts(r);
  // The entries stay unchanged beyond those read (after a dictionary that
  // could not be read, the entries as read: their count is not handed out).
  for (int i = r.N < 0 ? FILLIST_NKEY : r.N; i < FILLIST_NKEY; ++i) {
    fuzz::check(std::memcmp(r.KEY[i], b.KEY[i], FILLIST_KEYLEN) == 0, "KEY beyond N changed");
    fuzz::check(std::memcmp(r.LINE[i], b.LINE[i], FILLIST_LINELEN) == 0, "LINE beyond N changed");
    fuzz::check(r.GOT[i] == b.GOT[i] && r.DEF[i] == b.DEF[i], "GOT or DEF beyond N changed");
  }
  // DIR is the folder of the keyword file.
  const std::string dir = s.dir() + "/";
  fuzz::check(std::memcmp(r.DIR, dir.data(), dir.size()) == 0, "DIR is not the file's folder");
  return 0;
}
