// Parameter list: FIL2LIST on keyword files written by the test, key lookup,
// and the typed accessors with their defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/fillist.h"

namespace {

namespace fs = std::filesystem;

std::string key(const FILLIST& p, int i) { return std::string(flib::fil_key(p, i)); }
std::string line(const FILLIST& p, int i) { return std::string(flib::fil_line(p, i)); }
using record_fields::padded;

class FilList : public ::testing::Test {
 protected:
  void SetUp() override {
    flib::reset_units();
    // Relative dictionary names are found in the current folder: the tests
    // name their dictionaries relative to the test folder.
    old_cwd_ = fs::current_path();
    fs::current_path(folder_.dir());
    par_ = std::make_unique<FILLIST>();
    std::memset(par_.get(), '#', sizeof(FILLIST));  // what an earlier use left
  }
  void TearDown() override {
    flib::reset_units();
    std::error_code ec;
    fs::current_path(old_cwd_, ec);
  }
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
  void set_file(const std::string& name) {
    std::memset(par_->FILE, ' ', sizeof par_->FILE);
    std::memcpy(par_->FILE, name.data(), name.size());
  }
  // Reads the text as a keyword file.
  FILLIST& read(const std::string& text, const std::string& name = "input.txt") {
    set_file(write(name, text));
    flib::FIL2LIST(*par_);
    return *par_;
  }

