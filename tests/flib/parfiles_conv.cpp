// Keyword-value parameter files: PARAGET into a parameter list, the
// two-record form (PARPREP0) and its readers on unit 1, and the echo of a
// parameter file into a report (PARSUSED).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"

namespace {

// Each test runs inside its own temporary folder, so bare file names land there; the parameter
// list is blanked in SetUp, and TearDown undoes the I/O fault count and unit connections that a
// test may have left behind.
struct ParFiles : ::testing::Test {
  TempFolder tmp{"parfiles", TempFolder::kEnter};  // names relative to it
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  void SetUp() override {
    // Every field is blank-filled text, so spaces mean empty; N is set after the memset because
    // the memset also wrote blanks over it.
    std::memset(par.get(), ' ', sizeof(FILLIST));
    par->N = 0;
  }
  void TearDown() override {
    // Puts the fault count back to 0 so that a count left by the MADEFILE failure loop cannot make
    // I/O fail in a later test.
    flib::io_faults::fail_at(0);
    flib::reset_units();
  }
  // Entries are numbered from 1, so key(1) is the first entry.
  std::string key(int i) const { return std::string(flib::trim_blanks(flib::fil_key(*par, i))); }
  std::string line(int i) const { return std::string(flib::trim_blanks(flib::fil_line(*par, i))); }
  std::string file() const { return std::string(flib::trim_blanks(flib::field_text(par->FILE, 256))); }
  // A two-record parameter file made by PARPREP0 and connected to unit 1.
  void connect_pairs(const std::string& text) {
    const std::string src = tmp.write("src.par", text);
    const std::string pairs = tmp.path("pairs.par");
    ASSERT_TRUE(flib::open_write(7, pairs));
    std::vector<std::string> dict(1);
    // With 0 allowed keywords, any key is accepted; the vector still needs the one slot that
    // PARAGET uses for its result.
    EXPECT_EQ(flib::PARPREP0(7, src, "!", 0, {dict, 16}), "");
    ASSERT_TRUE(flib::close_unit(7));
    // Unit 7 is closed before the same file is opened on unit 1, where PARFOUND, YESNO, PARCOPY
    // and MADEFILE read the key and value records.
    ASSERT_TRUE(flib::open_read(1, pairs));
  }
};

TEST_F(ParFiles, ParagetStopsAtAKeywordNotAllowed) {
  const std::string f = tmp.write("a.par", "Latitude 52\nHeight 10\nLongitude 5\n");
  std::vector<std::string> dict{"Latitude", "Longitude", "junk"};
  // Height is not among the two allowed keys, so reading stops there: only Latitude is appended,
  // Longitude is never reached, and the refused key goes into dict[2], the result slot, padded to
  // 16.
  EXPECT_EQ(flib::PARAGET(f, "!", 2, {dict, 16}, *par), "");
  ASSERT_EQ(par->N, 1);
  EXPECT_EQ(key(1), "Latitude");
  EXPECT_EQ(line(1), "52");
  EXPECT_EQ(dict[2], "Height          ");
}

TEST_F(ParFiles, ParagetResultSlotOfTheBuild) {
  const std::string f = tmp.write("a.par", "Latitude 52\n");
  std::vector<std::string> dict{"Latitude", "junk"};
  EXPECT_EQ(flib::PARAGET(f, "!", 1, {dict, 16}, *par), "");
#if FLIB_LATE
  EXPECT_EQ(dict[1], "junk");  // the callers blank it
#else
  EXPECT_EQ(dict[1], std::string(16, ' '));
#endif
}

// FILE already holds a name, so the new one is appended after a '+'.
TEST_F(ParFiles, ParagetJoinsFileNames) {
  const std::string b = tmp.write("b.par", "x 1\n");
  flib::put_field(par->FILE, "a.par");
  std::vector<std::string> dict(1);
  EXPECT_EQ(flib::PARAGET(b, "!", 0, {dict, 16}, *par), "");
  EXPECT_EQ(file(), "a.par+" + b);
}

TEST_F(ParFiles, ParagetLines) {
  const std::string f = tmp.write("c.par",
                                  "# comment\n"
                                  " # x\n"
                                  "\t \n"
                                  "\"site name\"   Hilltop\n"
                                  "alpha\t  2 3  \r\n"
                                  "lonely\n");
  std::vector<std::string> dict(1);
  flib::put_field(par->KEY[0], "old");
  par->N = 1;
  // With '#' as the mark, only a line whose first character is '#' is skipped; " # x" gives the
  // key "#". The blank line is skipped, the quoted key keeps its blank, trailing blanks and the
  // "\r" go, the inner blank of "2 3" stays, and a bare key gets an empty value. The earlier "old"
  // entry stays first, so N = 1 + 4 = 5.
  EXPECT_EQ(flib::PARAGET(f, "#", 0, {dict, 16}, *par), "");
  ASSERT_EQ(par->N, 5);
  EXPECT_EQ(key(1), "old");
  EXPECT_EQ(key(2), "#");
  EXPECT_EQ(line(2), "x");
  EXPECT_EQ(key(3), "\"site name\"");
  EXPECT_EQ(line(3), "Hilltop");
  EXPECT_EQ(key(4), "alpha");
  EXPECT_EQ(line(4), "2 3");
  EXPECT_EQ(key(5), "lonely");
  EXPECT_EQ(line(5), "");
}

TEST_F(ParFiles, ParagetRefusals) {
  std::vector<std::string> small(2), dict(1);
  const std::string f = tmp.write("d.par", "a 1\n");
  // Two slots with two allowed keywords leave none for the result, so nothing is read and FILE is
  // left alone.
  EXPECT_EQ(flib::PARAGET(f, "!", 2, {small, 16}, *par),
            "xPARAGET: The list of allowed keywords has no room for its result!");
  EXPECT_EQ(par->N, 0);
  EXPECT_EQ(file(), "");
  par->N = -1;
  EXPECT_EQ(flib::PARAGET(f, "!", 0, {dict, 16}, *par),
            "xPARAGET: The parameter list holds no entries (N < 0): nothing appended!");
  EXPECT_EQ(par->N, -1);
  EXPECT_EQ(file(), "");
  par->N = 0;
  const std::string none = tmp.path("none.par");
  // Only after the dict and N checks pass is the name recorded in FILE, even though the file is
  // missing.
  EXPECT_EQ(flib::PARAGET(none, "!", 0, {dict, 16}, *par), "xPARAGET: File  " + none + "  does not exist!");
  EXPECT_EQ(par->N, 0);
  EXPECT_EQ(file(), none);
  EXPECT_EQ(flib::PARAGET(".", "!", 0, {dict, 16}, *par), "xPARAGET: File  .  cannot be opened: not a file!");
}

TEST_F(ParFiles, ParagetStopsAtAFullList) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "k" + std::to_string(i) + " " + std::to_string(i) + "\n";
  const std::string f = tmp.write("e.par", text);
  std::vector<std::string> dict(1);
  // The list holds 256 entries: from N = 250 only k0 to k5 fit, so N ends at 256 with k5 last.
  par->N = 250;
  EXPECT_EQ(flib::PARAGET(f, "!", 0, {dict, 16}, *par),
            "xPARAGET: Parameter list full, entries of  " + f + "  not all added!");
  EXPECT_EQ(par->N, 256);
  EXPECT_EQ(key(256), "k5");
}

