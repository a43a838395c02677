// The merge into the sibling model's data file: the merged lines for a table
// of small data files, the line builder, the number texts and the yearly file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/MergeQVZ.h"

using namespace brisko;

namespace {

// The date stamp that every merged line and every expected text in this file carries.
const char* const kDate = "13/12/2026";
// The yearly file that a reference line points to; it is the name R writes before each ";".
const char* const kYearly = "/d/yearly.txt";

// Field texts as the window holds them after a run (four decimals) and as
// typed. Their 32-bit values, written with 15 significant digits, are worked
// out by hand from the nearest floats (0.5432f = 0.54320001602172851...).
MergeSettings Settings(std::initializer_list<int> boxes, int resolution = 0) {
  // Field texts are indexed by row. In the expected texts, row 0 is rf_min, 4 is percol, 5 is
  // Theta, 6 is TempC, 7 is Precip, 8 is bulkdens, 10 is PARtop and 11..13 are ThetaWP, ThetaSat
  // and Theta1bar.
  MergeSettings s;
  // Rows 9 and 10 are empty, so ticking boxes 9 and 10 merges nothing. Rows 4 and 7 hold
  // millimetres: the expected lines show 743.7 as 0.74370002746582 and 800 as 0.800000011920929.
  s.fields = {"0.5432", "0.3", "0.1", "0.2", "743.7000", "0.45", "1.3",
              "800.0000", "1.35", "", "", "0.1", "0.45", "0.2"};
  // Ticks are per box, not per row; SelectedRows turns them into rows, so box 5 here also brings
  // in rows 11..13.
  std::array<bool, kMergeBoxCount> ticks{};
  for (int b : boxes) ticks[static_cast<std::size_t>(b)] = true;
  s.selected = SelectedRows(ticks);
  s.resolution = resolution;
  s.yearlyFile = kYearly;
  s.date = kDate;
  return s;
}

// A value line: the name, six blanks, the value, two blanks, then the stamp and the line end.
std::string V(const std::string& name, const std::string& value, const std::string& eol = "\n") {
  return name + "      " + value + "  ! from Brisko " + kDate + eol;
}
// A reference line: the yearly file and the name joined by ";", with one blank before the "!".
std::string R(const std::string& name, const std::string& eol = "\n") {
  return name + "      " + kYearly + ";" + name + " ! from Brisko " + kDate + eol;
}
// The old line, commented out, precedes its replacement. The expected texts show the old line
// trimmed of blanks and of any byte-order marks in front of it.
std::string C(const std::string& line, const std::string& eol = "\n") {
  return "!" + line + " ! commented out by Brisko" + eol;
}

}  // namespace

