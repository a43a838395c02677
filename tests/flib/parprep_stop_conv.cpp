// The conversion of a keyword-value file into the two-record form when a
// keyword outside the allowed list ends it, in both builds of the utility
// library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"

namespace {

int open_fds() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(ParPrep0, StopsAtAKeywordNotAllowed) {
  TempFolder tmp{"parprep"};
  const std::string src = tmp.write("site.par", "! site parameters\nLatitude 52\nHeight 10\nLongitude 5\n");
  const std::string pairs = tmp.path("pairs.par");
  ASSERT_TRUE(flib::open_write(7, pairs));
  const int fds = open_fds();
  // Latitude and Longitude allowed; the result slot holds what an earlier
  // use left.
  std::vector<std::string> dict{"Latitude", "Longitude", "earlier"};
  EXPECT_EQ(flib::PARPREP0(7, src, "!", 2, {dict, 16}), "");
  // Height ends the conversion: it stands in the result slot, the pair
  // before it stays, Longitude after it is not read, the input file is
  // closed and the output unit stays open for the caller.
  EXPECT_EQ(dict[2], flib::padded("Height", 16));
  EXPECT_EQ(dict[0], "Latitude");
  EXPECT_EQ(dict[1], "Longitude");
  EXPECT_EQ(open_fds(), fds);
  ASSERT_TRUE(flib::unit_connected(7));
  EXPECT_TRUE(flib::write_line(7, "caller's line"));
  ASSERT_TRUE(flib::close_unit(7));
  EXPECT_EQ(read_bytes(pairs),
            flib::padded("Latitude", 256) + "\n" + flib::padded("52", 256) + "\n" + "caller's line\n");
  flib::reset_units();
}

}  // namespace
