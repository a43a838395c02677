// The engine's column-file reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "datin00.h"

using dravlin::DATIN00;

namespace {

// Reads positions 1..n of a fresh vector preset to 77.
std::vector<float> read(const std::string& spec, int n, std::string& msg, int room = 0) {
  // Every slot starts at 77 so a test can tell which positions the reader wrote; the vector holds
  // room slots when room is positive, else exactly n.
  std::vector<float> v(room > 0 ? room : n, 77.0f);
  // With first index 1 and positions 1..n, position k lands in v[k - 1].
  DATIN00(spec, 1, 1, n, v, msg);
  return v;
}

}  // namespace

TEST(ColumnReader, ColumnsAndLines) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  // The returned path is used in the column spec and in the expected messages; comment, empty and
  // blank lines are skipped, a comma and a CRLF ending also separate items, and only three of the
  // four data lines are asked for.
  const std::string data = dir.write("d.dat",
                                     "! station data\n"
                                     "!Station Year Temp Prec\n"
                                     "STA1 1991 5.5 10\n"
                                     "\n"
                                     "! a comment in between\n"
                                     " \t \n"
                                     "STA1,1992,6.5,20\r\n"
                                     "STA1 1993 7.5 30\n"
                                     "STA1 1994 8.5 40\n");
  struct Row {
    std::string col;
    std::vector<float> want;
    const char* source;
  };
  // The header line names Station, Year, Temp, Prec, so Temp is item 3, which #3 and \2 both
  // reach; for 0.5*#4+-5 the values are 0.5*10 - 5 = 0, 0.5*20 - 5 = 5 and 0.5*30 - 5 = 10.
  const Row rows[] = {
      {"Temp", {5.5f, 6.5f, 7.5f}, "named column; words before it are passed over"},
      {"#3", {5.5f, 6.5f, 7.5f}, "#N is item N of the line"},
      {"\\2", {5.5f, 6.5f, 7.5f}, "\\N is item N+1"},
      {"Prec", {10, 20, 30}, "last column by name"},
      {"2*Prec+1", {21, 41, 61}, "factor first, then offset"},
      {"0.5*#4+-5", {0, 5, 10}, "negative offset after +"},
      {"#2", {1991, 1992, 1993}, "the year column"},
  };
  for (const Row& r : rows) {
    std::string msg;
    // A spec is the file name, a semicolon, then the column reference.
    const auto v = read(data + ";" + r.col, 3, msg);
    EXPECT_EQ(msg, "") << r.source;
    EXPECT_EQ(v, r.want) << r.source;
  }
  // Without a column part: column 1, which here is no number.
  std::string msg;
  read(data, 3, msg);
  EXPECT_EQ(msg, "xDATIN00: No number in column 1 of line 3 in  " + data);
}

TEST(ColumnReader, HeaderForms) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  struct Row {
    std::string contents, col;
    std::vector<float> want;
    const char* source;
  };
  // A header is recognised by name lookup only: asking for 20 treats 10 20 as the header, while #2
  // reads it as data and yields 20, 2.
  const Row rows[] = {
      {"! Temp Prec\n1 2\n3 4\n", "Temp", {1, 3}, "blank after the comment mark"},
      {"!Temp Prec\n1 2\n3 4\n", "Temp", {1, 3}, "no blank after the comment mark"},
      {"!Temp,Prec\n1 2\n3 4\n", "Prec", {2, 4}, "comma between header words"},
      {"10 20\n1 2\n3 4\n", "20", {2, 4}, "first line as header is not data"},
      {"10 20\n1 2\n3 4\n", "#2", {20, 2}, "by number the first line is data"},
      {"!abcdefghijabcdefghijabcdefghijab x\n1 2\n3 4\n",
       "abcdefghijabcdefghijabcdefghijabMORE", {1, 3}, "a name is cut to 32 characters"},
  };
  for (const Row& r : rows) {
    const std::string f = dir.write("h.dat", r.contents);
    std::string msg;
    const auto v = read(f + ";" + r.col, 2, msg);
    EXPECT_EQ(msg, "") << r.source;
    EXPECT_EQ(v, r.want) << r.source;
  }
}

// Gaps: values at or below -999 in the file, tested before factor and
// offset, filled from the neighbours (hand calculation).
TEST(ColumnReader, GapsAreFilled) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  struct Row {
    std::string values, col;
    std::vector<float> want;
    const char* source;
  };
  // In the first row, 2 and 8 bound the inner gap at positions 3 and 4, giving 4 and 6, and -1200
  // counts as a gap like -999; in the last row 5 - 1004 lands exactly on -999 but was a value in
  // the file.
  const Row rows[] = {
      {"-999\n2\n-999\n-999\n8\n-1200\n", "#1", {2, 2, 4, 6, 8, 8},
       "leading gap, inner gap linear, trailing gap"},
      {"1\n-999\n3\n", "0.1*#1", {0.1f, 0.2f, 0.3f}, "a gap stays a gap under a factor"},
      {"1\n-999\n3\n", "#1+5000", {5001, 5002, 5003}, "a gap stays a gap under an offset"},
      {"1\n-998.5\n3\n", "#1", {1, -998.5f, 3}, "above -999 is a value"},
      {"1\n-999\n3\n", "-1000*#1", {-1000, -2000, -3000},
       "values scaled below -999 stay values; the gap between them is linear"},
      {"5\n1\n-999\n", "#1+-1004", {-999, -1003, -1003},
       "a value scaled onto -999 stays a value; the trailing gap takes the last one"},
  };
  for (const Row& r : rows) {
    const std::string f = dir.write("g.dat", r.values);
    std::string msg;
    // Asking for as many positions as expected values makes the reader fill the whole vector.
    const auto v = read(f + ";" + r.col, static_cast<int>(r.want.size()), msg);
    EXPECT_EQ(msg, "") << r.source;
    ASSERT_EQ(v.size(), r.want.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], r.want[i]) << r.source;
  }
}

