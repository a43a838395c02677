// Absent arguments at the exported boundary of the three libraries, as a C
// caller meets it: every export is called with each of its pointer
// arguments NULL in turn, and once with all of them NULL, the others pointing
// to buffers of their own. The routine must not crash, must report the
// absent argument through its failure channel (message, status, result) and
// must write nothing else: every other buffer keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RecordFields.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

// How an export reports an absent argument.
enum class Channel {
  kMessage,  // "<prefix>argument <name> is missing!" into the message argument
  kStatus,   // the status argument gets the failure code
  kResult,   // the returned value is the error value
  kNone,     // nothing is written at all
};

// The function that fn() hands out for every MDXFN argument that is not absent. It ignores both of
// its arguments and returns 1.
int32_t mdx_stub(const char*, int32_t) { return 1; }

// The arguments of one call: one buffer per pointer argument, filled with a
// byte pattern (and the counts the routine reads set to small values), and
// which of them are passed as NULL.
class Call {
 public:
  // 80 * 1024 = 81920 bytes for every argument alike, so check can compare each buffer in full
  // with its copy taken before the call, whatever type the routine reads it as.
  static constexpr std::size_t kBytes = 80 * 1024;  // room for FILLIST and every array

  // Byte k of buffer a gets 0x31 + (a + k) % 7, which lies between 0x31 and 0x37. Buffer 0 starts
  // 0x31 0x32 and buffer 1 starts 0x32 0x33, so neighbouring buffers are out of phase. No byte is
  // zero, so a routine that writes zeros or a NUL anywhere is caught.
  explicit Call(std::size_t nargs) : bufs_(nargs, std::vector<unsigned char>(kBytes)) {
    for (std::size_t a = 0; a < nargs; ++a)
      for (std::size_t k = 0; k < kBytes; ++k) bufs_[a][k] = static_cast<unsigned char>(0x31 + (a + k) % 7);
  }
  // Overwrites only the first four bytes of buffer a; the rest keeps its pattern. check calls it
  // for the counts before the snapshot, so the counts count as original bytes.
  void set_int(std::size_t a, int32_t v) { std::memcpy(bufs_[a].data(), &v, sizeof v); }
  // Reads the first four bytes through memcpy, so the byte buffer needs no int32_t alignment.
  int32_t get_int(std::size_t a) const {
    int32_t v;
    std::memcpy(&v, bufs_[a].data(), sizeof v);
    return v;
  }
  // Gives the raw bytes whether or not the argument is absent. check uses it only for arguments
  // that were passed.
  const unsigned char* bytes(std::size_t a) const { return bufs_[a].data(); }
  std::size_t size() const { return bufs_.size(); }

  // Must hold size() entries before p() or fn() is called, because both index it with [] and do no
  // bounds check. check assigns it only after the snapshot, so the copy has an empty vector.
  std::vector<bool> absent;  // arguments passed as NULL
  // Hands the same bytes out as whatever T the routine's prototype needs, including const types
  // and structs such as FILLIST. An absent argument gives nullptr.
  template <class T>
  T* p(std::size_t a) {
    if (absent[a]) return nullptr;
    return reinterpret_cast<T*>(bufs_[a].data());
  }
  // The same absent rule for function-pointer arguments: nullptr or mdx_stub.
  MDXFN fn(std::size_t a) const { return absent[a] ? nullptr : &mdx_stub; }
  // Assigned only by the lambdas of the kResult exports; check reads it only for those exports.
  float result = 0.0f;     // what a routine with a real result returned
  // Starts at -77, not the 0 that check expects from F_MDX, so the check only passes if F_MDX
  // actually returned 0.
  int32_t iresult = -77;   // what a routine with an integer result returned

 private:
  // One vector per argument, so copying a Call copies every buffer. check depends on that copy for
  // its before image.
  std::vector<std::vector<unsigned char>> bufs_;
};

