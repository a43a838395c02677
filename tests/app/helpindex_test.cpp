// The help topic index: header lines, limits and exact names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "TempFolder.h"
#include "core/Errors.h"
#include "core/HelpBrowser.h"

namespace {

class HelpIndex : public ::testing::Test {
protected:
  TempFolder dir{"app_helpindex"};
  std::string path(const char* name = "Brisko.h") const { return dir.path(name); }
  std::string write(const std::string& text) { return dir.write("Brisko.h", text); }
  static std::string lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "#define Topic" + std::to_string(i) + " " + std::to_string(i * 10) + "\n";
    return s;
  }
};

TEST_F(HelpIndex, FindsTopicsByExactName) {
  HelpBrowser h;
  h.ReadHeader(write("#define Albedo 40\r\n#define siteinfo 10\n#define Albedo 99\n"));
  EXPECT_EQ(h.Count(), 3);
  EXPECT_EQ(h.FindTopic("Albedo"), 40) << "the first of two equal names";
  EXPECT_EQ(h.FindTopic("albedo"), 0) << "names are compared with letter case";
  EXPECT_EQ(h.FindTopic("siteinfo"), 10) << "a Windows line end is dropped";
  EXPECT_EQ(h.FindTopic("Albed"), 0);
  EXPECT_EQ(h.FindTopic(""), 0) << "the label without a keyword";
}

TEST_F(HelpIndex, LimitOf250Topics) {
  HelpBrowser ok;
  ok.ReadHeader(write(lines(250)));
  EXPECT_EQ(ok.Count(), 250);
  EXPECT_EQ(ok.FindTopic("Topic250"), 2500);
  HelpBrowser tooMany;
  try {
    tooMany.ReadHeader(write(lines(251)));
    ADD_FAILURE() << "251 lines must be refused";
  } catch (const EBriskoError& e) {
    EXPECT_STREQ(e.what(), "Too many topics in help file (max=250)");
  }
}

// A byte-order mark at the start of the file takes no room: a first line of
// 79 characters behind it still takes one slot of the 250, and its topic
// reads.
TEST_F(HelpIndex, ByteOrderMarkTakesNoRoom) {
  std::string first = "#define First 7";
  first += std::string(79 - first.size(), ' ');
  HelpBrowser h;
  h.ReadHeader(write("\xEF\xBB\xBF" + first + "\n" + lines(249)));
  EXPECT_EQ(h.Count(), 250);
  EXPECT_EQ(h.FindTopic("First"), 7);
  EXPECT_EQ(h.FindTopic("Topic249"), 2490);
}

TEST_F(HelpIndex, MissingAndEmptyHeader) {
  HelpBrowser h;
  try {
    h.ReadHeader(path("absent.h"));
    ADD_FAILURE();
  } catch (const EBriskoError& e) {
    EXPECT_STREQ(e.what(), "Cannot find help header file !");
  }
  HelpBrowser empty;
  empty.ReadHeader(write(""));
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_EQ(empty.FindTopic("Albedo"), 0);
}

// A FIFO, a folder or a device is no header file: refused with the message
// of a missing one, at once (a FIFO used to block the open for ever, /dev/zero
// to be read until memory ran out). The alarm ends a test that hangs.
TEST_F(HelpIndex, OnlyARegularFileIsAHeader) {
  const std::string fifo = path("fifo.h");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(20);
  for (const std::string& name : {fifo, dir.path(""), std::string("/dev/zero")}) {
    HelpBrowser h;
    try {
      h.ReadHeader(name);
      ADD_FAILURE() << name;
    } catch (const EBriskoError& e) {
      EXPECT_STREQ(e.what(), "Cannot find help header file !") << name;
    }
  }
  alarm(0);
}

TEST_F(HelpIndex, EveryLineTakesASlotAndLongLinesTakeSeveral) {
  // 79 characters a piece: a line of 100 characters takes two slots, an
  // empty line one slot that matches nothing, a line without a number too.
  const std::string longLine = "#define LongName 5" + std::string(100 - 18, ' ');
  HelpBrowser h;
  h.ReadHeader(write(longLine + "\n\n#define NoNumber\n#define Last 7"));
  EXPECT_EQ(h.Count(), 5);
  EXPECT_EQ(h.FindTopic("LongName"), 5);
  EXPECT_EQ(h.FindTopic("NoNumber"), 0);
  EXPECT_EQ(h.FindTopic("Last"), 7) << "a last line without a line end";
  // A line of exactly 79 characters is one slot.
  HelpBrowser exact;
  exact.ReadHeader(write("#define Exact 3" + std::string(79 - 15, ' ') + "\n#define Next 4\n"));
  EXPECT_EQ(exact.Count(), 2);
  // The header of the bundled help pages.
  HelpBrowser bundled;
  bundled.ReadHeader(BRISKO_DATA "/BriskoHELP/Brisko.h");
  for (const char* k : {"siteinfo", "Latitude", "Longitude", "Albedo", "Watercontentatsaturation",
                        "Watercontentatfieldcapacity", "Watercontentatwiltingpoint", "Claycontent",
                        "Sandcontent", "Organiccarbon", "Bulkdensity", "Nameoffilewithtemperature",
                        "Nameoffilewithprecipitation", "Nameoffilewithsunshine", "MetYears", "rf_min",
                        "rf_nit", "rf_denit", "Soilwatercontent", "Precipitationsurplus", "Temperature",
                        "Precipitation", "Actualevapotranspiration1", "Potentialevapotranspiration1",
                        "PhotosyntheticActiveRadiation", "rf_miR", "Unitsofsunshinedata"}) {
    const int n = bundled.FindTopic(k);
    EXPECT_GT(n, 0) << k;
    EXPECT_TRUE(std::ifstream(BRISKO_DATA "/BriskoHELP/" + std::to_string(n) + ".html").good()) << k;
  }
}

}  // namespace