  TempFolder folder_{"fillist"};
  fs::path old_cwd_;
  std::unique_ptr<FILLIST> par_;
};

TEST_F(FilList, MissingFileGivesMinusOneAndTouchesNothingElse) {
  set_file(folder_.path("nothing.txt"));
  std::vector<char> before(sizeof(FILLIST));
  std::memcpy(before.data(), par_.get(), sizeof(FILLIST));
  flib::FIL2LIST(*par_);
  EXPECT_EQ(par_->N, -1);
  par_->N = 0x23232323;
  EXPECT_EQ(std::memcmp(before.data(), par_.get(), sizeof(FILLIST)), 0);
}

// A keyword file that is there but cannot be read (a folder, a FIFO) has
// its own code: it is not called missing (no descriptor free: -3, in
// tests/threads/edges_test). A dictionary of that kind gives -5, with the
// entries as read and the reason in the report.
TEST_F(FilList, AFileThereButNotReadableHasItsOwnCode) {
  const std::string fifo = folder_.path("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {folder_.dir(), fifo}) {
    set_file(name);
    std::vector<char> before(sizeof(FILLIST));
    std::memcpy(before.data(), par_.get(), sizeof(FILLIST));
    flib::OpenError why = flib::OpenError::missing;
    flib::FIL2LIST(*par_, &why);
    EXPECT_EQ(par_->N, FILLIST_NOT_OPENED) << name;
    EXPECT_EQ(why, flib::OpenError::not_a_file) << name;
    par_->N = 0x23232323;
    EXPECT_EQ(std::memcmp(before.data(), par_.get(), sizeof(FILLIST)), 0) << name;
  }
  // The dictionary named from the working folder (the test's folder).
  const flib::FilReport r = [&] {
    set_file(write("input.txt", "Dictionary fifo.txt\nLat 1\n"));
    return flib::FIL2LIST(*par_);
  }();
  EXPECT_EQ(par_->N, FILLIST_DICTIONARY_NOT_OPENED);
  EXPECT_EQ(key(*par_, 1), padded("Lat", 16));
  EXPECT_EQ(flib::fil_report_message(r, "x: "), "x: Dictionary  fifo.txt  cannot be opened: not a file!");
}

TEST_F(FilList, EmptyAndCommentOnlyFilesGiveNoEntriesButSetDir) {
  for (const char* text : {"", "! a comment\n   ! indented comment\n\n \t \n"}) {
    FILLIST& p = read(text);
    EXPECT_EQ(p.N, 0) << text;
    EXPECT_EQ(std::string(p.DIR, 256), padded(folder_.dir() + "/", 256));
  }
}

// Entry lines and the key and value they give.
struct EntryCase {
  const char* source;
  std::string text;
  std::string key;
  std::string value;
};

TEST_F(FilList, EntryLinesSplitIntoKeyAndValue) {
  const EntryCase cases[] = {
      {"worked example: leading blanks, TAB kept in the value, in-line comment",
       "   TempFile   data\t.txt   ! comment", "TempFile", "data\t.txt"},
      {"worked example: same line without leading blanks", "TempFile   data\t.txt   ! comment", "TempFile",
       "data\t.txt"},
      {"worked example: comment right after the key", "key!value", "key", ""},
      {"no equals-sign syntax", "Albedo = 0.2", "Albedo", "= 0.2"},
      {"no equals-sign syntax, one word", "Albedo=0.2", "Albedo=0.2", ""},
      {"worked example: 20-character key cut to 16", "ABCDEFGHIJKLMNOPQRST 1", "ABCDEFGHIJKLMNOP", "1"},
      {"TAB between key and value, blanks inside the value kept", "Site\tMy  site  x ", "Site",
       "My  site  x"},
      {"a one-word Dictionary line is an ordinary entry", "Dictionary", "Dictionary", ""},
      {"carriage return of a Windows line end dropped", "Albedo 0.2\r", "Albedo", "0.2"},
  };
  for (const auto& c : cases) {
    FILLIST& p = read(c.text + "\n");
    ASSERT_EQ(p.N, 1) << c.source;
    EXPECT_EQ(key(p, 1), padded(c.key, 16)) << c.source;
    EXPECT_EQ(line(p, 1), padded(c.value, 256)) << c.source;
    EXPECT_EQ(p.GOT[0], 0);
    EXPECT_EQ(p.DEF[0], 0);
  }
}

// Lines are read whole; a value longer than its 256-character field is held
// as its first 256 characters, a key as its first 16, and FIL2LIST names
// the first entry of each.
TEST_F(FilList, LinesReadWholeValuesAndKeysHeldToTheirField) {
  const std::string value(300, 'v');
  set_file(write("input.txt", "Key " + value + "\nNext 1\nLast " + value +
                                  "\nKey_of_17_chars_x 2\nKey_of_18_chars_xy 3\n"));
  const flib::FilReport r = flib::FIL2LIST(*par_);
  EXPECT_EQ(r.long_value, 1);
  EXPECT_EQ(r.value_key, "Key");
  EXPECT_EQ(r.long_key, 4);
  EXPECT_EQ(r.key_text, "Key_of_17_chars_x");
  EXPECT_FALSE(r.key_from_dictionary);
  EXPECT_EQ(flib::fil_report_message(r, "xR: "), "xR: Value of key  Key  is longer than 256 characters!");
  FILLIST& p = *par_;
  ASSERT_EQ(p.N, 5);
  EXPECT_EQ(line(p, 1), std::string(256, 'v'));
  EXPECT_EQ(key(p, 2), padded("Next", 16));
  EXPECT_EQ(key(p, 4), "Key_of_17_chars_");
  set_file(write("fits.txt", "Key " + std::string(256, 'v') + "\n" + std::string(300, ' ') +
                                 "Next_16_chars_xx 1\n"));
  const flib::FilReport fits = flib::FIL2LIST(p);
  EXPECT_TRUE(fits.clean()) << "a value of 256 characters and a key of 16 fit";
  EXPECT_EQ(flib::fil_report_message(fits, "xR: "), "");
  EXPECT_EQ(line(p, 1), std::string(256, 'v'));
  EXPECT_EQ(key(p, 2), padded("Next_16_chars_xx", 16));
}

TEST_F(FilList, StopsAfter206EntriesAndLeavesSlotsBeyondAlone) {
  write("dict.txt", "K1 Renamed\n");
  std::string text = "! header\n";
  for (int i = 1; i <= 300; ++i) {
    text += "K" + std::to_string(i) + " " + std::to_string(i) + "\n";
    if (i == 100) text += "! comment lines do not count\n";
    if (i == 250) text += "Dictionary dict.txt\n";
  }
  set_file(write("input.txt", text));
  const flib::FilReport r = flib::FIL2LIST(*par_);
  EXPECT_TRUE(r.left_out);
  EXPECT_EQ(r.first_left_out, "K207");
  FILLIST& p = *par_;
  ASSERT_EQ(p.N, 206);
  EXPECT_EQ(key(p, 206), padded("K206", 16));
  EXPECT_EQ(key(p, 1), padded("K1", 16));  // the dictionary line came too late
  EXPECT_EQ(p.KEY[206][0], '#');
  EXPECT_EQ(p.GOT[206], 0x23232323);
}

TEST_F(FilList, DictionaryRenamesKeys) {
  write("dict.txt",
        "! aliases\n"
        "\n"
        "single\n"
        "Lat Latitude\n"
        "Lat Other\n"          // the first matching line counts
        "Lon  Longitude ! degrees east\n"  // no in-line comments here
        "A B\n"
        "B C\n");
  FILLIST& p = read("Dictionary dict.txt"
                    "\nLat 52.1\nlat 52.1\nLon 13.4\nA 1\nB 2\nsingle 3\n");
  ASSERT_EQ(p.N, 6);
  const char* keys[] = {"Latitude", "lat", "Longitude ! degr", "B", "C", "single"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(key(p, i + 1), padded(keys[i], 16)) << i;
  EXPECT_EQ(line(p, 1), padded("52.1", 256));
}

TEST_F(FilList, LastDictionaryLineCountsAndNamesAreTakenWhole) {
  // The process's current folder is where relative dictionary names are found.
  write("d2345678901234567890123456789012", "Lat Wrong\n");
  write("d2345678901234567890123456789012XYZ", "Lat Latitude\n");
  write("other.txt", "Lat Wrong\n");
  FILLIST& p = read("Dictionary other.txt\nDictionary d2345678901234567890123456789012XYZ\nLat 1\n");
  ASSERT_EQ(p.N, 1);
  EXPECT_EQ(key(p, 1), padded("Latitude", 16));
}

TEST_F(FilList, MissingDictionaryLeavesKeysAsReadAndIsReported) {
  set_file(write("input.txt", "Dictionary none.txt\nLat 1\n"));
  const flib::FilReport r = flib::FIL2LIST(*par_);
  // N says that the keys are not what the file means; the entry is there
  // as read.
  ASSERT_EQ(par_->N, FILLIST_DICTIONARY_MISSING);
  EXPECT_EQ(key(*par_, 1), padded("Lat", 16));
  EXPECT_TRUE(r.dictionary_unread);
  EXPECT_EQ(r.dictionary, "none.txt");
  EXPECT_EQ(flib::fil_report_message(r, "x: "), "x: Dictionary  none.txt  does not exist!");
}

// A dictionary key text longer than 16 characters is held as its first 16
// and named.
TEST_F(FilList, LongDictionaryKeyIsReported) {
  write("dict.txt", "Lon  Longitude ! degrees east\n");
  set_file(write("input.txt", "Dictionary dict.txt\nLat 1\nLon 2\n"));
  const flib::FilReport r = flib::FIL2LIST(*par_);
  EXPECT_EQ(key(*par_, 2), padded("Longitude ! degr", 16));
  EXPECT_EQ(r.long_key, 2);
  EXPECT_TRUE(r.key_from_dictionary);
  EXPECT_EQ(flib::fil_report_message(r, "x: "),
            "x: Key  Longitude ! degrees east  from the dictionary is longer than 16 characters!");
}

TEST_F(FilList, DirIsTheNameUpToItsLastSeparator) {
  // A Windows name: "\" separates folders (and is "/" when the file is opened).
  write("site1.txt", "Albedo 0.2\n");
  set_file(folder_.dir() + "\\site1.txt");
  flib::FIL2LIST(*par_);
  ASSERT_EQ(par_->N, 1);
  EXPECT_EQ(std::string(par_->DIR, 256), padded(folder_.dir() + "\\", 256));

  // A name ended by a NUL (as the program writes it) and one without folder.
  const fs::path old = fs::current_path();
  fs::current_path(folder_.dir());
  std::memset(par_->FILE, 'z', sizeof par_->FILE);
  std::memcpy(par_->FILE, "site1.txt", 10);
  flib::FIL2LIST(*par_);
  fs::current_path(old);
  ASSERT_EQ(par_->N, 1);
  EXPECT_EQ(std::string(par_->DIR, 256), std::string(256, ' '));
}

// ---- KEYINDEX and KEYINDXS ---------------------------------------------------

class KeyLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    par_ = std::make_unique<FILLIST>();
    std::memset(par_.get(), ' ', sizeof(FILLIST));
    const char* keys[] = {"Latitude", " Latitude", "Lat", "Latitude", "AB", "ABCDEFGHIJKLMNOP"};
    for (int i = 0; i < 6; ++i) std::memcpy(par_->KEY[i], keys[i], std::strlen(keys[i]));
    par_->KEY[4][2] = '\t';  // "AB" followed by a TAB
    par_->N = 6;
  }
  std::unique_ptr<FILLIST> par_;
};