// One export: its argument names as the header gives them ("?name": may be
// NULL, so it is not tried here), its channel, the message prefix and length
// or the status / error value, the counts it reads and how to call it.
struct Export {
  // Compared against "F_MDX" in check and collected into a set by TheTableHoldsEveryExport.
  const char* name;
  // Position i names the argument that call passes from buffer i, so the order must match the
  // lambda exactly. A leading '?' makes optional() skip the argument.
  std::vector<std::string> args;
  Channel channel;
  // Index of the buffer that is exempt from the unchanged check. It stays -1 for kResult and kNone
  // exports, so for them every passed buffer must keep its bytes.
  int channel_arg = -1;       // message or status argument
  std::string prefix;         // message exports: "xReadMet: " ...
  std::size_t msglen = 0;     // message exports: bytes of the message buffer
  int32_t status = 0;         // status exports: the failure code
  // Compared exactly with EXPECT_EQ unless it is NaN, because NaN never equals itself.
  float error = 0.0f;         // result exports: the error value (NaN checked with isnan)
  // Each pair sets the first int32_t of one argument through set_int before the call. This keeps
  // the routine's array lengths small, such as ny = 1.
  std::vector<std::pair<std::size_t, int32_t>> counts;  // argument index, value
  // Receives the Call and passes c.p<T>(i) or c.fn(i) for each argument i in prototype order.
  std::function<void(Call&)> call;
  // Only GETMET sets it, to 0, because its nchar gives the length of errmsg.
  int length_arg = -1;        // message exports: the argument giving msglen, if any
};

