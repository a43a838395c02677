// The project file through the exported READMET, as the program calls it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "dravlin.h"

namespace {

// Text of a 128-byte result buffer without its trailing blanks.
std::string text(const char* buf, std::size_t n = 128) {
  std::string s(buf, strnlen(buf, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One READMET call with every argument, preset as the program presets them
// (output name "brisko.out", the rest recognisable marks).
struct ReadMet {
  FILLIST par;
  char defmet[128], out[128], flag[2], site[128], temp[128], prec[128], sun[128], msg[128];
  float lon = -1, lat = -1;
  int32_t begyear = -1, metyears = -1, ires[3] = {-1, -1, -1};
  float albedo = -1, thsat = -1, thfc = -1, thwp = -1, th1bar = -1, clay = 10, silt = -1,
        sand = 30, orgc = -1;
  int32_t modbulk = -1;
  float bulkdens = -1, gddlim = -1;

  ReadMet() {
    std::memset(&par, 0, sizeof par);
    for (char* b : {defmet, site, temp, prec, sun, msg}) std::memset(b, '#', 128);
    std::memset(out, 0, sizeof out);
    std::strcpy(out, "brisko.out");
    std::memset(flag, '#', sizeof flag);
  }
  std::string run(const std::string& file) {
    std::strcpy(par.PROG, "Brisko");
    std::strncpy(par.FILE, file.c_str(), sizeof par.FILE - 1);
    READMET(&par, defmet, out, flag, site, &lon, &lat, &begyear, &metyears, ires, temp, prec,
            sun, &albedo, &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc, &modbulk,
            &bulkdens, &gddlim, msg);
    EXPECT_EQ(msg[127], '\0');
    return text(msg);
  }
  int32_t entry(const std::string& key) const {
    for (int32_t i = 0; i < par.N; ++i)
      if (text(par.KEY[i], 16) == key) return i;
    return -1;
  }
};

// The lines the program writes: 17 keywords, then TimeResolution.
std::string program_project(const std::string& temp, const std::string& res) {
  return "SiteInfo Test site\nLatitude 52.3\nLongitude 9.7\nAlbedo 0.2\nThetaSat 0.45\n"
         "ThetaFC 0.32\nThetaWP 0.12\nTheta1bar 0.27\nTempFile " + temp +
         "\nPrecFile  \nSunFile  \nMetYears 10\nSunshineUnits Daily sunshine hours\n"
         "bulkdens 1.4\nClay_ct 15\nSand_ct 40\nOrgC_ct 2.1\nTimeResolution " + res + "\n";
}

}  // namespace

// The bundled example, read as the program reads it.
TEST(ProjectFile, BundledExample) {
  auto r = std::make_unique<ReadMet>();
  const std::string file = std::string(BRISKO_DATA) + "/example_daily.txt";
  EXPECT_EQ(r->run(file), "");
  EXPECT_EQ(text(r->site), "Synthetic example site, daily data with gaps");
  EXPECT_FLOAT_EQ(r->lat, 52.3f);
  EXPECT_FLOAT_EQ(r->lon, 9.7f);
  EXPECT_EQ(r->begyear, 1);
  EXPECT_EQ(r->metyears, 10);
  EXPECT_EQ(r->ires[0], 0);
  EXPECT_EQ(r->ires[2], 0);
  const std::string dir = std::string(BRISKO_DATA) + "/";
  EXPECT_EQ(text(r->temp), dir + "met/temp_daily.dat;Temp");
  EXPECT_EQ(text(r->prec), dir + "met/prec_daily.dat;#3");
  EXPECT_EQ(text(r->sun), dir + "met/sun_daily.dat;Hours");
  EXPECT_EQ(text(r->defmet), "");
  EXPECT_EQ(r->defmet[0], ' ');
  EXPECT_EQ(r->defmet[127], '\0');
  EXPECT_EQ(text(r->out), dir + "brisko.out");
  EXPECT_EQ(r->flag[0], ' ');
  EXPECT_EQ(r->flag[1], '\0');
  EXPECT_FLOAT_EQ(r->albedo, 0.2f);
  EXPECT_FLOAT_EQ(r->thsat, 0.45f);
  EXPECT_FLOAT_EQ(r->thfc, 0.32f);
  EXPECT_FLOAT_EQ(r->thwp, 0.12f);
  EXPECT_FLOAT_EQ(r->th1bar, 0.27f);
  EXPECT_FLOAT_EQ(r->clay, 15.0f);
  EXPECT_FLOAT_EQ(r->sand, 40.0f);
  EXPECT_FLOAT_EQ(r->silt, 45.0f);
  EXPECT_FLOAT_EQ(r->orgc, 2.1f);
  EXPECT_FLOAT_EQ(r->bulkdens, 1.4f);
  EXPECT_EQ(r->modbulk, -1);  // absent: the caller's value
  EXPECT_FLOAT_EQ(r->gddlim, 5.0f);

  // 18 lines plus the appended defaults of BegYear and GDDlim.
  EXPECT_EQ(r->par.N, 20);
  struct Flag {
    const char* key;
    int32_t got, def;
  };
  const Flag flags[] = {{"SiteInfo", -1, 0},      {"Latitude", 1, 0},   {"TempFile", -1, 0},
                        {"SunshineUnits", -1, 0}, {"TimeResolution", -1, 0},
                        {"MetYears", 1, 0},       {"Albedo", 1, 0},     {"BegYear", 1, 1},
                        {"GDDlim", 1, 1}};
  for (const Flag& f : flags) {
    const int32_t i = r->entry(f.key);
    ASSERT_GE(i, 0) << f.key;
    EXPECT_EQ(r->par.GOT[i], f.got) << f.key;
    EXPECT_EQ(r->par.DEF[i], f.def) << f.key;
  }
}

// TimeResolution: up to three numbers, the last repeated; no number: 1 1 1.
TEST(ProjectFile, TimeResolution) {
  TempFolder dir;
  struct Row {
    std::string value;
    int32_t want[3];
    const char* source;
  };
  const Row rows[] = {
      {"0", {0, 0, 0}, "one number sets all three"},
      {"1 0", {1, 0, 0}, "two numbers: the third repeats the second"},
      {"0 1", {0, 1, 1}, "two numbers"},
      {"1,0,1,0", {1, 0, 1}, "four comma-separated numbers: the first three"},
      {"0, 1, 1", {0, 1, 1}, "commas and blanks"},
      {"", {1, 1, 1}, "no value"},
  };
  for (const Row& row : rows) {
    auto r = std::make_unique<ReadMet>();
    EXPECT_EQ(r->run(dir.write("p.txt", program_project("", row.value))), "") << row.source;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(r->ires[k], row.want[k]) << row.source;
  }
  auto r = std::make_unique<ReadMet>();
  const std::string none = dir.write("q.txt", "Latitude 1\nLongitude 2\n");
  EXPECT_EQ(r->run(none), "");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r->ires[k], 1);
  // Items that are not whole numbers are reported; the resolutions stay.
  for (const char* bad : {"daily", "1.5 1 1", "1 x"}) {
    auto b = std::make_unique<ReadMet>();
    EXPECT_EQ(b->run(dir.write("b.txt", program_project("", bad))),
              std::string("xReadMet:  TimeResolution must hold whole numbers:  ") + bad);
    EXPECT_EQ(b->ires[0], -1);
  }
}

TEST(ProjectFile, DefaultsAppended) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", "Latitude 1\nLongitude 2\nAlbedo 0.3\n")), "");
  EXPECT_EQ(r->metyears, 1);
  EXPECT_EQ(r->begyear, 1);
  EXPECT_EQ(r->par.N, 6);  // BegYear, MetYears, GDDlim behind the three lines
  const int32_t i = r->entry("MetYears");
  ASSERT_EQ(i, 4);
  EXPECT_EQ(text(r->par.LINE[i], 256), "1");
  EXPECT_EQ(r->par.DEF[i], 1);
  EXPECT_EQ(r->par.GOT[i], 1);
  EXPECT_EQ(r->entry("BegYear"), 3);
  EXPECT_EQ(r->entry("GDDlim"), 5);
  // Clay and sand absent: silt from the caller's own clay (10) and sand (30).
  EXPECT_FLOAT_EQ(r->silt, 60.0f);
  EXPECT_FLOAT_EQ(r->albedo, 0.3f);
  EXPECT_FLOAT_EQ(r->thsat, -1.0f);
  // No data files named: blank names.
  EXPECT_EQ(r->temp[0], ' ');
  EXPECT_EQ(text(r->temp), "");
}

TEST(ProjectFile, OutputNameAndFlag) {
  TempFolder dir;
  const std::string file = dir.write("p.txt", "Latitude 1\nLongitude 2\noutfile from_key.out/k\n");
  struct Row {
    const char* caller;
    std::string name;
    char flag;
    const char* source;
  };
  const Row rows[] = {
      {"run.out/x", dir.dir() + "/run.out", 'x', "the caller's name with a flag"},
      {"ab", dir.dir() + "/ab", ' ', "a two-character name has no flag"},
      {"/tmp/abs.out", "/tmp/abs.out", ' ', "an anchored name stays as it is"},
      {"", dir.dir() + "/from_key.out", 'k', "blank: the outfile keyword"},
  };
  for (const Row& row : rows) {
    auto r = std::make_unique<ReadMet>();
    std::memset(r->out, 0, 128);
    std::strcpy(r->out, row.caller);
    EXPECT_EQ(r->run(file), "") << row.source;
    EXPECT_EQ(text(r->out), row.name) << row.source;
    EXPECT_EQ(r->flag[0], row.flag) << row.source;
    // The outfile entry is not marked as consumed.
    EXPECT_EQ(r->par.GOT[r->entry("outfile")], 0) << row.source;
  }
  auto r = std::make_unique<ReadMet>();
  std::memset(r->out, 0, 128);
  EXPECT_EQ(r->run(dir.write("n.txt", "Latitude 1\nLongitude 2\n")),
            "xReadMet: \"outfile\" missing!");
}

TEST(ProjectFile, DataFilesJoinedToTheProjectFolder) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  const std::string file =
      dir.write("p.txt",
                "Latitude 1\nLongitude 2\nTempFile met\\t.dat;#2\nPrecFile ./p.dat\n"
                "SunFile /home/x/s.dat/h;3\nDefMetFile grid\t.new\n");
  EXPECT_EQ(r->run(file), "");
  EXPECT_EQ(text(r->temp), dir.dir() + "/met\\t.dat;#2");
  EXPECT_EQ(text(r->prec), "./p.dat");
  EXPECT_EQ(text(r->sun), "/home/x/s.dat/h;3");
  EXPECT_EQ(text(r->defmet), dir.dir() + "/grid .new");  // TAB made a blank
  // A name too long for the engine's buffers is refused, not cut.
  auto l = std::make_unique<ReadMet>();
  const std::string longname(130, 'a');
  // The message names it by its end: the words (62 characters) leave 65 of
  // the buffer's 127, "..." and the last 62.
  EXPECT_EQ(l->run(dir.write("l.txt", "Latitude 1\nLongitude 2\nTempFile /" + longname + "\n")),
            "xReadMet:  File name of TempFile longer than 127 characters:  ..." + std::string(62, 'a'));
}