TEST_F(KeyLookup, KeyIndexFindsTheFirstEntryWithTheKey) {
  struct Case {
    const char* source;
    std::string keyword;
    int idx;
  };
  const Case cases[] = {
      {"worked example: blanks around the keyword", "  Latitude ", 1},
      {"case-sensitive", "latitude", 0},
      {"a longer key does not match a prefix", "Lati", 0},
      {"rest of the key may hold a TAB", "AB", 5},
      {"TAB and NUL around the keyword are trimmed", std::string("\tLat\0", 5), 3},
      {"all 16 characters", "ABCDEFGHIJKLMNOP", 6},
      {"more than 16 characters never match", "ABCDEFGHIJKLMNOPQ", 0},
      {"blank keyword", "   ", 0},
  };
  for (const auto& c : cases) {
    int32_t idx = -5;
    EXPECT_EQ(flib::KEYINDEX(*par_, c.keyword, idx), c.idx > 0) << c.source;
    EXPECT_EQ(idx, c.idx) << c.source;
  }
}

TEST_F(KeyLookup, NoEntriesNoMatch) {
  for (int32_t n : {0, -1}) {
    par_->N = n;
    int32_t idx = 9;
    EXPECT_FALSE(flib::KEYINDEX(*par_, "Latitude", idx));
    EXPECT_EQ(idx, 0);
  }
}