// Builds the table anew on each call. Each brace list fills Export in member order: name, args,
// channel, channel_arg, prefix, msglen, status, error, counts, call and then length_arg.
std::vector<Export> exports() {
  // The NaN is only ever tested with std::isnan in check, never compared.
  const float kNaN = std::nanf("");
  std::vector<Export> e;
  // --- libdravlin.so ---
  e.push_back({"READMET",
               {"par", "defmetfile", "outfile", "outflag", "siteinfo", "longitude", "latitude", "begyear",
                "metyears", "iresv", "tempfile", "precfile", "sunfile", "albedo", "thetasat", "thetafc", "thetawp",
                "theta1bar", "clay", "silt", "sand", "orgc", "modbulk", "bulkdens", "gddlim", "msg"},
               Channel::kMessage, 25, "xReadMet: ", BRISKO_TEXTLEN, 0, 0, {},
               [](Call& c) {
                 // msg is argument 25, matching channel_arg 25, and its message takes
                 // BRISKO_TEXTLEN bytes. No counts are set, so every buffer keeps the pure
                 // pattern.
                 READMET(c.p<FILLIST>(0), c.p<char>(1), c.p<char>(2), c.p<char>(3), c.p<char>(4), c.p<float>(5),
                         c.p<float>(6), c.p<int32_t>(7), c.p<int32_t>(8), c.p<int32_t>(9), c.p<char>(10),
                         c.p<char>(11), c.p<char>(12), c.p<float>(13), c.p<float>(14), c.p<float>(15),
                         c.p<float>(16), c.p<float>(17), c.p<float>(18), c.p<float>(19), c.p<float>(20),
                         c.p<float>(21), c.p<int32_t>(22), c.p<float>(23), c.p<float>(24), c.p<char>(25));
               }});
  // nchar (0) is set to 100 to match msglen 100, and ny (7) is set to 1. The trailing 0 is
  // length_arg, so when nchar is absent errmsg is expected to stay untouched.
  e.push_back({"GETMET",
               {"nchar", "defmetfile", "tempfile", "precfile", "sunfile", "longitude", "latitude", "ny", "iresv",
                "tempd", "precd", "psund", "ened", "errmsg"},
               Channel::kMessage, 13, "xGetMet: ", 100, 0, 0, {{0, 100}, {7, 1}},
               [](Call& c) {
                 GETMET(c.p<const int32_t>(0), c.p<const char>(1), c.p<const char>(2), c.p<const char>(3),
                        c.p<const char>(4), c.p<const float>(5), c.p<const float>(6), c.p<const int32_t>(7),
                        c.p<const int32_t>(8), c.p<float>(9), c.p<float>(10), c.p<float>(11), c.p<float>(12),
                        c.p<char>(13));
               },
               0});
  // The status export: istat (8) must read -1 after any absent argument, and its remaining bytes
  // must keep the pattern.
  e.push_back({"PICKCLI", {"file", "longitude", "latitude", "tempm", "precm", "auxm", "wetm", "sunm", "istat"},
               Channel::kStatus, 8, "", 0, -1, 0, {},
               [](Call& c) {
                 PICKCLI(c.p<const char>(0), c.p<const float>(1), c.p<const float>(2), c.p<float>(3),
                         c.p<float>(4), c.p<float>(5), c.p<float>(6), c.p<float>(7), c.p<int32_t>(8));
               }});
  // ny and jres are set to 1. Being kNone, the routine must leave every passed buffer as it was.
  e.push_back({"MAKDAILY", {"ny", "jres", "tempv", "precv", "wetdv", "psunv", "tempd", "precd", "psund"},
               Channel::kNone, -1, "", 0, 0, 0, {{0, 1}, {1, 1}},
               [](Call& c) {
                 MAKDAILY(c.p<const int32_t>(0), c.p<const int32_t>(1), c.p<const float>(2), c.p<const float>(3),
                          c.p<const float>(4), c.p<const float>(5), c.p<float>(6), c.p<float>(7), c.p<float>(8));
               }});
  // SOLCONST must return NaN when d is absent. d is set to 1 for the runs where it is passed.
  e.push_back({"SOLCONST", {"d"}, Channel::kResult, -1, "", 0, 0, kNaN, {{0, 1}},
               [](Call& c) { c.result = SOLCONST(c.p<const int32_t>(0)); }});
  e.push_back({"SUNDOWN", {"latitude", "d", "h"}, Channel::kNone, -1, "", 0, 0, 0, {{1, 1}},
               [](Call& c) { SUNDOWN(c.p<const float>(0), c.p<const int32_t>(1), c.p<float>(2)); }});
  e.push_back({"TOPENE", {"latitude", "etopd"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) { TOPENE(c.p<const float>(0), c.p<float>(1)); }});
  e.push_back({"GRNDENE", {"latitude", "ny", "psund", "ened"}, Channel::kNone, -1, "", 0, 0, 0, {{1, 1}},
               [](Call& c) { GRNDENE(c.p<const float>(0), c.p<const int32_t>(1), c.p<const float>(2), c.p<float>(3)); }});
  e.push_back({"GRNDSUN", {"latitude", "ny", "ened", "psund"}, Channel::kNone, -1, "", 0, 0, 0, {{1, 1}},
               [](Call& c) { GRNDSUN(c.p<const float>(0), c.p<const int32_t>(1), c.p<const float>(2), c.p<float>(3)); }});
  e.push_back({"TOPPAR", {"latitude", "ny", "ened", "parav", "pard", "sunupv"}, Channel::kNone, -1, "", 0, 0, 0,
               {{1, 1}},
               [](Call& c) {
                 TOPPAR(c.p<const float>(0), c.p<const int32_t>(1), c.p<const float>(2), c.p<float>(3),
                        c.p<float>(4), c.p<float>(5));
               }});
  // The table's longest kNone entry, with 30 arguments. Only ny is set, to 1. In the all-absent
  // run every one of its arguments is NULL at once.
  e.push_back({"DRAVLIN",
               {"ny", "tempd", "precd", "psund", "latitude", "albedo", "thetawp", "thetafc", "thetasat", "theta1bar",
                "tempav", "precav", "petav", "aetav", "psav", "qfav", "thetav", "rfmiav", "rfniav", "rfdeav",
                "rfmirav", "rfmirm", "petd", "aetd", "psd", "qickd", "thetad", "rfmid", "rfnid", "rfded"},
               Channel::kNone, -1, "", 0, 0, 0, {{0, 1}},
               [](Call& c) {
                 DRAVLIN(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3),
                         c.p<const float>(4), c.p<const float>(5), c.p<const float>(6), c.p<const float>(7),
                         c.p<const float>(8), c.p<const float>(9), c.p<float>(10), c.p<float>(11), c.p<float>(12),
                         c.p<float>(13), c.p<float>(14), c.p<float>(15), c.p<float>(16), c.p<float>(17),
                         c.p<float>(18), c.p<float>(19), c.p<float>(20), c.p<float>(21), c.p<float>(22),
                         c.p<float>(23), c.p<float>(24), c.p<float>(25), c.p<float>(26), c.p<float>(27),
                         c.p<float>(28), c.p<float>(29));
               }});
  // ny is set to 1. The output lseasonv must stay untouched whenever any input is absent.
  e.push_back({"SEASON", {"ny", "tempd", "lseasonv"}, Channel::kNone, -1, "", 0, 0, 0, {{0, 1}},
               [](Call& c) { SEASON(c.p<const int32_t>(0), c.p<const float>(1), c.p<int32_t>(2)); }});
  e.push_back({"PEDO_RHO", {"option", "oc", "clay", "silt"}, Channel::kResult, -1, "", 0, 0, kNaN, {{0, 1}},
               [](Call& c) {
                 c.result = PEDO_RHO(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2),
                                     c.p<const float>(3));
               }});
  // t is set to 1. The outputs thetas and theta must keep the pattern.
  e.push_back({"MUALVGEN", {"t", "d", "om", "clay", "silt", "h", "thetas", "theta"}, Channel::kNone, -1, "", 0, 0,
               0, {{0, 1}},
               [](Call& c) {
                 MUALVGEN(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3),
                          c.p<const float>(4), c.p<const float>(5), c.p<float>(6), c.p<float>(7));
               }});
  // ierr (10) must read -2. readflag is passed as a non-const int32_t*, yet it is still held to
  // the unchanged check like every other buffer.
  e.push_back({"SWHCAP", {"readflag", "file", "code", "classno", "clay", "silt", "oc", "sat", "fc", "wp", "ierr"},
               Channel::kStatus, 10, "", 0, -2, 0, {{0, 1}, {3, 1}},
               [](Call& c) {
                 SWHCAP(c.p<int32_t>(0), c.p<const char>(1), c.p<const char>(2), c.p<const int32_t>(3),
                        c.p<const float>(4), c.p<const float>(5), c.p<const float>(6), c.p<float>(7), c.p<float>(8),
                        c.p<float>(9), c.p<int32_t>(10));
               }});
  // --- libgorvunex.so ---
  e.push_back({"FIL2LIST", {"par"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) { FIL2LIST(c.p<FILLIST>(0)); }});
  // msg (6) must hold "xPREPOBS: argument <name> is missing!" padded to BRISKO_TEXTLEN.
  e.push_back({"PREPOBS", {"rec", "xmiss", "first", "last", "n", "obs", "msg"}, Channel::kMessage, 6,
               "xPREPOBS: ", BRISKO_TEXTLEN, 0, 0, {},
               [](Call& c) {
                 PREPOBS(c.p<const OUTVAR>(0), c.p<const float>(1), c.p<const int32_t>(2), c.p<const int32_t>(3),
                         c.p<int32_t>(4), c.p<float>(5), c.p<char>(6));
               }});
  // The fourth parameter is the literal 4 passed by value, so it has no entry in args. ?k is
  // optional and is always passed, and mdx goes through fn().
  e.push_back({"GETOBS", {"mdx", "par", "name", "obsrec", "?k"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) {
                 GETOBS(c.fn(0), c.p<const FILLIST>(1), c.p<const char>(2), 4, c.p<OUTVAR>(3),
                        c.p<const int32_t>(4));
               }});
  // Seven counts, from n up to nt, are set to 1 so the time and data arrays are read for one
  // entry.
  e.push_back({"MONWRITE",
               {"rec", "site", "vartab", "n", "ivar", "ib", "ie", "first", "last", "nt", "time", "data"},
               Channel::kNone, -1, "", 0, 0, 0, {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}},
               [](Call& c) {
                 MONWRITE(c.p<const OUTVAR>(0), c.p<const char>(1), c.p<const VARDESC>(2), c.p<const int32_t>(3),
                          c.p<const int32_t>(4), c.p<const int32_t>(5), c.p<const int32_t>(6),
                          c.p<const int32_t>(7), c.p<const int32_t>(8), c.p<const int32_t>(9),
                          c.p<const float>(10), c.p<const float>(11));
               }});
  // mode and npane are set to 1. ncol, nrow and the pane arrays are outputs that must stay
  // unchanged.
  e.push_back({"GETPANES",
               {"mode", "npane", "wpage", "hpage", "fleft", "fright", "ftop", "fbottom", "aspect", "hgap", "vgap",
                "ncol", "nrow", "xpane", "ypane", "wpane", "hpane"},
               Channel::kNone, -1, "", 0, 0, 0, {{0, 1}, {1, 1}},
               [](Call& c) {
                 GETPANES(c.p<const int32_t>(0), c.p<const int32_t>(1), c.p<const float>(2), c.p<const float>(3),
                          c.p<const float>(4), c.p<const float>(5), c.p<const float>(6), c.p<const float>(7),
                          c.p<const float>(8), c.p<const float>(9), c.p<const float>(10), c.p<int32_t>(11),
                          c.p<int32_t>(12), c.p<float>(13), c.p<float>(14), c.p<float>(15), c.p<float>(16));
               }});
  // 32 arguments with msg at 31. ?unused24 sits at index 23 and is passed as const void*; being
  // optional, it is never made absent.
  e.push_back({"MONPLOT",
               {"epsname", "title1",  "nvd",   "n",      "ivar",   "nset",     "iset",  "cumul",
                "iwin",    "vartab",  "taxis", "pageasp", "title2", "idate",   "lwidth", "coltab",
                "igrid",   "nblock",  "labmode", "tmark", "zerow",  "ib",      "ie",     "?unused24",
                "nskip",   "nstep",   "npt",   "time",   "data",   "cmpsrc",   "obssrc", "msg"},
               Channel::kMessage, 31, "xMonplot: ", BRISKO_TEXTLEN, 0, 0, {},
               [](Call& c) {
                 // Each index here must agree with the name at the same position in args, so that
                 // check names the right argument in the expected message.
                 MONPLOT(c.p<const char>(0), c.p<const char>(1), c.p<const int32_t>(2), c.p<const int32_t>(3),
                         c.p<const int32_t>(4), c.p<const int32_t>(5), c.p<const int32_t>(6),
                         c.p<const int32_t>(7), c.p<const int32_t>(8), c.p<const VARDESC>(9),
                         c.p<const PSAXIS>(10), c.p<const float>(11), c.p<const char>(12), c.p<const int32_t>(13),
                         c.p<const float>(14), c.p<const int32_t>(15), c.p<const int32_t>(16),
                         c.p<const int32_t>(17), c.p<const int32_t>(18), c.p<const float>(19),
                         c.p<const float>(20), c.p<const int32_t>(21), c.p<const int32_t>(22), c.p<const void>(23),
                         c.p<const int32_t>(24), c.p<const int32_t>(25), c.p<const int32_t>(26),
                         c.p<const float>(27), c.p<const float>(28), c.p<const OUTVAR>(29), c.p<const OUTVAR>(30),
                         c.p<char>(31));
               }});
  // Each of these single-argument functions must return NaN when t is absent.
  e.push_back({"FKHCO3", {"t"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) { c.result = FKHCO3(c.p<const float>(0)); }});
  e.push_back({"FKCO3", {"t"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) { c.result = FKCO3(c.p<const float>(0)); }});
  e.push_back({"FKOH", {"t"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) { c.result = FKOH(c.p<const float>(0)); }});
  e.push_back({"FKCACO3", {"t"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) { c.result = FKCACO3(c.p<const float>(0)); }});
  // Both arguments are required. Absent lgk, absent t and both absent must each give NaN.
  e.push_back({"FLGKALOX", {"lgk", "t"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) { c.result = FLGKALOX(c.p<const float>(0), c.p<const float>(1)); }});
  e.push_back({"ORGALL", {"h", "x", "p", "out", "al", "z"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) {
                 ORGALL(c.p<const float>(0), c.p<const float>(1), c.p<const float>(2), c.p<float>(3),
                        c.p<float>(4), c.p<float>(5));
               }});
  // iref is set to 1. The output ss must keep the pattern.
  e.push_back({"SEASALTS", {"iref", "dep", "ss"}, Channel::kNone, -1, "", 0, 0, 0, {{0, 1}},
               [](Call& c) { SEASALTS(c.p<const int32_t>(0), c.p<const float>(1), c.p<float>(2)); }});
  e.push_back({"EXCEED", {"clmaxs", "clminn", "clmaxn", "ndep", "sdep", "exn", "exs", "region"}, Channel::kNone,
               -1, "", 0, 0, 0, {},
               [](Call& c) {
                 EXCEED(c.p<const float>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3),
                        c.p<const float>(4), c.p<float>(5), c.p<float>(6), c.p<int32_t>(7));
               }});
  // n1 and n2 are set to 2, the smallest polygon lengths the counts allow here. nout, xout and
  // yout must stay unchanged.
  e.push_back({"MINPOLY", {"n1", "x1", "y1", "n2", "x2", "y2", "nout", "xout", "yout"}, Channel::kNone, -1, "", 0,
               0, 0, {{0, 2}, {3, 2}},
               [](Call& c) {
                 MINPOLY(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2), c.p<const int32_t>(3),
                         c.p<const float>(4), c.p<const float>(5), c.p<int32_t>(6), c.p<float>(7), c.p<float>(8));
               }});
  // n is set to 2. The outputs nout, xout and yout must stay unchanged.
  e.push_back({"SHFTPOLY", {"n", "x", "y", "shift", "nout", "xout", "yout"}, Channel::kNone, -1, "", 0, 0, 0,
               {{0, 2}},
               [](Call& c) {
                 SHFTPOLY(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2), c.p<const float>(3),
                          c.p<int32_t>(4), c.p<float>(5), c.p<float>(6));
               }});
  // Code 2 reads a6 alone: the other values may be absent.
  e.push_back({"VAL_CRIT", {"code", "?a2", "?a3", "?a4", "?a5", "a6", "?a7", "?a8"}, Channel::kResult, -1, "", 0,
               0, -999.0f, {{0, 2}},
               [](Call& c) {
                 // Only code and a6 are ever made absent, and -999 is compared exactly. With code
                 // = 2 the optional arguments are still passed, pointing at pattern bytes.
                 c.result = VAL_CRIT(c.p<const int32_t>(0), c.p<const float>(1), c.p<const float>(2),
                                     c.p<const float>(3), c.p<const float>(4), c.p<const float>(5),
                                     c.p<const float>(6), c.p<const float>(7));
               }});
  // 55 arguments with msg at 54. ?mdx at index 2 is a function pointer passed through fn(), and
  // nvar, ib and ie are set to 1.
  e.push_back({"READINP",
               {"nvar",     "vartab",   "?mdx",     "par",      "ib",       "ie",       "siteinfo",
                "iyrb",     "iyre",     "nstep",    "addso4ss", "thick",    "bulkdens", "theta",
                "pco2fac",  "cec",      "eca0",     "emg0",     "ek0",      "bsat0",    "excmod",
                "lgkex",    "expal",    "lgkalox",  "nimacc",   "cpool0",   "cnrat0",   "cnratmin",
                "cnratmax", "cnratseq", "fde",      "rcoomod",  "rcoopars", "crcoo",    "tempc",
                "percol",   "cmin",     "weath",    "uptake",   "dep",      "monfile",  "obsrec",
                "parentca_carbonat",    "alox0",    "so4admax", "so4half",  "po4admax", "po4half",
                "exph",     "alapars",  "fni",      "alwe",     "nfix",     "balfile",  "msg"},
               Channel::kMessage, 54, "xREADINP: ", BRISKO_TEXTLEN, 0, 0, {{0, 1}, {4, 1}, {5, 1}},
               [](Call& c) {
                 // Several arguments are typed OUTVAR* at 40, 41 and 53, so the 80 KiB buffers
                 // must be at least as large as OUTVAR. kBytes is sized with this in mind.
                 READINP(c.p<const int32_t>(0), c.p<const VARDESC>(1), c.fn(2), c.p<FILLIST>(3),
                         c.p<const int32_t>(4), c.p<const int32_t>(5), c.p<char>(6), c.p<int32_t>(7),
                         c.p<int32_t>(8), c.p<int32_t>(9), c.p<int32_t>(10), c.p<float>(11), c.p<float>(12),
                         c.p<float>(13), c.p<float>(14), c.p<float>(15), c.p<float>(16), c.p<float>(17),
                         c.p<float>(18), c.p<float>(19), c.p<int32_t>(20), c.p<float>(21), c.p<float>(22),
                         c.p<float>(23), c.p<float>(24), c.p<float>(25), c.p<float>(26), c.p<float>(27),
                         c.p<float>(28), c.p<float>(29), c.p<float>(30), c.p<int32_t>(31), c.p<float>(32),
                         c.p<float>(33), c.p<float>(34), c.p<float>(35), c.p<float>(36), c.p<float>(37),
                         c.p<float>(38), c.p<float>(39), c.p<OUTVAR>(40), c.p<OUTVAR>(41), c.p<float>(42),
                         c.p<float>(43), c.p<float>(44), c.p<float>(45), c.p<float>(46), c.p<float>(47),
                         c.p<float>(48), c.p<float>(49), c.p<float>(50), c.p<float>(51), c.p<float>(52),
                         c.p<OUTVAR>(53), c.p<char>(54));
               }});
  // msg (17) carries the prefix "xREADINPw: ". ib and ie are set to 1.
  e.push_back({"READINPW",
               {"par", "ib", "ie", "iyrb", "iyre", "nstep", "areac", "areal", "depthl", "pco2facw", "expalw",
                "lgkaloxw", "ret", "orgmodw", "orgparw", "mdocw", "alaparw", "msg"},
               Channel::kMessage, 17, "xREADINPw: ", BRISKO_TEXTLEN, 0, 0, {{1, 1}, {2, 1}},
               [](Call& c) {
                 READINPW(c.p<FILLIST>(0), c.p<const int32_t>(1), c.p<const int32_t>(2), c.p<const int32_t>(3),
                          c.p<const int32_t>(4), c.p<const int32_t>(5), c.p<float>(6), c.p<float>(7),
                          c.p<float>(8), c.p<float>(9), c.p<float>(10), c.p<float>(11), c.p<float>(12),
                          c.p<int32_t>(13), c.p<float>(14), c.p<float>(15), c.p<float>(16), c.p<char>(17));
               }});
  // --- libplimsek.so ---
  e.push_back({"GETSCAFICOL", {"?spec", "rec"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) { GETSCAFICOL(c.p<const char>(0), c.p<OUTVAR>(1)); }});
  // msg is the only required argument and is also channel_arg. The turn-by-turn test makes msg
  // alone absent, which leaves no message to check, and the all-absent test skips F_MDX. Its
  // integer result must be 0 in both runs.
  e.push_back({"F_MDX", {"?model", "?name", "msg"}, Channel::kMessage, 2, "xf_mdx: ", BRISKO_MSGLEN_SHORT, 0, 0,
               {},
               [](Call& c) { c.iresult = F_MDX(c.p<const char>(0), c.p<const char>(1), c.p<char>(2)); }});
  // ?spec is optional and always passed, so the message names whichever of n through dashed is
  // absent.
  e.push_back({"FREADOBS", {"?spec", "n", "iyr", "yy", "sig", "kind", "wide", "dashed", "msg"}, Channel::kMessage,
               8, "xFREADOBS: ", BRISKO_TEXTLEN, 0, 0, {},
               [](Call& c) {
                 FREADOBS(c.p<const char>(0), c.p<int32_t>(1), c.p<int32_t>(2), c.p<float>(3), c.p<float>(4),
                          c.p<int32_t>(5), c.p<int32_t>(6), c.p<int32_t>(7), c.p<char>(8));
               }});
  // ib = 2000 and ie = 2001 give a two-element range. vec must stay unchanged when any argument is
  // absent.
  e.push_back({"INVEC0", {"ib", "ie", "?spec", "vec", "msg"}, Channel::kMessage, 4, "xINVEC0: ",
               BRISKO_MSGLEN_SHORT, 0, 0, {{0, 2000}, {1, 2001}},
               [](Call& c) {
                 INVEC0(c.p<const int32_t>(0), c.p<const int32_t>(1), c.p<const char>(2), c.p<float>(3),
                        c.p<char>(4));
               }});
  e.push_back({"VARIN02", {"iyrb", "iyre", "?spec", "vec", "msg"}, Channel::kMessage, 4, "xVARIN02: ",
               BRISKO_MSGLEN_SHORT, 0, 0, {{0, 2000}, {1, 2001}},
               [](Call& c) {
                 VARIN02(c.p<const int32_t>(0), c.p<const int32_t>(1), c.p<const char>(2), c.p<float>(3),
                         c.p<char>(4));
               }});
  // All five arguments are required, and each absence must make the result NaN.
  e.push_back({"EFROMLOG", {"mode", "lgk", "zi", "zj", "n"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) {
                 c.result = EFROMLOG(c.p<const int32_t>(0), c.p<const float>(1), c.p<const int32_t>(2),
                                     c.p<const int32_t>(3), c.p<const int32_t>(4));
               }});
  e.push_back({"LOGFROME", {"mode", "e", "zi", "zj", "n"}, Channel::kResult, -1, "", 0, 0, kNaN, {},
               [](Call& c) {
                 c.result = LOGFROME(c.p<const int32_t>(0), c.p<const float>(1), c.p<const int32_t>(2),
                                     c.p<const int32_t>(3), c.p<const int32_t>(4));
               }});
  // Neither output, xlo or xhi, may be written when any input is absent.
  e.push_back({"GETNICEINT", {"xmin", "xmax", "xlo", "xhi"}, Channel::kNone, -1, "", 0, 0, 0, {},
               [](Call& c) { GETNICEINT(c.p<const float>(0), c.p<const float>(1), c.p<float>(2), c.p<float>(3)); }});
  return e;
}

