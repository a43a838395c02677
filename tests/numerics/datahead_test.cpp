// GETHEAD and YESS of dravlin's library build, and the column check
// SCALCOLN through the test-only library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "numtest.h"

namespace {

// Each test gets its own temporary folder. TearDown checks the unit counter and resets the unit
// table, so a file left open fails the test that opened it rather than the next one.
struct DataHead : ::testing::Test {
  TempFolder tmp{"datahead"};
  void TearDown() override {
    EXPECT_EQ(flib::GETUNIT(), 101);  // every file closed
    flib::reset_units();
  }
};

// --- GETHEAD ----------------------------------------------------------------

TEST_F(DataHead, HeaderLines) {
  // Builds "Col0 Col1 ..." to at least 600 characters and cuts it to exactly 600, so it fits the
  // 700-character field but overflows the 512 one.
  const std::string long_words = [] {
    std::string s;
    for (int i = 0; s.size() < 600; ++i) s += "Col" + std::to_string(i) + " ";
    return s.substr(0, 600);
  }();
  struct Case {
    const char* what;
    std::string text, com, want;
  };
  // The header is the last comment line before the first data line, with its mark removed, or the
  // first line when that line is not a comment. Only the mark's first character is matched ("#x"
  // accepts "#Year Q"), and an empty mark makes lines that start with a blank count as comments.
  const std::vector<Case> cases{
      {"one line", "Year Temp Prec\n", "!", "Year Temp Prec"},
      {"one line without its end", "Year Temp", "!", "Year Temp"},
      {"tabs and commas kept", "! site 4\n!Year\tTemp,Prec\n1990 1 2\n", "!", "Year\tTemp,Prec"},
      {"windows line ends", "!Year Temp\r\n1990 1\r\n", "!", "Year Temp"},
      {"mark alone", "!\n1990 1\n", "!", ""},
      {"other mark", "#x\n#Year Q\n!not a comment\n", "#x", "Year Q"},
      {"blank mark", " note\n Year A\n1990 3\n", "", "Year A"},
      {"first line when not a comment", "Year A\n!B\n", "!", "Year A"},
      {"600 characters", "!" + long_words + "\n1990 1\n", "!", long_words},
  };
  for (const Case& c : cases) {
    const std::string f = tmp.write("h.dat", c.text);
    std::string head;
    EXPECT_EQ(flib::GETHEAD(f, c.com, 700, head), "") << c.what;
    EXPECT_EQ(head, c.want + std::string(700 - c.want.size(), ' ')) << c.what;
    // A header longer than the caller's field is held cut, and said so.
    EXPECT_EQ(flib::GETHEAD(f, c.com, 512, head),
              c.want.size() > 512 ? "GETHEAD: Header longer than 512 characters: cut!" : "")
        << c.what;
    // substr both pads the short headers to 512 and cuts the 600-character one to its first 512.
    EXPECT_EQ(head, (c.want + std::string(512, ' ')).substr(0, 512)) << c.what;
  }
}

// With no data line, GETHEAD reports an error and still blanks the field to its full length,
// overwriting "old".
TEST_F(DataHead, NoHeader) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases{{"comments only", "!a\n!Year B\n"}, {"empty file", ""}};
  for (const Case& c : cases) {
    const std::string f = tmp.write("c.dat", c.text);
    std::string head = "old";
    EXPECT_EQ(flib::GETHEAD(f, "!", 8, head), "GETHEAD: No data in file!") << c.what;
    EXPECT_EQ(head, std::string(8, ' ')) << c.what;
  }
  std::string head = "old";
  EXPECT_EQ(flib::GETHEAD(tmp.path("none.dat"), "!", 4, head),
            "GETHEAD: File  " + tmp.path("none.dat") + "  does not exist!");
  EXPECT_EQ(head, "    ");
}

// The C entry fills a buffer of nhead bytes, so 10 holds 9 characters plus the terminator, and
// "Year Temp Prec" becomes "Year Temp". The extra '#' bytes show nothing is written past it.
// Messages go to stderr with a newline instead of being returned.
TEST_F(DataHead, GetHeadExport) {
  const std::string f = tmp.write("e.dat", "!Year Temp Prec\n1990 1 2\n");
  char buf[10 + 4];
  std::memset(buf, '#', sizeof buf);
  const int32_t nhead = 10;
  testing::internal::CaptureStderr();
  GETHEAD(f.c_str(), "!", buf, &nhead);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GETHEAD: Header longer than 9 characters: cut!\n");
  EXPECT_EQ(std::string(buf), "Year Temp");
  EXPECT_EQ(buf[10], '#');

  const std::string g = tmp.write("g.dat", "!only\n");
  testing::internal::CaptureStderr();
  GETHEAD(g.c_str(), "!", buf, &nhead);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GETHEAD: No data in file!\n");
  EXPECT_EQ(std::string(buf), std::string(9, ' '));
}

// --- YESS -------------------------------------------------------------------

struct Yess : DataHead {
  // A parameter file in the two-record form: key record, value record.
  void connect(const std::string& text) {
    // Closing first lets connect run again in a loop, replacing unit 1's file with the next case's
    // text.
    flib::close_unit(1);
    ASSERT_TRUE(flib::open_read(1, tmp.write("p2.txt", text)));
  }
  // Unit 1 is closed before the base check runs, because that check would find it still open.
  void TearDown() override {
    flib::close_unit(1);
    DataHead::TearDown();
  }
};