TEST(ProjectFile, Errors) {
  TempFolder dir;
  const std::string missing = dir.path("none.txt");
  struct Row {
    std::string contents;  // "-" = no file
    std::string msg;
  };
  const Row rows[] = {
      {"-", "xFil2List: File  " + missing + "  does not exist!"},
      {"", "xReadMet: Latitude of location [degrees] missing!"},
      {"! only a comment\n", "xReadMet: Latitude of location [degrees] missing!"},
      {"latitude 1\nLongitude 2\n", "xReadMet:  Unknown input parameter:  latitude"},
      {"Latitude 1\nFoo 1\nBar 2\n", "xReadMet:  Unknown input parameter:  Foo"},
      {"Latitude 1\nLongitude 2\nSunshineUnits  \n",
       "xReadMet:  \"SunshineUnits\"  not specified!"},
      {"Latitude 1\nLongitude 2\nSunshineUnits \t \n",
       "xReadMet:  \"SunshineUnits\"  not specified!"},  // a TAB counts as a blank
      {"Latitude 1\n", "xReadMet: Longitude of location [degrees] missing!"},
      // A key saved without a value counts as missing.
      {"Latitude  \nLongitude 2\n", "xReadMet: Latitude of location [degrees] missing!"},
  };
  for (const Row& row : rows) {
    auto r = std::make_unique<ReadMet>();
    const std::string f = row.contents == "-" ? missing : dir.write("e.txt", row.contents);
    EXPECT_EQ(r->run(f), row.msg);
    EXPECT_EQ(r->msg[127], '\0');
  }
  // A value that is no number: reported, naming the key.
  auto r = std::make_unique<ReadMet>();
  const std::string m = r->run(dir.write("n.txt", "Latitude north\nLongitude 2\n"));
  EXPECT_EQ(m.substr(0, 1), "x");
  EXPECT_NE(m.find("Latitude"), std::string::npos) << m;
}