// Each case gives the input text, the ticked boxes and the resolution, and expects the whole
// merged text. Parameters with no line in the file are appended at the end in row order.
TEST(MergeQVZ, MergedFiles) {
  struct Case {
    const char* what;
    std::string input;
    std::initializer_list<int> boxes;
    int resolution;
    std::string want;
  };
  const Case cases[] = {
      {"comment and replace; the empty line after it stays", "rf_min 0.3\n\nTempC 8\n", {0}, 0,
       C("rf_min 0.3") + V("rf_min", "0.543200016021729") + "\nTempC 8\n"},
      {"a byte-order mark is no part of the first line and stays in front", "\xEF\xBB\xBFrf_min 0.3\nTempC 8\n", {0}, 0,
       "\xEF\xBB\xBF" + C("rf_min 0.3") + V("rf_min", "0.543200016021729") + "TempC 8\n"},
      {"box 5 appends Theta, ThetaWP, ThetaSat, Theta1bar in row order", "TempC 8\n", {5}, 0,
       "TempC 8\n" + V("Theta", "0.449999988079071") + V("ThetaWP", "0.100000001490116") +
           V("ThetaSat", "0.449999988079071") + V("Theta1bar", "0.200000002980232")},
      {"box 5 replaces rows 11..13 where they stand", "ThetaSat 0.5\nThetaWP 0.05\n", {5}, 0,
       C("ThetaSat 0.5") + V("ThetaSat", "0.449999988079071") + C("ThetaWP 0.05") +
           V("ThetaWP", "0.100000001490116") + V("Theta", "0.449999988079071") +
           V("Theta1bar", "0.200000002980232")},
      {"TempC merges TempC only", "TempC 8\nTheta 0.3\n", {6}, 0,
       C("TempC 8") + V("TempC", "1.29999995231628") + "Theta 0.3\n"},
      {"a comma after the name", "rf_nit,0.7\n", {1}, 0,
       C("rf_nit,0.7") + V("rf_nit", "0.300000011920929")},
      {"other letter case is not the parameter", "RF_MIN 0.3\n", {0}, 0,
       "RF_MIN 0.3\n" + V("rf_min", "0.543200016021729")},
      {"leading and trailing blanks", "  rf_min 0.3  \n", {0}, 0,
       C("rf_min 0.3") + V("rf_min", "0.543200016021729")},
      {"comments and longer names stay", "! rf_min old\nrf_minx 3\n", {0}, 0,
       "! rf_min old\nrf_minx 3\n" + V("rf_min", "0.543200016021729")},
      {"resolution 1: references for yearly rows, values for the others",
       "Precip 0.7\nbulkdens 1.2\n", {7, 8, 0}, 1,
       C("Precip 0.7") + R("Precip") + C("bulkdens 1.2") + V("bulkdens", "1.35000002384186") +
           R("rf_min")},
      {"resolution 1: rows 0..7 all references", "", {0, 1, 2, 3, 4, 5, 6, 7}, 1,
       R("rf_min") + R("rf_nit") + R("rf_denit") + R("rf_miR") + R("percol") + R("Theta") +
           R("TempC") + R("Precip") + V("ThetaWP", "0.100000001490116") +
           V("ThetaSat", "0.449999988079071") + V("Theta1bar", "0.200000002980232")},
      {"percolation and precipitation in metres", "", {4, 7}, 0,
       V("percol", "0.74370002746582") + V("Precip", "0.800000011920929")},
      {"no final newline, line appended", "TempC 8", {0}, 0,
       "TempC 8\n" + V("rf_min", "0.543200016021729")},
      {"no final newline, nothing to merge", "TempC 8", {}, 0, "TempC 8"},
      {"no final newline, last line replaced", "rf_min 0.3", {0}, 0,
       C("rf_min 0.3") + V("rf_min", "0.543200016021729")},
      {"CRLF line ends are kept and used for new lines", "rf_min 0.3\r\nTempC 8\r\n", {0, 2}, 0,
       C("rf_min 0.3", "\r\n") + V("rf_min", "0.543200016021729", "\r\n") + "TempC 8\r\n" +
           V("rf_denit", "0.100000001490116", "\r\n")},
      {"CRLF file without final line end", "TempC 8\r\nx 1", {0}, 0,
       "TempC 8\r\nx 1\r\n" + V("rf_min", "0.543200016021729", "\r\n")},
      {"a last line ending in a lone carriage return", "TempC 8\r\nx 1\r", {0}, 0,
       "TempC 8\r\nx 1\r\n" + V("rf_min", "0.543200016021729", "\r\n")},
      {"the carriage return is no part of the last line's name", "rf_min\r", {0}, 0,
       C("rf_min") + V("rf_min", "0.543200016021729")},
      {"a ticked box with an empty field is skipped", "Clay_ct 20\n", {9, 10}, 0,
       "Clay_ct 20\n"},
      {"nothing ticked", "rf_min 0.3\n\n", {}, 0, "rf_min 0.3\n\n"},
      {"a parameter twice is replaced twice", "rf_min 1\nrf_min 2\n", {0}, 0,
       C("rf_min 1") + V("rf_min", "0.543200016021729") + C("rf_min 2") +
           V("rf_min", "0.543200016021729")},
      // Marked files joined ("cat a.dat b.dat"): the marks in front of a
      // later line are no part of its name; they stay where they were.
      {"byte-order marks in front of a later parameter line", "TempC 8\n\xEF\xBB\xBFrf_min 0.3\n", {0}, 0,
       "TempC 8\n\xEF\xBB\xBF" + C("rf_min 0.3") + V("rf_min", "0.543200016021729")},
      {"two marks in front of it", "TempC 8\n\xEF\xBB\xBF\xEF\xBB\xBFrf_min 0.3\n", {0}, 0,
       "TempC 8\n\xEF\xBB\xBF\xEF\xBB\xBF" + C("rf_min 0.3") + V("rf_min", "0.543200016021729")},
      {"marks in front of another line stay", "\xEF\xBB\xBFTempC 8\n", {0}, 0,
       "\xEF\xBB\xBFTempC 8\n" + V("rf_min", "0.543200016021729")},
  };
  // SCOPED_TRACE names the failing case, since all the cases share one EXPECT_EQ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MergeDataText(c.input, Settings(c.boxes, c.resolution)), c.want);
  }
}