TEST_F(Yess, Answers) {
  struct Case {
    std::string value;
    bool with_no, with_yes;  // the answer with default "no" and with "yes"
  };
  // A given value whose first nonblank character is y or Y means yes, even after a quote or a
  // repeat count like "2*", and any other given value means no. An empty or blank record, a
  // leading comma, a slash, empty quotes or a bare "3*" give no value, so the default decides. The
  // "Other" record shows that another key's value is never taken.
  const std::vector<Case> cases{
      {"Yes", true, true},   {"y", true, true},     {"  yes please", true, true},
      {"no", false, false},  {"maybe", false, false}, {"'Y'", true, true},
      {"\"n\"", false, false}, {"2*y", true, true},
      // No answer: the default's.
      {"", false, true},     {"   ", false, true},   {",y", false, true},
      {"/", false, true},    {"''", false, true},   {"3*", false, true},
  };
  for (const Case& c : cases) {
    connect("Other\nyes\nAsk\n" + c.value + "\n");
    EXPECT_EQ(flib::YESS("Ask", "no"), c.with_no) << c.value;
    EXPECT_EQ(flib::YESS("Ask", "Yes"), c.with_yes) << c.value;
  }
}

TEST_F(Yess, DefaultsAndTheValueRecordAlone) {
  connect("Ask\n\nyes\nfiller\n");
  // A blank value record: the next key record is not read as the answer.
  EXPECT_FALSE(flib::YESS("Ask", "n"));
  EXPECT_FALSE(flib::YESS("Absent", "no"));
  EXPECT_TRUE(flib::YESS("Absent", "Y"));
  EXPECT_FALSE(flib::YESS("Absent", ""));
  EXPECT_FALSE(flib::YESS("Absent", " y"));  // the first character decides
  // No value record after the key record.
  connect("Last\n");
  EXPECT_TRUE(flib::YESS("Last", "y"));
  // Unit 1 not connected.
  flib::close_unit(1);
  EXPECT_TRUE(flib::YESS("Ask", "yes"));
  EXPECT_FALSE(flib::YESS("Ask", "no"));
}

TEST_F(Yess, Export) {
  const std::string f = tmp.write("p2e.txt", "Plot\nY\nSave\nn\n");
  // The C entry returns -1 for yes and 0 for no. UNIT1_OPEN returns 1 only when it connects, and 0
  // if unit 1 is already connected or the file is missing.
  EXPECT_EQ(YESS("Plot", "n"), 0);  // not connected: the default
  ASSERT_EQ(UNIT1_OPEN(f.c_str()), 1);
  EXPECT_EQ(UNIT1_OPEN(f.c_str()), 0);  // already connected
  EXPECT_EQ(YESS("Plot", "n"), -1);
  EXPECT_EQ(YESS("Save", "y"), 0);
  EXPECT_EQ(YESS("Gone", "yes"), -1);
  UNIT1_CLOSE();
  EXPECT_EQ(YESS("Plot", "n"), 0);
  EXPECT_EQ(UNIT1_OPEN(tmp.path("none.txt").c_str()), 0);
}

// --- SCALCOLN through the export -----------------------------------------------

TEST_F(DataHead, ScalColnExport) {
  const std::string f = tmp.write("cols.dat", "! rain and heat\n!Year Temp Prec\n1990 1 2\n");
  const std::string none = tmp.path("none.dat");
  struct Case {
    std::string file, spec;
    int32_t icol;
    float fac, add;
    std::string msg;
  };
  // An empty spec gives column 1, and "0.5*Prec+3" gives factor 0.5 and offset 3. Errors set
  // column 0, factor 1 and offset 0 with a message beginning "x". A missing file is the exception
  // and leaves all three outputs unchanged.
  const std::vector<Case> cases{
      {f, "\\2", 3, 1.0f, 0.0f, ""},
      {f, "#2", 2, 1.0f, 0.0f, ""},
      {f, "Prec", 3, 1.0f, 0.0f, ""},
      {f, "0.5*Prec+3", 3, 0.5f, 3.0f, ""},
      {f, "", 1, 1.0f, 0.0f, ""},
      {f, "Rain", 0, 1.0f, 0.0f, "xColumn with name  Rain  not found in  " + f},
      {f, "\\x", 0, 1.0f, 0.0f, "x\\x: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {none, "\\2", -7, 9.0f, 9.0f, "xFile  " + none + "  does not exist!"},
  };
  for (const Case& c : cases) {
    // Seeding -7 and 9 makes outputs that are not written visible, as the missing-file case needs.
    int32_t icol = -7;
    float fac = 9.0f, add = 9.0f;
    char msg[128 + 4];
    std::memset(msg, '#', sizeof msg);
    SCALCOLN(c.file.c_str(), c.spec.c_str(), &icol, &fac, &add, msg);
    EXPECT_EQ(icol, c.icol) << c.spec;
    EXPECT_EQ(fac, c.fac) << c.spec;
    EXPECT_EQ(add, c.add) << c.spec;
    // The 128-byte field holds 127 blank-padded characters plus the terminator, and msg[128]
    // confirms nothing is written beyond.
    EXPECT_EQ(std::string(msg), c.msg + std::string(127 - c.msg.size(), ' ')) << c.spec;
    EXPECT_EQ(msg[128], '#');
  }
}

}  // namespace