// An error ends the call: outputs of earlier steps are set, all later ones
// keep the caller's bytes.
TEST(ProjectFile, LaterOutputsUntouchedOnError) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", "SiteInfo here\nLatitude 45\nAlbedo 0.5\n")),
            "xReadMet: Longitude of location [degrees] missing!");
  EXPECT_EQ(text(r->site), "here");
  EXPECT_FLOAT_EQ(r->lat, 45.0f);
  EXPECT_FLOAT_EQ(r->lon, -1.0f);
  EXPECT_EQ(r->begyear, -1);
  EXPECT_EQ(r->ires[0], -1);
  EXPECT_FLOAT_EQ(r->albedo, -1.0f);
  EXPECT_EQ(std::string(r->defmet, 128), std::string(128, '#'));
  EXPECT_EQ(std::string(r->temp, 128), std::string(128, '#'));
  EXPECT_EQ(std::string(r->out), "brisko.out");
  EXPECT_EQ(r->flag[0], '#');
}

// The program saves empty fields as a key and a blank; such a project opens
// again, and the empty values keep what the caller had.
TEST(ProjectFile, EmptySoilFieldsKeepTheCallersValues) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", "Latitude 45\nLongitude 2\nClay_ct  \nSand_ct  \n"
                                      "OrgC_ct  \nbulkdens  \nMetYears 3\n")),
            "");
  EXPECT_FLOAT_EQ(r->clay, 10.0f);
  EXPECT_FLOAT_EQ(r->sand, 30.0f);
  EXPECT_FLOAT_EQ(r->orgc, -1.0f);
  EXPECT_FLOAT_EQ(r->bulkdens, -1.0f);
  EXPECT_EQ(r->metyears, 3);
}

