// READMET (dravlin export): a project file (part 0) and the dictionary of key
// aliases it may name (part 1, the file "dict" in the working folder).
#include "FuzzSupport.h"
#include "dravlin.h"

namespace {

constexpr std::size_t kText = 128;

// Text buffers in the form the libraries hand texts out (blanks and a NUL),
// as a caller prepares them.
struct Texts {
  fuzz::Guarded<char> defmet{kText, ' '}, out{kText, ' '}, site{kText, ' '}, temp{kText, ' '},
      prec{kText, ' '}, sun{kText, ' '}, msg{kText, '?'};
  fuzz::Guarded<char> flag{2, ' '};
  Texts() {
    for (auto* t : {&defmet, &out, &site, &temp, &prec, &sun, &msg}) (*t)[kText - 1] = '\0';
    flag[1] = '\0';
  }
};

void check_text(const fuzz::Guarded<char>& t, std::size_t n, const char* what) {
  t.verify(what);
  fuzz::check(fuzz::is_message_form(t.data(), n),
              "a text handed out without its NUL at its end, or with one before it", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const auto parts = fuzz::split_parts(data, size, 2);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string file = s.write("project.txt", parts[0]);
  s.write("dict", parts[1]);

  fuzz::Guarded<FILLIST> par(1);
  std::memset(par.data(), 0, sizeof(FILLIST));
  std::memcpy(par[0].PROG, "Brisko", 6);
  std::memcpy(par[0].FILE, file.data(), std::min(file.size(), sizeof par[0].FILE - 1));

  Texts t;
  // The caller's output name is blank, so that the outfile keyword counts.
  fuzz::Guarded<float> reals(15, 0.5f);  // longitude .. bulkdens, gddlim
  fuzz::Guarded<int32_t> ints(7, 1);     // begyear, metyears, iresv[3], modbulk
  float* r = reals.data();
  int32_t* i = ints.data();
  {
    fuzz::FdWatch fds;
    fuzz::in_scratch([&] {
      READMET(par.data(), t.defmet.data(), t.out.data(), t.flag.data(), t.site.data(), &r[0], &r[1],
              &i[0], &i[1], &i[2], t.temp.data(), t.prec.data(), t.sun.data(), &r[2], &r[3], &r[4],
              &r[5], &r[6], &r[7], &r[8], &r[9], &r[10], &i[5], &r[11], &r[12], t.msg.data());
    });
    fds.verify();
  }
  par.verify("the FILLIST record");
  reals.verify("the numbers");
  ints.verify("the whole numbers");
  check_text(t.msg, kText, "msg");
  fuzz::check(fuzz::is_blank_x_or_w(t.msg.data()), "a message that is neither blank, x nor W",
              std::string_view(t.msg.data(), kText));
  // A site text longer than its buffer is handed out cut only with a word.
  if (t.msg[0] == ' ') {
    const auto site_text = fuzz::list_value(par[0], "SiteInfo");
    fuzz::check(!site_text || site_text->size() <= kText - 1, "a site text cut without a word");
  }
  check_text(t.flag, 2, "outflag");
  for (auto* x : {&t.defmet, &t.out, &t.site, &t.temp, &t.prec, &t.sun}) check_text(*x, kText, "a text");
  fuzz::check(par[0].N >= FILLIST_NO_MEMORY && par[0].N <= FILLIST_NKEY, "N outside -7..256");
  fuzz::check_list_texts(par[0]);
  // Numbers come from the number reader, which refuses "inf" and "nan".
  fuzz::check(fuzz::all_finite(std::span<const float>(r, 13)), "a non-finite number from the project",
              std::string_view(t.msg.data(), kText));
  // A latitude outside -90..90 is refused (an open fault, mended elsewhere).
  if (!fuzz::kTolerateOpenFaults && t.msg[0] == ' ')
    fuzz::check(std::fabs(r[1]) <= 90.0f, "a latitude outside -90..90 accepted");
  return 0;
}