TEST_F(KeyLookup, KeyIndxsListsEveryMatchWithBlankRestOnly) {
  int32_t nfound = 0;
  std::array<int32_t, 4> indv{};
  EXPECT_TRUE(flib::KEYINDXS(*par_, "Latitude", nfound, indv));
  EXPECT_EQ(nfound, 2);
  EXPECT_EQ(indv[0], 1);
  EXPECT_EQ(indv[1], 4);
  EXPECT_FALSE(flib::KEYINDXS(*par_, "AB", nfound, indv));  // TAB after the key
  EXPECT_EQ(nfound, 0);
  // Room for one number only: the count is still complete, nothing past it.
  std::array<int32_t, 2> small{0, 77};
  EXPECT_TRUE(flib::KEYINDXS(*par_, "Latitude", nfound, std::span<int32_t>(small).first(1)));
  EXPECT_EQ(nfound, 2);
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(small[1], 77);
}

// ---- typed accessors ----------------------------------------------------------

class Accessors : public ::testing::Test {
 protected:
  void SetUp() override {
    par_ = std::make_unique<FILLIST>();
    std::memset(par_.get(), '#', sizeof(FILLIST));
    par_->N = 0;
    add("Albedo", "0.35 0.40");
    add("Years", "12");
    add("Vec", "1.5 2.5");
    add("One", "7");
    add("Many", "1 2 3 4");
    add("Text", "abc");
    add("Blank", "");
    add("Real", "1.5");
    add("Comma", "4,5");
    add("Tenth", "x");
  }
  void add(const char* k, const char* v) {
    const int i = par_->N++;
    std::memset(par_->KEY[i], ' ', 16);
    std::memcpy(par_->KEY[i], k, std::strlen(k));
    std::memset(par_->LINE[i], ' ', 256);
    std::memcpy(par_->LINE[i], v, std::strlen(v));
    par_->GOT[i] = par_->DEF[i] = 0;
  }
  std::unique_ptr<FILLIST> par_;
};