// A caller-given first index: positions 1990.. of a vector, filling 1992..1994.
TEST(ColumnReader, FirstIndexOfTheVector) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  const std::string f = dir.write("y.dat", "5\n6\n7\n8\n");
  // v[0] stands for position 1990, so positions 1992..1994 are v[2]..v[4] and take the file's
  // first three values.
  std::vector<float> v(6, 0.0f);  // positions 1990..1995
  std::string msg;
  DATIN00(f, 1990, 1992, 1994, v, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(v, (std::vector<float>{0, 0, 5, 6, 7, 0}));
}

TEST(ColumnReader, ErrorsLeaveTheVectorAlone) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  const std::string data = dir.write("d.dat", "!Year Temp\n1991 5\n1992 6\n");
  const std::string comments = dir.write("c.dat", "! nothing\n! but comments\n");
  const std::string gaps = dir.write("n.dat", "-999\n-999\n");
  const std::string words = dir.write("w.dat", "1 2\n3 x\n");
  const std::string missing = dir.path("none.dat");
  const std::string quote = "\"\\\" or \"#\" must be followed by column NUMBER!";
  struct Row {
    std::string spec;
    std::string msg;
    bool untouched;
  };
  const Row rows[] = {
      {missing + ";#2", "xDATIN00: File  " + missing + "  does not exist!", true},
      {comments, "xDATIN00: File  " + comments + "  holds no data!", true},
      {data + ";Prec", "xDATIN00: Column with name  Prec  not found in  " + data, true},
      {data + ";#0", "xDATIN00: #0: " + quote, true},
      {data + ";#x", "xDATIN00: #x: " + quote, true},
      {data + ";\\2a", "xDATIN00: \\2a: " + quote, true},
      {data + ";#", "xDATIN00: #: " + quote, true},
      {data + ";\\", "xDATIN00: \\: " + quote, true},
      {data + ";2*#0+1", "xDATIN00: 2*#0+1: " + quote, true},
      {data + ";x*#2", "xDATIN00: Cannot read column reference  x*#2  for  " + data, true},
      {gaps, "xDATIN00: Error in vecintp!", false},
      {words + ";#2", "xDATIN00: No number in column 2 of line 2 in  " + words, false},
      {data + ";#3", "xDATIN00: No number in column 3 of line 2 in  " + data, true},
  };
  for (const Row& r : rows) {
    std::string msg;
    const auto v = read(r.spec, 2, msg);
    EXPECT_EQ(msg, r.msg);
    if (r.untouched) {
      EXPECT_EQ(v, (std::vector<float>{77, 77})) << r.msg;
    }
  }
  // nbeg before the first index of the vector.
  std::vector<float> v(3, 77.0f);
  std::string msg;
  // Here the vector starts at position 2 but filling is asked from position 1.
  DATIN00(data + ";#2", 2, 1, 3, v, msg);
  EXPECT_EQ(msg, "xDATINO0: nbeg < n0!");
  // More positions asked for than the vector holds: refused, nothing written.
  msg.clear();
  // Positions 1..4 do not fit a vector of three, and the check comes before any write.
  DATIN00(data + ";#2", 1, 1, 4, v, msg);
  EXPECT_EQ(msg, "xDATIN00: nend beyond the end of the vector!");
  EXPECT_EQ(v, (std::vector<float>{77, 77, 77}));
}

// Fewer data lines than values asked for: the message, the values read stand.
TEST(ColumnReader, NotEnoughData) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  const std::string f = dir.write("s.dat", "1\n2\n");
  std::string msg;
  // Only two data lines exist for four positions, so positions 3 and 4 keep 77.
  const auto v = read(f, 4, msg);
  EXPECT_EQ(msg, "xDATIN00: Not enough data in  " + f);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 77, 77}));
}

// Lines are taken as their first 256 characters.
// Lines are read whole: a column beyond character 256 is read.
TEST(ColumnReader, LongLinesAreReadWhole) {
  TempFolder dir("datin00", TempFolder::kEnter);  // names relative to it
  // 260 blanks push the second item past character 256 of each line.
  const std::string pad(260, ' ');
  const std::string f = dir.write("l.dat", "1" + pad + "2\n3" + pad + "4\n");
  std::string msg;
  EXPECT_EQ(read(f + ";#2", 2, msg), (std::vector<float>{2, 4}));
  EXPECT_EQ(msg, "");
  EXPECT_EQ(read(f + ";#1", 2, msg), (std::vector<float>{1, 3}));
  EXPECT_EQ(msg, "");
}