// Lines are read whole; a value longer than the list's 256 characters is
// held as its first 256, the first such key named in the message, and the
// entries after it are appended all the same.
TEST_F(ParFiles, ParagetHoldsALongerValueCutAndSaysSo) {
  // "Wide" has the value "1", 300 blanks and "2", which is cut to its first 256 characters and
  // trims to "1". "Far" has a value that starts after 300 blanks, and it fits as "3". "Long" keeps
  // its first 256 'v's. Only the first cut key, Wide, is named.
  const std::string f = tmp.write("l.par", "Wide 1" + std::string(300, ' ') + "2\nFar" + std::string(300, ' ') +
                                                "3\nLong " + std::string(300, 'v') + "\nNext 4\n");
  std::vector<std::string> dict(1);
  EXPECT_EQ(flib::PARAGET(f, "!", 0, {dict, 16}, *par),
            "xPARAGET: Value of key  Wide  in  " + f + "  is longer than 256 characters and is cut!");
  ASSERT_EQ(par->N, 4);
  EXPECT_EQ(line(1), "1");
  EXPECT_EQ(line(2), "3") << "a value that starts far out fits";
  EXPECT_EQ(line(3), std::string(256, 'v'));
  EXPECT_EQ(key(4), "Next");
  EXPECT_EQ(line(4), "4");
}