// A keyword twice: the first entry counts.
TEST(ProjectFile, FirstOfTwoEntriesCounts) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", "Latitude 10\nLongitude 2\nLatitude 20\n")), "");
  EXPECT_FLOAT_EQ(r->lat, 10.0f);
}

// A latitude beyond a pole is refused: it used to be accepted with a blank
// message. The poles themselves are valid. (Values past the float range are
// no number to the reader; a non-finite latitude or longitude is refused too.)
TEST(ProjectFile, SiteOutsideTheGlobeIsRefused) {
  TempFolder dir;
  const std::string lat_msg = "xReadMet: Latitude of location [degrees] must lie between -90 and 90!";
  struct Row {
    const char* lat;
    const char* lon;
    std::string msg;
  };
  const Row rows[] = {
      {"1000", "2", lat_msg}, {"-90.01", "2", lat_msg}, {"3.4e38", "2", lat_msg},
      {"-1e30", "2", lat_msg}, {"90", "2", ""},        {"-90", "-180", ""},
      {"0", "1e30", ""},
  };
  for (const Row& r : rows) {
    auto m = std::make_unique<ReadMet>();
    EXPECT_EQ(m->run(dir.write("p.txt", std::string("Latitude ") + r.lat + "\nLongitude " + r.lon + "\n")),
              r.msg)
        << r.lat << " " << r.lon;
  }
}