TEST_F(Accessors, ScalarTakesTheFirstNumberAndMarksTheEntry) {
  float v = 0;
  EXPECT_EQ(flib::PARGETR(*par_, "Albedo", v), "");
  EXPECT_FLOAT_EQ(v, 0.35f);
  EXPECT_EQ(par_->GOT[0], 1);
  EXPECT_EQ(flib::PARGOT("Albedo", *par_), 1);
  EXPECT_EQ(flib::PARDEF("Albedo", *par_), 0);
  int32_t n = 0;
  EXPECT_EQ(flib::PARGETI(*par_, "Years  ", n, 99), "");  // trailing blanks
  EXPECT_EQ(n, 12);
  EXPECT_EQ(par_->N, 10);  // found: nothing appended
  EXPECT_EQ(flib::PARGETI(*par_, "Comma", n), "");
  EXPECT_EQ(n, 4);
}

TEST_F(Accessors, MissingKeyWithoutDefaultChangesNothing) {
  std::vector<char> before(sizeof(FILLIST));
  std::memcpy(before.data(), par_.get(), sizeof(FILLIST));
  int32_t n = -7;
  float v = -7;
  std::array<int32_t, 3> iv{5, 6, 7};
  std::array<float, 3> rv{5, 6, 7};
  EXPECT_EQ(flib::PARGETI(*par_, "Nope", n), "");
  EXPECT_EQ(flib::PARGETR(*par_, "Nope", v), "");
  EXPECT_EQ(flib::PARGETIV(*par_, "Nope", iv), "");
  EXPECT_EQ(flib::PARGETRV(*par_, "Nope", rv), "");
  EXPECT_EQ(n, -7);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(iv, (std::array<int32_t, 3>{5, 6, 7}));
  EXPECT_EQ(rv, (std::array<float, 3>{5, 6, 7}));
  EXPECT_EQ(std::memcmp(before.data(), par_.get(), sizeof(FILLIST)), 0);
  EXPECT_EQ(flib::PARGOT("Nope", *par_), 0);
  EXPECT_EQ(flib::PARDEF("Nope", *par_), 0);
}

TEST_F(Accessors, MissingKeyWithDefaultAppendsIt) {
  int32_t n = 0;
  EXPECT_EQ(flib::PARGETI(*par_, "Nope", n, 1), "");
  EXPECT_EQ(n, 1);
  ASSERT_EQ(par_->N, 11);
  EXPECT_EQ(key(*par_, 11), padded("Nope", 16));
  EXPECT_EQ(par_->DEF[10], 1);
  EXPECT_EQ(par_->GOT[10], 1);
  EXPECT_EQ(line(*par_, 11), std::string(256, '#'));  // value text not written
  EXPECT_EQ(flib::PARDEF("Nope", *par_), 1);
  EXPECT_EQ(flib::PARGOT("Nope", *par_), 1);

  // The keyword as passed, cut or padded to 16 characters.
  float v = 0;
  EXPECT_EQ(flib::PARGETR(*par_, "ABCDEFGHIJKLMNOPQR", v, 2.5f), "");
  EXPECT_EQ(v, 2.5f);
  EXPECT_EQ(key(*par_, 12), "ABCDEFGHIJKLMNOP");
}

TEST_F(Accessors, VectorsRepeatTheirLastItem) {
  std::array<float, 5> v{};
  EXPECT_EQ(flib::PARGETRV(*par_, "Vec", v), "");
  EXPECT_EQ(v, (std::array<float, 5>{1.5f, 2.5f, 2.5f, 2.5f, 2.5f}));
  EXPECT_EQ(par_->GOT[2], 1);
  EXPECT_EQ(flib::PARGETRV(*par_, "One", v), "");
  EXPECT_EQ(v, (std::array<float, 5>{7, 7, 7, 7, 7}));
  std::array<int32_t, 5> iv{};
  EXPECT_EQ(flib::PARGETIVS(*par_, "One", iv, 3), "");
  EXPECT_EQ(iv, (std::array<int32_t, 5>{7, 7, 7, 7, 7}));
}

TEST_F(Accessors, VectorsTakeNoMoreThanTheirRoom) {
  std::array<int32_t, 4> iv{0, 0, 99, 99};
  EXPECT_EQ(flib::PARGETIV(*par_, "Many", std::span<int32_t>(iv).first(2)), "");
  EXPECT_EQ(iv, (std::array<int32_t, 4>{1, 2, 99, 99}));
}