// A leading '?' marks an argument that the header allows to be NULL. The tests pass it but never
// make it absent.
bool optional(const std::string& arg) { return arg[0] == '?'; }

// The message as the buffer must hold it: blank-padded to len-1, then a NUL.
std::string message_bytes(const std::string& text, std::size_t len) { return record_fields::handed(text, len); }

// Calls e with the arguments marked in `absent` NULL and checks the channel
// and every other buffer.
void check(const Export& e, const std::vector<bool>& absent, const std::string& what) {
  // One pattern-filled buffer per named argument.
  Call c(e.args.size());
  for (const auto& [a, v] : e.counts) c.set_int(a, v);
  // The deep copy is the reference for every byte comparison. It is taken after the counts are
  // set, so those count as original bytes.
  const Call before = c;
  c.absent = absent;
  // A crash inside the routine ends the whole test binary. There is no recovery here.
  e.call(c);
  // The loop below has no bound, so absent must contain at least one true. Both tests make sure of
  // this, and AllArgumentsAbsent skips exports with nothing to blank.
  std::size_t first = 0;  // the first absent argument, the one to be named
  while (!absent[first]) ++first;
  // Without the message's length there is no message either.
  const bool silent = e.length_arg >= 0 && absent[static_cast<std::size_t>(e.length_arg)];
  // Absent arguments have no buffer to inspect. Every passed argument is either the channel buffer
  // or must be byte-for-byte unchanged.
  for (std::size_t a = 0; a < e.args.size(); ++a) {
    if (absent[a]) continue;
    const unsigned char* now = c.bytes(a);
    const unsigned char* was = before.bytes(a);
    // When silent, the channel buffer falls through to the full unchanged comparison below.
    if (static_cast<int>(a) == e.channel_arg && !silent) {
      if (e.channel == Channel::kMessage) {
        // For example, GETMET without ny expects "xGetMet: argument ny is missing!" blank-padded
        // to 99 bytes and then a NUL. With several arguments absent, the first in args order is
        // the one named.
        const std::string expect = message_bytes(e.prefix + "argument " + e.args[first] + " is missing!", e.msglen);
        // Exactly msglen bytes are compared, so the terminating NUL at position msglen - 1 is part
        // of the check.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(now), e.msglen), expect) << what;
        // Beyond the message, up to kBytes, the pattern must survive.
        EXPECT_EQ(std::memcmp(now + e.msglen, was + e.msglen, Call::kBytes - e.msglen), 0)
            << what << ": bytes behind the message";
      } else {
        // The status is the first int32_t of the buffer, and the remaining kBytes - 4 bytes must
        // be untouched.
        EXPECT_EQ(c.get_int(a), e.status) << what;
        EXPECT_EQ(std::memcmp(now + 4, was + 4, Call::kBytes - 4), 0) << what << ": bytes behind the status";
      }
      continue;
    }
    EXPECT_EQ(std::memcmp(now, was, Call::kBytes), 0) << what << ": " << e.args[a] << " was written";
  }
  // kMessage and kStatus exports are not checked for a return value, even those that return one.
  if (e.channel == Channel::kResult) {
    if (std::isnan(e.error))
      EXPECT_TRUE(std::isnan(c.result)) << what << " returned " << c.result;
    else
      EXPECT_EQ(c.result, e.error) << what;
  }
  // F_MDX is the only export with an integer result, and 0 is required whatever is absent.
  if (std::string_view(e.name) == "F_MDX") {
    EXPECT_EQ(c.iresult, 0) << what;
  }
}

