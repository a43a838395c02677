// FIL2LIST through gorvunex's C boundary, with the record filled as the
// program fills it (PROG and FILE ended by a NUL).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "gorvunex.h"

namespace {

class Fil2ListExport : public ::testing::Test {
 protected:
  void SetUp() override {
    par_ = std::make_unique<FILLIST>();
    std::memset(par_.get(), '#', sizeof(FILLIST));
    std::memcpy(par_->PROG, "Brisko", 7);  // with its NUL
  }
  void set_file(const std::string& name) { std::memcpy(par_->FILE, name.c_str(), name.size() + 1); }
  static std::string field(const char* f, std::size_t n) {
    std::string s(f, n);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  TempFolder folder_{"fil2list"};
  std::unique_ptr<FILLIST> par_;
};

TEST_F(Fil2ListExport, ReadsAProjectFile) {
  const std::string name = folder_.path("site.txt");
  std::ofstream(name, std::ios::binary) << "! Brisko project\r\n"
                                           "SiteInfo   Test site  ! the name\r\n"
                                           "Latitude 52.1\r\n"
                                           "\r\n"
                                           "TempFile met\\temp.dat;Temp\r\n"
                                           "Albedo\r\n";
  set_file(name);
  FIL2LIST(par_.get());
  ASSERT_EQ(par_->N, 4);
  const char* keys[] = {"SiteInfo", "Latitude", "TempFile", "Albedo"};
  const char* values[] = {"Test site", "52.1", "met\\temp.dat;Temp", ""};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(par_->KEY[i], 16), (std::string(keys[i]) + std::string(16, ' ')).substr(0, 16));
    EXPECT_EQ(std::string(par_->LINE[i], 256), (std::string(values[i]) + std::string(256, ' ')).substr(0, 256));
    EXPECT_EQ(par_->GOT[i], 0);
    EXPECT_EQ(par_->DEF[i], 0);
  }
  EXPECT_EQ(field(par_->DIR, 256), folder_.dir() + "/");
  EXPECT_EQ(std::memcmp(par_->PROG, "Brisko\0##", 9), 0);  // not touched
  EXPECT_EQ(par_->KEY[4][0], '#');  // slots after N as they were
}

TEST_F(Fil2ListExport, MissingFileGivesMinusOne) {
  set_file(folder_.path("none.txt"));
  FIL2LIST(par_.get());
  EXPECT_EQ(par_->N, -1);
  EXPECT_EQ(par_->DIR[0], '#');
  EXPECT_EQ(par_->KEY[0][0], '#');
}

TEST_F(Fil2ListExport, NameFillingTheWholeFieldWithoutNul) {
  // 256 characters of name, no NUL: the field is the name, trailing blanks
  // dropped.
  const std::string name = folder_.path("k.txt");
  std::ofstream(name, std::ios::binary) << "Key 1\n";
  std::memset(par_->FILE, ' ', 256);
  std::memcpy(par_->FILE, name.data(), name.size());
  FIL2LIST(par_.get());
  EXPECT_EQ(par_->N, 1);
}

// The dictionary is opened by its whole name, however long the path.
TEST_F(Fil2ListExport, DictionaryNamedByALongPath) {
  const std::string dict = folder_.write("aliases/of/the/project/keys/dict.txt", "Lat Latitude\n");
  ASSERT_GT(dict.size(), 32u);
  set_file(folder_.write("site.txt", "Dictionary " + dict + "\nLat 52.1\n"));
  FIL2LIST(par_.get());
  ASSERT_EQ(par_->N, 1);
  EXPECT_EQ(field(par_->KEY[0], 16), "Latitude");
}

TEST_F(Fil2ListExport, NullRecordIsIgnored) { FIL2LIST(nullptr); }

}  // namespace