TEST_F(Accessors, VectorDefaults) {
  std::array<int32_t, 3> iv{};
  const std::array<int32_t, 3> d{4, 5, 6};
  EXPECT_EQ(flib::PARGETIV(*par_, "NoVec", iv, std::span<const int32_t>(d)), "");
  EXPECT_EQ(iv, d);
  EXPECT_EQ(par_->N, 11);
  std::array<float, 3> rv{};
  EXPECT_EQ(flib::PARGETRVS(*par_, "NoRv", rv, 0.5f), "");
  EXPECT_EQ(rv, (std::array<float, 3>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(par_->N, 12);
  EXPECT_EQ(par_->DEF[11], 1);
  std::array<int32_t, 2> iv2{};
  EXPECT_EQ(flib::PARGETIVS(*par_, "NoIv", iv2, -3), "");
  EXPECT_EQ(iv2, (std::array<int32_t, 2>{-3, -3}));
  EXPECT_EQ(key(*par_, 13), padded("NoIv", 16));
}

TEST_F(Accessors, ValueWithoutANumberIsReportedAndKeepsTheOutput) {
  struct Case {
    const char* key;
    bool integer;
  };
  // Text, and a real where an integer is wanted.
  for (const Case c : {Case{"Text", false}, Case{"Text", true}, Case{"Real", true}}) {
    int32_t n = 42;
    float v = 42;
    const std::string msg = c.integer ? flib::PARGETI(*par_, c.key, n, 1) : flib::PARGETR(*par_, c.key, v, 1);
    EXPECT_EQ(msg.substr(0, 1), "x") << c.key;
    EXPECT_NE(msg.find(c.key), std::string::npos) << msg;
    EXPECT_EQ(n, 42);
    EXPECT_EQ(v, 42);
  }
  EXPECT_EQ(flib::PARGOT("Text", *par_), 0);
  EXPECT_EQ(par_->N, 10);
  std::array<float, 2> rv{8, 9};
  EXPECT_NE(flib::PARGETRV(*par_, "Tenth", rv), "");
  EXPECT_EQ(rv, (std::array<float, 2>{8, 9}));
}

TEST_F(Accessors, KeyWithoutValueKeepsTheOutputWithoutMessage) {
  // A project saved with an empty field has the key and a blank value; it
  // must open again, with the caller's value left as it was and the entry
  // unread (so a required key is reported as missing by its reader).
  int32_t n = 42;
  float v = 42;
  std::array<float, 2> rv{8, 9};
  EXPECT_EQ(flib::PARGETR(*par_, "Blank", v, 1), "");
  EXPECT_EQ(flib::PARGETI(*par_, "Blank", n, 1), "");
  EXPECT_EQ(flib::PARGETRVS(*par_, "Blank", rv, 1), "");
  EXPECT_EQ(v, 42);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(rv, (std::array<float, 2>{8, 9}));
  EXPECT_EQ(flib::PARGOT("Blank", *par_), 0);
  EXPECT_EQ(par_->N, 10);
}

TEST_F(Accessors, FullListStillGivesTheDefault) {
  // Earlier versions appended past the 256th slot, or, after a missing file
  // (N = -1), into the slot before the first key. The record stays as it is.
  for (int32_t n : {256, -1}) {
    par_->N = n;
    std::vector<char> before(sizeof(FILLIST));
    std::memcpy(before.data(), par_.get(), sizeof(FILLIST));
    int32_t iv = 0;
    float v = 0;
    std::array<float, 2> rv{};
    EXPECT_EQ(flib::PARGETI(*par_, "Nope", iv, 3).substr(0, 9), "xPARGETI:");
    EXPECT_EQ(flib::PARGETR(*par_, "Nope", v, 0.5f).substr(0, 9), "xPARGETR:");
    EXPECT_EQ(flib::PARGETRVS(*par_, "Nope", rv, 2).substr(0, 11), "xPARGETRVS:");
    EXPECT_EQ(iv, 3);
    EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(rv, (std::array<float, 2>{2, 2}));
    EXPECT_EQ(std::memcmp(before.data(), par_.get(), sizeof(FILLIST)), 0);
  }
}

}  // namespace