// A file of 300 lines: no limit on the number of lines.
TEST(MergeQVZ, ManyLines) {
  std::string input;
  // The lines are named p0..p299, none of them rf_min, so the output is the input unchanged plus
  // one appended line.
  for (int i = 0; i < 300; ++i) input += "p" + std::to_string(i) + " " + std::to_string(i) + "\n";
  const std::string out = MergeDataText(input, Settings({0}));
  EXPECT_EQ(out, input + V("rf_min", "0.543200016021729"));
}

// Lines of 400 characters are read whole: one commented-out line for a long
// parameter line, and a long other line kept as it is.
TEST(MergeQVZ, LongLines) {
  // The 390 letters make "rf_min 0.3" 400 characters long; its name is still rf_min, because a
  // blank follows the name.
  const std::string tail(390, 'a');
  const std::string longParam = "rf_min 0.3" + tail;  // 400 characters
  const std::string longOther = "note " + std::string(395, 'b');
  const std::string out = MergeDataText(longOther + "\n" + longParam + "\n", Settings({0}));
  EXPECT_EQ(out, longOther + "\n" + C(longParam) + V("rf_min", "0.543200016021729"));
}

TEST(MergeQVZ, FieldThatIsNoNumber) {
  MergeSettings s = Settings({8});
  // A decimal comma is no number, and the message quotes the field text as it stands.
  s.fields[8] = "1,35";
  try {
    MergeDataText("bulkdens 1\n", s);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,35' is not a valid floating point value");
  }
  // 1e39 exceeds the largest float (about 3.4e38), so converting to 32 bits fails even though a
  // double could hold it.
  s.fields[8] = "1e39";  // beyond the 32-bit range
  EXPECT_THROW(MergeDataText("", s), EConvertError);
  // The blanks are trimmed before converting, and the line shows the same 15-digit value as
  // "1.35".
  s.fields[8] = "  1.35 ";  // blanks around a number are accepted
  EXPECT_EQ(MergeDataText("", s), V("bulkdens", "1.35000002384186"));
}

TEST(MergeQVZ, SelectedRows) {
  std::array<bool, kMergeBoxCount> ticks{};
  ticks[5] = true;
  const auto rows = SelectedRows(ticks);
  // Box 5 selects row 5 and rows 11..13 (the soil-water rows), checked over every row index.
  for (int r = 0; r < kMergeRowCount; ++r)
    EXPECT_EQ(rows[static_cast<std::size_t>(r)], r == 5 || r >= 11) << r;
  ticks = {};
  ticks[6] = true;
  const auto temp = SelectedRows(ticks);
  // Box 6 selects row 6 alone, matching the "TempC merges TempC only" case.
  for (int r = 0; r < kMergeRowCount; ++r) EXPECT_EQ(temp[static_cast<std::size_t>(r)], r == 6) << r;
}

// The line builder with the examples of the merge rules.
TEST(MergeQVZ, MakeMergeLine) {
  // Arguments: row, resolution, field text, yearly file, date, and an optional line end that
  // defaults to "\n".
  EXPECT_EQ(MakeMergeLine(0, 0, "0.5432", kYearly, kDate),
            "rf_min      0.543200016021729  ! from Brisko 13/12/2026\n");
  EXPECT_EQ(MakeMergeLine(7, 0, "800.0000", kYearly, kDate),
            "Precip      0.800000011920929  ! from Brisko 13/12/2026\n");
  // Row 4 with resolution 1 becomes a reference. The field text is not used, and the blanks around
  // the yearly file name are trimmed.
  EXPECT_EQ(MakeMergeLine(4, 1, "", "  /d/y.txt  ", kDate, "\r\n"),
            "percol      /d/y.txt;percol ! from Brisko 13/12/2026\r\n");
  // Row 10 stays a value even with resolution 1, because only rows 0..7 become references. 120.5
  // is exact in a float, so no further digits appear.
  EXPECT_EQ(MakeMergeLine(10, 1, "120.5000", kYearly, kDate),
            "PARtop      120.5  ! from Brisko 13/12/2026\n");
}