// A key longer than the list's 16 characters is held as its first 16, the
// first such key named whole, and the entries after it are appended. "@F@"
// stands for the file's name.
TEST_F(ParFiles, ParagetHoldsALongerKeyCutAndSaysSo) {
  struct Case {
    const char* what;
    std::string text;
    std::string msg;
    std::string held;  // the first key as the list holds it
  };
  const Case cases[] = {
      {"17 characters", "Seventeen_letters 1\nNext 2\n",
       "xPARAGET: Key  Seventeen_letters  in  @F@  is longer than 16 characters and is cut!", "Seventeen_letter"},
      {"a quoted key with a blank", "\"a long site name\" Hilltop\nNext 2\n",
       "xPARAGET: Key  \"a long site name\"  in  @F@  is longer than 16 characters and is cut!",
       "\"a long site nam"},
      {"16 characters fit", "Sixteen_letters_ 1\nNext 2\n", "", "Sixteen_letters_"},
      {"a value cut before a key: the earlier entry is named",
       "Wide " + std::string(300, 'v') + "\nSeventeen_letters 1\nNext 2\n",
       "xPARAGET: Value of key  Wide  in  @F@  is longer than 256 characters and is cut!", "Wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PARAGET appends to N and adds to FILE, so both are cleared for each case.
    par->N = 0;
    std::memset(par->FILE, ' ', sizeof par->FILE);
    const std::string f = tmp.write("k.par", c.text);
    std::vector<std::string> dict(1);
    std::string msg = c.msg;
    if (const auto at = msg.find("@F@"); at != std::string::npos) msg.replace(at, 3, f);
    EXPECT_EQ(flib::PARAGET(f, "!", 0, {dict, 16}, *par), msg);
    EXPECT_EQ(key(1), c.held);
    EXPECT_EQ(key(par->N), "Next");
  }
}

TEST_F(ParFiles, ParfoundComparesEightCharacters) {
  connect_pairs("TimeResolution  day\nother 1\n");
  // Only the first 8 characters of the key are compared, so "TimeReso" matches and the full
  // "TimeResolution" does not; case counts, so "timereso" fails.
  EXPECT_TRUE(flib::PARFOUND("TimeReso"));
  EXPECT_FALSE(flib::PARFOUND("TimeResolution"));
  EXPECT_FALSE(flib::PARFOUND("timereso"));
  EXPECT_TRUE(flib::PARFOUND("other"));
  EXPECT_FALSE(flib::PARFOUND("missing"));
}

TEST_F(ParFiles, TwoRecordFormKeepsFieldsAsSplit) {
  const std::string src = tmp.write("src.par", " key   two words\n");
  ASSERT_TRUE(flib::open_write(7, tmp.path("p.par")));
  std::vector<std::string> dict(1);
  EXPECT_EQ(flib::PARPREP0(7, src, "!", 0, {dict, 16}), "");
  flib::close_unit(7);
  // From " key   two words", the key keeps its leading blank and ends at the first blank after it.
  // That one blank is dropped and the other two lead the value, and each record is padded to 256.
  EXPECT_EQ(read_bytes(tmp.path("p.par")), flib::padded(" key", 256) + "\n" + flib::padded("  two words", 256) + "\n");
}

TEST_F(ParFiles, YesnoAnswers) {
  connect_pairs("a Yes\nb ja\nc No\nd x\ne 'no'\nf\n");
  struct Case {
    int idef;
    const char* key;
    bool want;
  } cases[] = {{0, "a", true},  {0, "b", false}, {1, "c", false}, {1, "d", true},  {1, "missing", true},
               {0, "missing", false}, {1, "e", false}, {1, "f", true}, {0, "f", false}, {5, "c", false},
               {-3, "a", true}, {5, "missing", true}, {-3, "missing", false}};
  // A key that is missing or has an empty value gives true when idef > 0 and false otherwise. With
  // a true default, only "No" or "'no'" gives false. With idef 0, "ja" counts as no: only "Yes"
  // gives true.
  for (const Case& c : cases) EXPECT_EQ(flib::YESNO(c.idef, c.key), c.want) << c.idef << " " << c.key;
}

TEST_F(ParFiles, ParcopyWritesKeyAndValue) {
  connect_pairs("alpha   1 2   \n");
  ASSERT_TRUE(flib::open_write(8, tmp.path("copy.txt")));
  // The key is found despite its trailing blanks. A key that is not found, and a unit that is not
  // connected, each write nothing.
  flib::PARCOPY(8, "alpha   ");
  flib::PARCOPY(8, "beta");
  flib::PARCOPY(9, "alpha");  // not connected: nothing
  flib::close_unit(8);
  EXPECT_EQ(read_bytes(tmp.path("copy.txt")), "alpha   1 2\n");
}

TEST_F(ParFiles, MadefileWritesFields) {
  connect_pairs("list a;b\nother x\nlist 'c;d';e;f;g\n");
  std::string msg = "junk";
  const std::string out = tmp.path("out.txt");
  // Each "list" value writes exactly 3 lines, split at ';' outside quotes. "a;b" gives a, b and an
  // empty line, and in "'c;d';e;f;g" the last line takes the rest, "f;g". The result counts the
  // values (2), and a key that is not found creates no file.
  EXPECT_EQ(flib::MADEFILE("list", out, 3, msg), 2);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(read_bytes(out), "a\nb\n\n'c;d'\ne\nf;g\n");
  EXPECT_EQ(flib::MADEFILE("none", tmp.path("none.txt"), 3, msg), 0);
  EXPECT_FALSE(std::filesystem::exists(tmp.path("none.txt")));
}

TEST_F(ParFiles, MadefileFailureKeepsTheOldFile) {
  connect_pairs("list a;b\nlist c\n");
  const std::string out = tmp.write("out.txt", "old contents\n");
  std::string msg;
  long n = 1;
  // fail_at(n) makes the n-th I/O operation fail. n rises until a run needs fewer than n
  // operations, so every operation of the write has failed once. Each failure leaves the old
  // contents and no stray files, and still returns 2.
  for (;; ++n) {
    flib::io_faults::fail_at(n);
    const int32_t k = flib::MADEFILE("list", out, 2, msg);
    EXPECT_EQ(k, 2);
    if (flib::io_faults::operations() < n) {
      EXPECT_EQ(msg, "");
      break;
    }
    EXPECT_EQ(msg, "xMADEFILE: File  " + out + "  could not be written!") << n;
    EXPECT_EQ(read_bytes(out), "old contents\n") << n;
    EXPECT_EQ(tmp.names(), (std::vector<std::string>{"out.txt", "pairs.par", "src.par"})) << n;
  }
  // At least four operations were tried to fail before the run succeeded.
  EXPECT_GT(n, 4);
  EXPECT_EQ(read_bytes(out), "a\nb\nc\n\n");
}

// An output file that cannot be created is said with the reason.
TEST_F(ParFiles, MadefileSaysWhyItsFileCannotBeCreated) {
  connect_pairs("list a;b\n");
  std::string msg;
  const std::string lost = tmp.path("no/such/folder/out.txt");
  // The result is still 1, the one value found, though nothing was written.
  EXPECT_EQ(flib::MADEFILE("list", lost, 2, msg), 1);
  EXPECT_EQ(msg, "xMADEFILE: File  " + lost + "  cannot be created: its folder does not exist!");
  EXPECT_EQ(flib::MADEFILE("list", ".", 2, msg), 1);
  EXPECT_EQ(msg, "xMADEFILE: File  .  cannot be created: not a file!");
}

TEST_F(ParFiles, ParsusedEchoesIntoTheCallersUnit) {
  const std::string f = tmp.write("p.par", "! comment\n  alpha  1  \n\nbeta 2\n");
  const std::string report = tmp.path("report.txt");
  ASSERT_TRUE(flib::open_write(6, report));
  // The negative unit -6 still writes to unit 6. Between the Begin and End lines each line is
  // echoed after the prefix, with its blanks trimmed at both ends, and the title keeps its
  // trailing blank. The missing file and units 0 and 5 add nothing to this report.
  flib::PARSUSED("Model ", -6, "> ", f);
  flib::PARSUSED("Model", 6, "> ", tmp.path("missing.par"));
  flib::PARSUSED("Model", 0, "> ", f);
  flib::PARSUSED("Model", 5, "> ", f);  // unit 5 is not connected
  flib::close_unit(6);
  EXPECT_EQ(read_bytes(report),
            "> -- Begin: Parameters used by Model  --\n"
            "> ! comment\n"
            "> alpha  1\n"
            "> \n"
            "> beta 2\n"
            "> -- End: Parameters used by Model  --\n");
}

}  // namespace