// MetYears, BegYear and GDDlim written with an empty value (the program saves
// an empty field that way) take their defaults, as absent keys do; they used
// to be left unwritten. An empty MetYears gets the value text "1", as an
// appended one does.
TEST(ProjectFile, EmptyValuesTakeTheDefaults) {
  TempFolder dir;
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", "Latitude 45\nLongitude 2\nMetYears  \nBegYear\t\nGDDlim \n")), "");
  EXPECT_EQ(r->metyears, 1);
  EXPECT_EQ(r->begyear, 1);
  EXPECT_FLOAT_EQ(r->gddlim, 5.0f);
  EXPECT_EQ(r->par.N, 5) << "the entries are there: nothing is appended";
  for (const char* key : {"MetYears", "BegYear", "GDDlim"}) {
    const int32_t i = r->entry(key);
    ASSERT_GE(i, 2) << key;
    EXPECT_EQ(r->par.DEF[i], 1) << key;
    EXPECT_EQ(r->par.GOT[i], 1) << key;
  }
  EXPECT_EQ(text(r->par.LINE[r->entry("MetYears")], 256), "1");
}

// Clay and sand contents near the float limit (finite, but absurd) would give
// an infinite silt content: refused, the message naming the two keys.
TEST(ProjectFile, SiltOutOfRangeRefused) {
  TempFolder dir;
  struct Row {
    const char* soil;
    const char* msg;
  };
  const Row rows[] = {
      {"Clay_ct -3e38\nSand_ct -3e38\n", "xReadMet:  Clay_ct and Sand_ct give a silt content out of range!"},
      {"Clay_ct 3e38\nSand_ct 3e38\n", "xReadMet:  Clay_ct and Sand_ct give a silt content out of range!"},
      {"Clay_ct 3e38\nSand_ct -3e38\n", ""},  // (100 - 3e38) + 3e38 = 0: finite
      {"Clay_ct 15\nSand_ct 40\n", ""},
  };
  for (const Row& row : rows) {
    auto r = std::make_unique<ReadMet>();
    EXPECT_EQ(r->run(dir.write("p.txt", std::string("Latitude 45\nLongitude 2\n") + row.soil)), row.msg)
        << row.soil;
    EXPECT_TRUE(std::isfinite(r->silt)) << row.soil;
  }
}

// Lines are read whole; a value longer than the list's 256 characters (the
// exported FIL2LIST holds its first 256) is refused with a message naming its
// key, so that no resolution, number or text is taken from a cut value. A
// value of 256 characters fits.
TEST(ProjectFile, ValueLongerThanTheListHoldsIsRefused) {
  TempFolder dir;
  const std::string head = "Latitude 52.5\nLongitude 5.5\n";
  struct Row {
    std::string line;
    std::string msg;
    const char* what;
  };
  const Row rows[] = {
      {"TimeResolution 1" + std::string(300, ' ') + "0", "xReadMet:  Value of key  TimeResolution  is longer than 256 characters!",
       "its second number lies beyond the 256 characters"},
      {"SiteInfo " + std::string(257, 's'), "xReadMet:  Value of key  SiteInfo  is longer than 256 characters!",
       "a text of 257 characters"},
      {"SiteInfo " + std::string(256, 's'),
       "WReadMet:  SiteInfo is longer than 127 characters: the site text handed out is cut!",
       "a text of 256 characters fits the list, not the site text's buffer"},
      {"TimeResolution" + std::string(1000, ' ') + "1 0", "", "a value that starts far out fits"},
  };
  for (const Row& row : rows) {
    auto r = std::make_unique<ReadMet>();
    EXPECT_EQ(r->run(dir.write("p.txt", head + row.line + "\n")), row.msg) << row.what;
    if (row.msg[0] == 'x') {
      EXPECT_EQ(r->ires[0], -1) << row.what << ": nothing is taken";
    }
  }
  auto r = std::make_unique<ReadMet>();
  EXPECT_EQ(r->run(dir.write("p.txt", head + "TimeResolution" + std::string(1000, ' ') + "1 0\n")), "");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r->ires[k], k == 0 ? 1 : 0);
}