// The names in a library's export list.
std::vector<std::string> export_list(const std::string& lib) {
  // The path is relative to BRISKO_FIXTURES. A missing file gives no names rather than an error,
  // and TheTableHoldsEveryExport catches that only if all three lists are empty.
  std::ifstream in(std::string(BRISKO_FIXTURES) + "/../../" + lib + "/exports.txt");
  std::vector<std::string> names;
  // Blank lines and lines starting with '#' are skipped. Names are not trimmed, so a trailing
  // space or carriage return would stay part of the name.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  // Names come back in file order and may repeat. The test collapses them into a set.
  return names;
}

// Every name in the three exports.txt files must have a table entry, and every table entry must be
// listed. Because sets compare equal, duplicates in either source go unnoticed.
TEST(NullArguments, TheTableHoldsEveryExport) {
  std::set<std::string> table;
  for (const Export& e : exports()) table.insert(e.name);
  std::set<std::string> listed;
  for (const char* lib : {"dravlin", "gorvunex", "plimsek"})
    for (const std::string& name : export_list(lib)) listed.insert(name);
  EXPECT_FALSE(listed.empty());
  EXPECT_EQ(table, listed);
}

// For every required argument in turn, a single NULL is passed with all others present. The counts
// therefore hold their set values except for the one blanked.
TEST(NullArguments, EachArgumentAbsentInTurn) {
  for (const Export& e : exports()) {
    for (std::size_t a = 0; a < e.args.size(); ++a) {
      if (optional(e.args[a])) continue;
      std::vector<bool> absent(e.args.size(), false);
      absent[a] = true;
      check(e, absent, std::string(e.name) + " without " + e.args[a]);
    }
  }
}

// Every argument that may not be NULL at once, the channel argument given.
TEST(NullArguments, AllArgumentsAbsent) {
  // The channel argument is kept so that the message or status can still be checked. length_arg is
  // not kept, so GETMET loses nchar here and errmsg must stay untouched.
  for (const Export& e : exports()) {
    std::vector<bool> absent(e.args.size(), false);
    for (std::size_t a = 0; a < e.args.size(); ++a)
      absent[a] = !optional(e.args[a]) && static_cast<int>(a) != e.channel_arg;
    // When no required argument besides the channel remains, there is nothing to blank and check
    // would not find a first absent argument.
    if (std::find(absent.begin(), absent.end(), true) == absent.end()) continue;  // F_MDX: only msg
    check(e, absent, std::string(e.name) + " without all its arguments");
  }
}

}  // namespace