// The general number text: 15 significant digits, trailing zeros dropped,
// exponent form below 0.0001 and from 1E15 on.
TEST(MergeQVZ, FormatGeneral15) {
  // Each row pairs a double with its expected text; casts from float show the digits that a 32-bit
  // value carries.
  const struct {
    double v;
    const char* want;
  } rows[] = {
      {0.0, "0"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {100.0, "100"},
      {1234567.0, "1234567"},
      {123.456, "123.456"},
      {0.0001, "0.0001"},
      {0.00005, "5E-5"},
      {static_cast<double>(1e-5f), "9.99999974737875E-6"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {-1.5e20, "-1.5E20"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      // halves go away from zero: 2^-22 = 2.384185791015625E-7 exactly,
      // 2^-21 x 3 = 1.430511474609375E-6, 2^-15 x 3 = 9.1552734375E-5
      {std::ldexp(1.0, -22), "2.38418579101563E-7"},
      {-std::ldexp(3.0, -21), "-1.43051147460938E-6"},
      {std::ldexp(3.0, -15), "9.1552734375E-5"},
      // carried into a new leading digit: 999999999999999.5 is exact
      {999999999999999.5, "1E15"},
  };
  // The value is streamed on failure so the row can be told apart.
  for (const auto& r : rows) EXPECT_EQ(FormatGeneral15(r.v), r.want) << r.v;
}

// The yearly file: header and one line per year, fluxes in metres (hand
// computed: (100 + 50) x 0.001 = 0.15; 800 x 0.001 = 0.8).
TEST(MergeQVZ, YearlyFileBytes) {
  // Every value except 0.3f is exact in binary, so six decimals print it without rounding noise;
  // 0.3f still rounds to 0.300000.
  const std::vector<float> rfmi{0.5f, 0.25f}, rfni{0.75f, 1.0f}, rfde{0.125f, 0.0f},
      rfmir{0.375f, 0.625f}, ps{100.0f, 200.0f}, qf{50.0f, 25.5f}, theta{0.3f, 0.28125f},
      temp{8.5f, -1.25f}, prec{800.0f, 612.5f};
  // The first member is the year count; the vectors supply one value per year, and the second year
  // is 1991.
  YearlySeries y{2, rfmi, rfni, rfde, rfmir, ps, qf, theta, temp, prec};
  // percol is (ps + qf) x 0.001 and Precip is prec x 0.001; the second year's percol is (200 +
  // 25.5) x 0.001 = 0.2255.
  EXPECT_EQ(YearlyFileText(1990, y),
            "!Year,rf_min,rf_nit,rf_denit,rf_miR,percol,Theta,TempC,Precip\n"
            "1990,0.500000,0.750000,0.125000,0.375000,0.150000,0.300000,8.500000,0.800000\n"
            "1991,0.250000,1.000000,0.000000,0.625000,0.225500,0.281250,-1.250000,0.612500\n");
  // With zero years no rows are read from the vectors, and only the header remains.
  y.years = 0;
  EXPECT_EQ(YearlyFileText(1990, y),
            "!Year,rf_min,rf_nit,rf_denit,rf_miR,percol,Theta,TempC,Precip\n");
}

TEST(MergeQVZ, SplitDataLines) {
  // Splitting "a\r\n\nb c\rd\ne" gives five lines: "\r\n", "\n" and a lone "\r" each end a line,
  // and the last line "e" has no end.
  const auto lines = SplitDataLines("a\r\n\nb c\rd\ne");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "a");
  EXPECT_EQ(lines[0].eol, "\r\n");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[1].eol, "\n");
  EXPECT_EQ(lines[2].text, "b c");  // a lone carriage return ends a line too
  EXPECT_EQ(lines[2].eol, "\r");
  EXPECT_EQ(lines[3].text, "d");
  EXPECT_EQ(lines[4].text, "e");
  EXPECT_EQ(lines[4].eol, "");
  // An empty text gives no lines at all, not one empty line.
  EXPECT_TRUE(SplitDataLines("").empty());
  // A final lone "\r" ends the last line, and no empty line follows it.
  const auto cr = SplitDataLines("a\r\nb\r");
  ASSERT_EQ(cr.size(), 2u);
  EXPECT_EQ(cr[1].text, "b");
  EXPECT_EQ(cr[1].eol, "\r");
}