// What the list cannot hold, and what the engine's buffers cannot hand out,
// is said: a file whose key is cut, whose entries go beyond the list's 206,
// or whose dictionary cannot be read is refused before anything is taken
// from it; a site text longer than its buffer comes back cut, with every
// other value read, and a note; an output name is never cut into another
// one. "@DIR@" stands for the test's folder.
TEST(ProjectFile, WhatDoesNotFitIsSaid) {
  TempFolder dir;
  dir.write("aliases/for/the/project/dict.txt", "Lat Latitude\nLon Longitude_in_degrees\n");
  dir.write("wide.txt", utf16_text("Lat Latitude\r\n"));
  const std::string head = "Latitude 52.5\nLongitude 5.5\n";
  const std::string site = std::string(100, 'a') + std::string(100, 'b');
  std::string many;
  for (int i = 0; i < 206; ++i) many += "Albedo 0." + std::to_string(i % 10) + "\n";
  struct Row {
    const char* what;
    std::string text;
    std::string msg;
    float lat;            // latitude handed back (-1: the caller's)
    std::string handed;   // site text handed back ("#": the caller's buffer)
  };
  const Row rows[] = {
      {"a site text of 200 characters", "SiteInfo " + site + "\n" + head,
       "WReadMet:  SiteInfo is longer than 127 characters: the site text handed out is cut!", 52.5f,
       site.substr(0, 127)},
      {"a site text of 127 characters fits", "SiteInfo " + site.substr(0, 127) + "\n" + head, "", 52.5f,
       site.substr(0, 127)},
      {"a UTF-8 letter across the cut: cut before it", "SiteInfo " + std::string(126, 'a') + "\xC3\xA9t\n" + head,
       "WReadMet:  SiteInfo is longer than 127 characters: the site text handed out is cut!", 52.5f,
       std::string(126, 'a')},
      {"a failure after the site text comes first", "SiteInfo " + site + "\nLatitude 52.5\n",
       "xReadMet: Longitude of location [degrees] missing!", 52.5f, site.substr(0, 127)},
      {"a key of 17 characters", head + "SunshineUnitsXYZ1 x\n",
       "xReadMet:  Key  SunshineUnitsXYZ1  is longer than 16 characters!", -1, "#"},
      {"more than 206 entries", many + head,
       "xReadMet:  More than 206 entries: the file is not read from  Latitude  on!", -1, "#"},
      {"a dictionary named by its whole path", "Dictionary @DIR@/aliases/for/the/project/dict.txt\n"
       "Lat 52.5\nLongitude 5.5\n", "", 52.5f, ""},
      {"a dictionary key of more than 16 characters", "Dictionary @DIR@/aliases/for/the/project/dict.txt\n"
       "Lat 52.5\nLon 5.5\n",
       "xReadMet:  Key  Longitude_in_degrees  from the dictionary is longer than 16 characters!", -1, "#"},
      {"a dictionary that cannot be read", "Dictionary @DIR@/none\n" + head,
       "xReadMet:  Dictionary  @DIR@/none  does not exist!", -1, "#"},
      {"a dictionary that is a folder", "Dictionary @DIR@\n" + head,
       "xReadMet:  Dictionary  @DIR@  cannot be opened: not a file!", -1, "#"},
      {"a dictionary saved as UTF-16", "Dictionary @DIR@/wide.txt\n" + head,
       "xReadMet:  Dictionary in UTF-16 (save it as UTF-8):  @DIR@/wide.txt", -1, "#"},
      {"an output name whose 127th and 128th characters look like a flag", head + "outfile /" +
       std::string(125, 'o') + "/x" + std::string(72, 'o') + "\n",
       // The name's end: "..." and its last 63 characters after the words' 61.
       "xReadMet:  File name of outfile longer than 127 characters:  ..." + std::string(63, 'o'),
       52.5f, ""},
  };
  auto in_dir = [&dir](std::string t) {
    for (auto at = t.find("@DIR@"); at != std::string::npos; at = t.find("@DIR@")) t.replace(at, 5, dir.dir());
    return t;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto r = std::make_unique<ReadMet>();
    // A blank output name: the outfile keyword counts.
    if (row.text.find("outfile") != std::string::npos) std::memset(r->out, 0, sizeof r->out);
    const std::string msg = r->run(dir.write("p.txt", in_dir(row.text)));
    EXPECT_EQ(msg, in_dir(row.msg).substr(0, 127));
    EXPECT_EQ(r->lat, row.lat);
    if (row.handed == "#") EXPECT_EQ(r->site[0], '#');
    else EXPECT_EQ(text(r->site), row.handed);
  }
}
