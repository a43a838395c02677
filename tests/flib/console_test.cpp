// The console pause never blocks a run without a terminal, and the process
// stop ends the program with status 1 and its text on standard error.
#include <gtest/gtest.h>

#include "flib/console.h"

namespace {

TEST(Console, PauseWritesItsLineAndGoesOnWithoutATerminal) {
  flib::reset_pauses();
  testing::internal::CaptureStdout();
  flib::console_pause("bad xa input in splint");
  flib::console_pause("second");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad xa input in splint\nsecond\n");
  EXPECT_EQ(flib::pause_count(), 2);
  EXPECT_EQ(flib::last_pause(), "second");
  flib::reset_pauses();
  EXPECT_EQ(flib::pause_count(), 0);
}

TEST(ConsoleDeathTest, StopEndsTheProcessWithStatusOne) {
  EXPECT_EXIT(flib::fatal_stop("INDEXD: nstack too small!"), testing::ExitedWithCode(1),
              "INDEXD: nstack too small!");
}

}  // namespace
