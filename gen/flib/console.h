// The two ways the libraries talk to the console.
//
// console_pause: a routine that meets a condition it can go on from writes
// one line to standard output and waits for the user to press Enter. It reads
// one line from standard input only when that is a terminal, so batch runs
// and tests never block; at the end of input it goes on at once.
//
// fatal_stop: misuse by the calling program that a routine cannot go on from
// (a work table too small for the sizes it was given): the text goes to
// standard error and the process ends with exit status 1. Never use it for
// anything a user's file or value can reach: that is reported through the
// routine's own message or status.
#pragma once

#include <string>
#include <string_view>

#include "flib/ns.h"

FLIB_NS_BEGIN

void console_pause(std::string_view text);
[[noreturn]] void fatal_stop(std::string_view text);

// Pauses since the last reset and the text of the last one (for tests).
long pause_count() noexcept;
std::string last_pause();
void reset_pauses() noexcept;

FLIB_NS_END
